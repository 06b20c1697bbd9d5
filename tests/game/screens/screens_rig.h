#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/info_screens.h"
#include "game/state/game_state.h"
#include "platform/worx/worx.h"
#include "tests/game/toolkit/picture_rig.h"

namespace game::test {

// The well as the help pages see it: each call is noted with the screen
// pixel at (200, 150), which both pages cover while they are open.
class RecordingWell final : public HelpWellHooks {
 public:
  explicit RecordingWell(GuiRig& rig) : rig_(rig) {}

  struct Call {
    std::string what;
    uint8_t pixelUnderPages;
  };
  std::vector<Call> calls;

  void Grid(uint8_t colour) override { note("grid " + std::to_string(colour)); }
  void EraseFallingPiece() override { note("erase piece"); }
  void DrawFallingPiece() override { note("draw piece"); }

 private:
  void note(std::string what) { calls.push_back({std::move(what), rig_.pixel(200, 150)}); }

  GuiRig& rig_;
};

// The information screens on the headless machine, their pictures read from
// `directory`.
struct ScreensRig : PictureRig {
  explicit ScreensRig(const std::filesystem::path& directory) : PictureRig(directory) {}

  RecordingWell well{*this};
  GameState& state = game.state;
  InfoScreens screens{gui,  machine, graph, kit,    muzix,     keys,
                      hams, font,    state, random, game.worx, well};
};

// Pictures of the two help pages, the about box, the ordering box and the
// title box, as PNG files in `directory`. The title box shows the ZC2ST.ZIM
// of `gameDirectory` when there is one, else a stand-in picture. Returns
// false when a file could not be written.
bool WriteScreensGallery(const std::filesystem::path& directory,
                         const std::optional<std::filesystem::path>& gameDirectory);

}  // namespace game::test
