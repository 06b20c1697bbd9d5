#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/features/bombs.h"
#include "game/features/brain_game1.h"
#include "game/features/energy.h"
#include "game/features/warp.h"
#include "game/records/key_def.h"
#include "game/sound/muzix.h"
#include "game/state/random.h"
#include "game/well/level.h"
#include "game/well/well.h"
#include "tests/game/game_timeline.h"
#include "tests/game/play/panel_rig.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_directory.h"

namespace game::test {

using testsupport::ForwardingRandom;

// The row check's removal of a row as the regular bomb borrows it: DestroyY
// empties the row, WipeY only notes its text, and DeleteY drops every row
// above by one and empties row 0; the hidden rows stay.
class RowRemovalDouble final : public RowRemoval {
 public:
  RowRemovalDouble(GameState& state, CellPainter& painter) : s_(state), painter_(painter) {}

  void DestroyY(int16_t y) override;
  void WipeY(int16_t y, std::string_view text) override;
  void DeleteY(int16_t y) override;

  std::vector<std::string> calls;

 private:
  GameState& s_;
  CellPainter& painter_;
};

// Writes the stand-ins for ROBOT.ZIM and BLOCKS.ZIM into `directory`.
bool WriteFeatureFixtures(const std::filesystem::path& directory);

// The bombs, the energy conversion, the warps and the arithmetic game over
// the panel rig, their draws from `random`: a generator of fixed seed unless a
// test points it elsewhere.
struct FeaturesRig : PanelRig {
  explicit FeaturesRig(const std::filesystem::path& directory);

  // Loads the robot and the tiles, draws the game window for GameIconX and
  // lets the robot enter without its announcement: the screen of play.
  void setUpPlay();
  // Whether every visible cell of the live well shows Board: its tile, or
  // the background when empty.
  bool screenShowsBoard();
  uint8_t cellPixel(int x, int y) { return pixel(12 + 13 * x + 5, 12 + 13 * y + 5); }
  // A well of play for the galleries: the rows from 18 down scattered with
  // blocks of every colour, and the bar standing at column 6, row 4, in
  // colour 9 (not drawn).
  void scatterBlocksUnderABar();

  PascalRandom steady{0};
  ForwardingRandom random{steady};
  RowRemovalDouble rows{s, well};
  Bombs bombs{gui, base.machine, base.graph, base.muzix, base.weapon, base.keys,
              s,   random,       panel,      robot,      well,        rows};
  EnergyConversion energy{s, panel, base.menus};
  Warps warps{s, panel, base.menus, base.muzix};
  ArithmeticGame arithmetic{gui,       base.machine, base.graph, base.muzix,
                            base.keys, base.font,    random};
};

// A test over the features rig with its stand-in pictures, sound off and a
// score of 1000.
struct FeaturesTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteFeatureFixtures(directory);
  FeaturesRig rig{directory.path()};
  GameState& s = rig.s;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    s.ZGame.TScore = 1000;
  }
};

// A regular game of TESTER at level 3 on the screen of play, with sound on
// and every draw 0 (the typewriter the game's own), and from record() on a
// timeline of it to hold against a table.
template <typename Rig>
struct TimelineTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteFeatureFixtures(directory);
  Rig rig{directory.path()};
  GameState& s = rig.s;
  testsupport::ScriptedRandom zeros = testsupport::ScriptedRandom::Always(0);
  std::optional<timeline::GameTimeline> timeline;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.draws.source = &zeros;
    rig.base.game.typewriter = [this](std::string_view text) {
      rig.base.game.screens.CrazyText(text);
    };
    rig.base.game.users.UserName = "TESTER";
    s.ZGame.GLevel = 3;
    SetVarByLevel(s, rig.base.draws);
    ResetKeyDef(s.ZGame.KeyDef);
    s.ZGame.TScore = 500;
    s.BlockDelay = s.GlbDelay;
    s.NeXTShape = 1;
    rig.setUpPlay();
  }
  void record() { timeline.emplace(rig.base.machine); }
  ::testing::AssertionResult follows(unsigned seen, const timeline::Rows& table) {
    return timeline::Follows(*timeline, seen, table);
  }
};

// Pictures of the aiming dialog, the energy menu, the warp offer and the
// arithmetic game over a game in play, as PNG files in `directory`. The
// pictures come from `gameDirectory` when one is given, else from the
// stand-ins. False when a file was not written.
bool WriteFeaturesGallery(const std::filesystem::path& directory,
                          const std::filesystem::path& gameDirectory = {});

}  // namespace game::test
