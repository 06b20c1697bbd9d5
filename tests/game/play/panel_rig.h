#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/features/control_robot.h"
#include "game/features/robot.h"
#include "game/play/status_panel.h"
#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/well/well_drawing.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/graph/picture_kit.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::test {

// A stand-in for ROBOT.ZIM: every column of pose P's 30-pixel band is colour
// P, and the rows below the standing poses' 41 are colour 15.
inline constexpr int RobotFixtureLegRow = 41;
inline constexpr uint8_t RobotFixtureLegColour = 15;
platform::PcxImage RobotFixture();
uint8_t RobotFixturePixel(int x, int y);
bool WriteRobotFixture(const std::filesystem::path& directory);

// The panel and the robot on the GUI rig's machine, with a picture kit that
// reads the files of `directory`. The typewriter is a stand-in that writes
// each text at once and keeps it in `typed`.
struct PanelRig {
  explicit PanelRig(const std::filesystem::path& directory);

  uint8_t pixel(int x, int y) { return base.pixel(x, y); }
  // The screen rectangle shows `text` written at (x, y) in `colour` on
  // `background`, at text size `size`, with the shadow of Font when `shadow`,
  // and nothing else. The rectangle is as wide as the text, or `width`
  // columns when given, which may reach past the text. On display page `page`.
  bool showsText(int x, int y, std::string_view text, int colour, int background, int size = 1,
                 int width = -1, bool shadow = false, int page = 0);
  // Runs `action` from the first wait or poll at or after machine time
  // `micros`, e.g. to look at the screen in the middle of an animation; an
  // action may ask for the next.
  void at(uint64_t micros, std::function<void()> action) {
    base.machine.at(micros, std::move(action));
  }
  uint64_t now() { return base.machine.micros(); }

  GuiRig base;
  platform::Dos& dos = base.dos;
  platform::PictureKit& kit = base.kit;
  Obj3DGui& gui = base.gui;
  GameState& s = base.game.state;
  std::vector<std::string> typed;
  StatusPanel& panel = base.game.panel;
  RobotObj& robot = base.game.robot;
  WellDrawing& well = base.game.well;
  RobotEntrance& entrance = base.game.entrance;
};

// Pictures of every robot pose, frames from the middle of the robot's laser,
// the whole panel beside the well as play begins on a level with start rows
// and obstacles, a message box and the aiming bar over the top of that well's
// stack, as PNG files in `directory`. The poses and the cells come from
// ROBOT.ZIM and BLOCKS.ZIM in `gameDirectory` when one is given, else from
// the stand-ins. False when a file was not written.
// The folder a gallery takes its pictures from: the game's own when one is
// given, else `directory`/fixture filled by `writeFixtures`; nothing when
// that fails.
std::optional<std::filesystem::path> GalleryPictures(
    const std::filesystem::path& gameDirectory, const std::filesystem::path& directory,
    const std::function<bool(const std::filesystem::path&)>& writeFixtures);

bool WritePanelGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory = {});

}  // namespace game::test
