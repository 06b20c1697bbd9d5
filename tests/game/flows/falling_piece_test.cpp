/*
 * Checks how a falling piece gets its colours and starting column, and how the play loop times,
 * moves, rests and pauses it. The colour and column rules are called directly with scripted draws.
 * StartBlock returns only when play is left or lost, so those tests first schedule their keys and
 * focus changes on the simulated clock. Where the course of the fall matters, a sampler records it
 * during the run. Key times count from the moment read just before the loop starts, in timer ticks
 * of about 55 ms.
 */
#include "game/flows/falling_piece.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/records/key_def.h"
#include "game/sound/muzix.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"
#include "tests/support/tones.h"

namespace game::test {
namespace {

using testsupport::ScriptedRandom;

// --- Colours and the spawn place

TEST(PickColors, EachModeDrawsItsOwnNumbersOncePerPiece) {
  struct Case {
    int mode;
    int draw;
    int8_t colour;
    int range;
  };
  // Mode 0 gives even colours (draw 5 becomes 12), mode 1 odd ones (draw 5 becomes 11), and mode 2
  // the whole range 1 to 12 (draw 11 becomes 12).
  for (const Case c : {Case{0, 0, 2, 6}, Case{0, 5, 12, 6}, Case{1, 0, 1, 6}, Case{1, 5, 11, 6},
                       Case{2, 0, 1, 12}, Case{2, 11, 12, 12}}) {
    ScriptedRandom random{c.mode, c.draw};
    BlockNumDataType colours{};
    PickColors(random, 1, colours);
    EXPECT_EQ(colours[0], c.colour) << "mode " << c.mode << " draw " << c.draw;
    // The first draw is the mode, out of 3. A single cell then needs one colour draw, whose range
    // depends on that mode.
    EXPECT_EQ(random.ranges, (std::vector<int>{3, c.range}));
  }
}

TEST(PickColors, ACellRedrawsWhileItMatchesAnEarlierCell) {
  // Mode 2: the second cell draws 5 twice before a new number.
  ScriptedRandom random{2, 4, 4, 4, 7};
  BlockNumDataType colours;
  // Filled with a number no draw can produce, so that a write beyond the second cell would show.
  colours.fill(-9);
  PickColors(random, 2, colours);
  EXPECT_EQ(colours[0], 5);
  EXPECT_EQ(colours[1], 8);
  EXPECT_EQ(colours[2], -9) << "cells past the piece keep their numbers";
  EXPECT_TRUE(random.exhausted());
}

TEST(PickColors, TheTwelfthTryIsTakenAsItComes) {
  // Mode 0 has six numbers: a seventh cell cannot differ from all of them.
  std::vector<int> draws{0, 0, 1, 2, 3, 4, 5};
  // The first six cells use up the colours 2, 4, 6, 8, 10 and 12. All twelve draws of the seventh
  // give 2, which is taken, so the retries end even when no free colour is left.
  draws.insert(draws.end(), 12, 0);
  ScriptedRandom random(draws);
  BlockNumDataType colours{};
  PickColors(random, 7, colours);
  EXPECT_EQ(colours[6], 2);
  EXPECT_TRUE(random.exhausted());
  EXPECT_EQ(random.draws(), 1 + 6 + 12);
}

TEST(SpawnColumn, TheMiddleOfTheTopEdge) {
  // The results are half the width rounded down, less one: 15 gives 7 - 1 = 6. It is the column of
  // the piece's box, and the bar's own cells stand one further right.
  EXPECT_EQ(SpawnColumn(15), 6);
  EXPECT_EQ(SpawnColumn(16), 7);
  EXPECT_EQ(SpawnColumn(9), 3);
  EXPECT_EQ(SpawnColumn(4), 1);
}

// --- The loop on the screen of play

constexpr int16_t kBar = 1;  // a vertical bar of four in column 1 of its box

// Turns simulated microseconds into the number of the timer tick they fall in, one tick being
// 65536 / 1193182 s or about 54,925 microseconds. The product is formed in 64 bits before
// dividing, so no fraction of a tick is lost early.
uint32_t TickOf(uint64_t micros) {
  return static_cast<uint32_t>(micros * 1'193'182 / 65'536'000'000ull);
}

struct FallingPieceTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteFeatureFixtures(directory);
  PlayRig rig{directory.path()};
  GameState& s = rig.s;
  FallingPiece& falling = rig.game.fallingPiece;

  // Sets the state before rig.start(15), so the well of 15 columns starts out with it. The sound
  // is off here, and the tests that listen for tones turn it on themselves.
  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    s.ZorvRegGame = false;  // nothing is saved when the loop is left
    s.ZGame.GLevel = 5;     // plain draws of the next shape
    s.rbuf = 7;
    s.ZGame.TLine = 10;
    // Eight ticks per row, the figure the fall test measures.
    s.GlbDelay = s.BlockDelay = 8;
    s.NeXTShape = kBar;
    ResetKeyDef(s.ZGame.KeyDef);
    rig.start(15);
  }

  struct Step {
    uint64_t at;
    int16_t zy;
  };
  // The rows of the falling piece and when it reached them, while `run` runs.
  std::vector<Step> stepsDuring(const std::function<void()>& run) {
    std::vector<Step> steps;
    // Polls every 100 microseconds, far finer than the 15 ms steps, and stores a row only when it
    // differs from the last one. The named variable keeps the returned sampling object until run()
    // is done.
    const auto sampling = rig.sampleEvery(100, [&] {
      if (steps.empty() || steps.back().zy != s.ZY) steps.push_back({rig.now(), s.ZY});
    });
    run();
    return steps;
  }
};

TEST_F(FallingPieceTest, AtDelay8APieceFallsARowEvery8TicksAnd15MsAboveTheWell) {
  // Escape ends the loop, which would otherwise go on with piece after piece. Forty ticks leave
  // time for several rows at 8 ticks each.
  rig.base.machine.pressKey(rig.now() + 40 * testsupport::kTick, testsupport::keys::Escape);
  const std::vector<Step> steps = stepsDuring([&] { falling.StartBlock(); });

  const auto from = [&](int16_t zy) {
    // Gives steps.size() when the row was never reached, which the ASSERT_LT below catches before
    // the index is used.
    return std::ranges::find(steps, zy, &Step::zy) - steps.begin();
  };
  const auto top = static_cast<size_t>(from(-3));
  const auto inside = static_cast<size_t>(from(0));
  ASSERT_LT(inside, steps.size());
  ASSERT_EQ(inside, top + 3);
  ASSERT_GE(steps.size(), inside + 4);
  for (size_t i = top + 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].zy, steps[i - 1].zy + 1) << "one row a step, " << i;
  }
  for (size_t i = top + 1; i <= inside; ++i) {
    // Above the well the step is a plain delay, so it is measured in microseconds with a small
    // tolerance.
    const uint64_t gap = steps[i].at - steps[i - 1].at;
    EXPECT_NEAR(static_cast<double>(gap), 15'000.0, 200.0) << "to row " << steps[i].zy;
  }
  for (size_t i = inside + 1; i < steps.size(); ++i) {
    // Inside the well the fall follows the timer, so tick numbers are compared. The time between
    // two steps may vary by part of a tick, but the difference in tick numbers must be exactly 8.
    EXPECT_EQ(TickOf(steps[i].at) - TickOf(steps[i - 1].at), 8u) << "to row " << steps[i].zy;
  }
  EXPECT_TRUE(s.Escaped);
}

TEST_F(FallingPieceTest, HoldingAKeyNeitherSlowsNorSpeedsTheFall) {
  const auto fallTicks = [&](bool holding) {
    // Each run has its own machine but starts from a copy of the same state, so the held key is
    // the only difference between them.
    PlayRig other{directory.path()};
    other.base.muzix.SoundToggle = SOff;
    other.s = s;
    other.start(15);
    other.game.keys.KBFast();
    const uint64_t start = other.now();
    // Left is held from tick 3 to tick 33, which covers most of the fall before Escape at tick 40.
    if (holding)
      other.base.machine.pressKey(start + 3 * testsupport::kTick, testsupport::keys::Left, {},
                                  30 * testsupport::kTick);
    other.base.machine.pressKey(start + 40 * testsupport::kTick, testsupport::keys::Escape);
    std::vector<uint32_t> ticks;
    int16_t zy = other.s.ZY;
    const auto sampling = other.sampleEvery(100, [&] {
      // Rows above the well are left out, as their steps do not follow the 8-tick delay.
      if (other.s.ZY != zy && other.s.ZY > 0) ticks.push_back(TickOf(other.now()));
      zy = other.s.ZY;
    });
    other.game.fallingPiece.StartBlock();
    return std::pair{ticks, other.s.ZX};
  };
  const auto [still, stillColumn] = fallTicks(false);
  const auto [held, heldColumn] = fallTicks(true);
  EXPECT_EQ(held, still);
  // Guards the comparison above, which two empty lists would also pass.
  EXPECT_GE(held.size(), 3u);
  // The bar fills column 1 of its box, so a box at -1 has the bar in column 0, against the left
  // wall.
  EXPECT_EQ(heldColumn, -1) << "the key did move the piece: to the wall";
  EXPECT_EQ(stillColumn, SpawnColumn(15));
}

TEST_F(FallingPieceTest, APieceRestsOnlyAtAFallStepSoADroppedPieceStillSlides) {
  const uint64_t start = rig.now();
  // The drop comes at tick 12 and both moves follow within two ticks. The piece is already on the
  // floor by then but has not yet come to rest, so it still slides.
  rig.base.machine.pressKey(start + 12 * testsupport::kTick, testsupport::keys::PageDown);
  rig.base.machine.pressKey(start + 13 * testsupport::kTick, testsupport::keys::Left);
  rig.base.machine.pressKey(start + 14 * testsupport::kTick, testsupport::keys::Left);
  rig.base.machine.pressKey(start + 30 * testsupport::kTick, testsupport::keys::Escape);
  rig.base.muzix.SoundToggle = SOn;
  falling.StartBlock();

  // The bar's column, two to the left of where it came down.
  const int16_t column = SpawnColumn(15) + 1 - 2;
  for (int16_t y = 20; y <= 23; ++y) EXPECT_NE(s.Board(column, y), Empty) << y;
  EXPECT_EQ(s.Board(column + 2, 23), Empty);
  const std::vector<uint32_t> rest{NoteTable[Muzix::C5], 0, NoteTable[Muzix::C4], 0};
  EXPECT_EQ(CountRuns(rig.tonesSince(0), rest), 1) << "the landing sound, once";
}

TEST_F(FallingPieceTest, NewPieceSoundsByShapeAndShowsTheNextOneBesideTheRobot) {
  // The trill of a shape: notes a and b for i from `from` down to `to`, then a.
  const auto trill = [](uint8_t a, uint8_t b, int from, int to) {
    std::vector<uint32_t> tones;
    for (int i = from; i >= to; --i) tones.insert(tones.end(), {NoteTable[a], NoteTable[b]});
    tones.insert(tones.end(), {NoteTable[a], 0});
    return tones;
  };
  struct Case {
    int16_t shape;
    std::vector<uint32_t> tones;
  };
  rig.base.muzix.SoundToggle = SOn;
  // Shapes 2 and -15 expect no tones at all, which shows that an ordinary piece arrives in
  // silence.
  const std::vector<Case> cases{
      {101, trill(Muzix::E4, Muzix::F4, 6, 1)},
      {31, trill(Muzix::E3, Muzix::F3, 7, 1)},
      {42, trill(Muzix::E3, Muzix::F3, 7, 1)},
      {17, trill(Muzix::C4, Muzix::D4, 4, 2)},
      {22, trill(Muzix::C4, Muzix::D4, 4, 2)},
      {2, {}},
      {-15, {}},
  };
  for (const Case& c : cases) {
    s.NeXTShape = c.shape;
    // Taken anew for each shape, so a case sees only its own tones.
    const size_t mark = rig.toneMark();
    char key = 'x';
    falling.NewPiece(key);
    EXPECT_EQ(key, ' ');
    // The piece takes over the shape announced before the call. NewPiece then chooses the
    // following one, so s.NeXTShape has to be set again for each case.
    EXPECT_EQ(s.ZShape, c.shape);
    EXPECT_EQ(s.ZX, SpawnColumn(15));
    EXPECT_EQ(s.ZY, -4);
    EXPECT_EQ(s.Phase, 1);
    EXPECT_EQ(rig.tonesSince(mark), c.tones) << c.shape;
  }
  // The preview of the next shape in yellow at (381, RY - 5), the last one gone.
  const auto previewed = [&](int x, int16_t shape, uint8_t colour) {
    for (const Cell& c : CurrZTType(0, 0, shape, 1)) {
      // Preview cells are 5 pixels wide, and the offset of 2 reads the middle of each. Only the
      // cells the shape fills are looked at.
      if (rig.pixel(x + 5 * c.x + 2, rig.robot.RY - 5 + 5 * c.y + 2) != colour) {
        return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(previewed(381, s.NeXTShape, 14));
}

TEST_F(FallingPieceTest, WithNextBlockCEveryPieceIsTheBarButThePreviewShowsTheChoice) {
  // The flag overrides the announced shape 3 for the piece itself, while the choice of the next
  // shape goes on as usual and is what the preview shows.
  s.NextBlockC = true;
  s.NeXTShape = 3;
  char key = ' ';
  falling.NewPiece(key);
  EXPECT_EQ(s.ZShape, kBar);
  EXPECT_NE(s.NeXTShape, kBar);
}

TEST_F(FallingPieceTest, APieceBlockedAboveTheWellRestsThereAndTheNextOneEndsTheGame) {
  // Column 7 is full up to row 0: the bar spawned in column 7 rests in rows -4..-1.
  for (int16_t y = 0; y <= MaxIconY; ++y) PlotBlock(s, rig.well, 7, y, 3);
  rig.base.muzix.SoundToggle = SOff;
  falling.StartBlock();

  EXPECT_TRUE(s.GameOver);
  EXPECT_TRUE(s.Escaped);
  // The resting piece is stored on the board at negative rows, so the board has to accept rows
  // down to -4.
  for (int16_t y = -4; y <= -1; ++y) EXPECT_NE(s.Board(7, y), Empty) << y;
  EXPECT_FALSE(rig.dos.fileExists("SCORE.HSC")) << "a short game enters no score here";
}

// --- The window's focus

TEST_F(FallingPieceTest, LosingTheFocusWhileAPieceFallsPressesThePlayersPauseKeyOnce) {
  // The player's pause key is X here; P is nothing.
  s.ZGame.KeyDef.KDPause = KDStrType("X");
  struct Case {
    const char* name;
    int playerPausesAt;  // -1: never
    int lostAt;
  };
  // In the second case the game is already paused when the focus goes. Another key press would end
  // that pause, so none may be sent.
  for (const Case c : {Case{"lost in play", -1, 20}, Case{"lost while paused", 20, 40}}) {
    SCOPED_TRACE(c.name);
    PlayRig run{directory.path()};
    run.base.muzix.SoundToggle = SOff;
    run.s = s;
    run.start(15);
    auto& machine = run.base.machine;
    const uint64_t start = run.now();
    const auto at = [&](int ticks) {
      return start + static_cast<uint64_t>(ticks) * testsupport::kTick;
    };
    if (c.playerPausesAt >= 0) machine.pressKey(at(c.playerPausesAt), testsupport::keys::X);
    machine.schedule({.atMicros = at(c.lostAt), .kind = platform::ScriptedInput::Kind::FocusLost});
    machine.schedule({.atMicros = at(80), .kind = platform::ScriptedInput::Kind::FocusGained});
    machine.pressKey(at(120), testsupport::keys::Left);  // ends the pause, and is dropped
    machine.pressKey(at(130), testsupport::keys::Escape);
    std::vector<int16_t> rows;
    bool boxShown = false;
    const auto sampling = run.sampleEvery(testsupport::kTick, [&] {
      // One sample per tick makes the index into rows roughly the tick number, which the checks
      // below rely on.
      rows.push_back(run.s.ZY);
      boxShown = boxShown || run.showsText(148, 156, "  GAME PAUSED", 14, 0);
    });
    run.game.fallingPiece.StartBlock();

    const int pausedAt = c.playerPausesAt >= 0 ? c.playerPausesAt : c.lostAt;
    ASSERT_GE(rows.size(), 125u);
    EXPECT_TRUE(boxShown);
    EXPECT_LT(rows[5], rows[static_cast<size_t>(pausedAt) - 1]) << "it fell until then";
    // Row 118 is sampled well after the focus returns at tick 80 and just before Left at tick 120,
    // so it covers the whole pause. The one-tick margins around pausedAt allow for the moment the
    // pause takes hold.
    EXPECT_EQ(rows[static_cast<size_t>(pausedAt) + 1], rows[118])
        << "it stays paused while the window is away and after it is back";
    // Left would have moved the piece one column if it had been passed on to the game after ending
    // the pause.
    EXPECT_EQ(run.s.ZX, SpawnColumn(15)) << "the key that ended the pause is dropped";
    EXPECT_FALSE(run.game.keys.KeyPressed()) << "nothing else was pressed";
  }
}

TEST_F(FallingPieceTest, AFocusLostWhereNoPieceFallsPausesTheNextPieceThatFalls) {
  auto& machine = rig.base.machine;
  // Lost before the loop, and the game (a menu, say) reads no key meanwhile.
  machine.schedule({.atMicros = rig.now(), .kind = platform::ScriptedInput::Kind::FocusLost});
  // Lets the scheduled focus loss happen before the loop begins.
  rig.base.machine.delay(100);
  // The loss must not leave a key behind, or a menu reading keys here would take the pause key as
  // its own input.
  EXPECT_FALSE(rig.game.keys.KeyPressed());
  const uint64_t start = rig.now();
  machine.pressKey(start + 100 * testsupport::kTick, testsupport::keys::Left);
  machine.pressKey(start + 110 * testsupport::kTick, testsupport::keys::Escape);
  const std::vector<Step> steps = stepsDuring([&] { falling.StartBlock(); });
  ASSERT_FALSE(steps.empty());
  // The last change of row has to come within the first ten ticks, although Escape is not pressed
  // until tick 110.
  EXPECT_LT(steps.back().at, start + 10 * testsupport::kTick) << "paused at once, not to fall on";
  EXPECT_EQ(s.ZX, SpawnColumn(15));
}

}  // namespace
}  // namespace game::test
