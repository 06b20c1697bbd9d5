#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/features/control_robot.h"
#include "game/features/robot.h"
#include "game/play/status_panel.h"
#include "game/shell/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/well/well_drawing.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/graph/picture_kit.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::testing {

// A stand-in for ROBOT.ZIM: every column of pose P's 30-pixel band is colour
// P, and the rows below the standing poses' 41 are colour 15.
inline constexpr int RobotFixtureLegRow = 41;
inline constexpr uint8_t RobotFixtureLegColour = 15;
platform::PcxImage RobotFixture();
uint8_t RobotFixturePixel(int x, int y);
bool WriteRobotFixture(const std::filesystem::path& directory);

// The panel and the robot on the GUI rig's machine, with a picture kit that
// reads the files of `directory`. The typewriter effect is a stand-in that
// writes each text at once and keeps it in `typed`.
struct PanelRig {
  explicit PanelRig(const std::filesystem::path& directory);

  uint8_t pixel(int x, int y) { return base.pixel(x, y); }
  // The screen rectangle shows `text` written at (x, y) in `colour` on
  // `background`, at text size `size`, and nothing else; only its first
  // `columns` columns when given. On display page `page`.
  bool showsText(int x, int y, std::string_view text, int colour, int background, int size = 1,
                 int columns = -1, int page = 0);
  // Runs `action` from the first wait or poll at or after machine time
  // `micros`, e.g. to look at the screen in the middle of an animation. One
  // at a time; an action may ask for the next.
  void at(uint64_t micros, std::function<void()> action);
  uint64_t now() { return base.machine.micros(); }

  GuiRig base;
  platform::Dos& dos = base.dos;
  platform::PictureKit& kit = base.kit;
  Obj3DGui& gui = base.gui;
  GameState s;
  std::vector<std::string> typed;
  TypeText typeText = [this](std::string_view text) {
    typed.emplace_back(text);
    base.font.Font(text);
  };
  StatusPanel panel{gui, base.font, s, typeText};
  RobotObj robot{gui, base.random};
  WellDrawing well{gui, s, base.console};
  RobotEntrance entrance{gui, base.font, s, robot, panel, well, typeText};

 private:
  std::function<void()> due_;  // the action of at(), which may set the next
};

// Pictures of every robot pose, the whole panel, a message box, the aiming
// bar over a row and frames from the middle of the robot's laser, as PNG
// files in `directory`. The poses come from ROBOT.ZIM in `gameDirectory` when
// one is given, else from the stand-in. False when a file was not written.
bool WritePanelGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory = {});

}  // namespace game::testing
