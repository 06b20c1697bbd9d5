#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/play/status_panel.h"
#include "tests/game/play/panel_rig.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr platform::PcKey kSpace{0x39, false};

struct PanelTest : ::testing::Test {
  testsupport::TestDirectory directory;
  PanelRig rig{directory.path()};

  void SetUp() override { rig.base.muzix.SoundToggle = SOff; }
  // The lower half of the panel, as a level start leaves it.
  void setUpBoard() {
    rig.gui.ClearArea(364, 200, 633, 344, ScoreBkColor);  // the Status window's inside
    rig.panel.SCOREP = {375, 225};
    rig.panel.SetupScoreBoard();
  }
  bool heard(uint16_t hertz) {
    const auto& log = rig.base.machine.toneLog();
    return std::ranges::any_of(log, [&](const auto& t) { return t.hertz == hertz; });
  }
};

// --- Counters

using Update = void (StatusPanel::*)(int16_t);
struct CounterCase {
  const char* name;
  Update update;
  int16_t SaveGameRec::*counter;
  Coordinate StatusPanel::*position;
  int16_t before, n;
  int32_t scoreBefore;
  int16_t after;
  int32_t scoreAfter;
  bool redrawn;
};

const CounterCase kCounterCases[] = {
    // Bank: a gain that would pass 3 is dropped whole; a use costs 20.
    {"BankGainToCap", &StatusPanel::UpdateBank, &SaveGameRec::Bank, &StatusPanel::baxy, 2, 1, 100,
     3, 100, true},
    {"BankGainPastCapDropped", &StatusPanel::UpdateBank, &SaveGameRec::Bank, &StatusPanel::baxy, 2,
     2, 100, 2, 100, false},
    {"BankAtCapDropped", &StatusPanel::UpdateBank, &SaveGameRec::Bank, &StatusPanel::baxy, 3, 1,
     100, 3, 100, false},
    {"BankUse", &StatusPanel::UpdateBank, &SaveGameRec::Bank, &StatusPanel::baxy, 1, -1, 100, 0, 80,
     true},
    {"BankRedraw", &StatusPanel::UpdateBank, &SaveGameRec::Bank, &StatusPanel::baxy, 2, 0, 100, 2,
     100, true},
    // Booster: the cap tests the value before the gain.
    {"BoosterGainFromNine", &StatusPanel::UpdateBooster, &SaveGameRec::Booster, &StatusPanel::boxy,
     9, 2, 100, 11, 100, true},
    {"BoosterAtCap", &StatusPanel::UpdateBooster, &SaveGameRec::Booster, &StatusPanel::boxy, 10, 1,
     100, 10, 105, false},
    {"BoosterUse", &StatusPanel::UpdateBooster, &SaveGameRec::Booster, &StatusPanel::boxy, 3, -1,
     100, 2, 96, true},
    {"RBombGainToCap", &StatusPanel::UpdateRBomb, &SaveGameRec::RBomb, &StatusPanel::rbxy, 6, 1,
     100, 7, 100, true},
    {"RBombAtCap", &StatusPanel::UpdateRBomb, &SaveGameRec::RBomb, &StatusPanel::rbxy, 7, 1, 100, 7,
     120, false},
    {"RBombUse", &StatusPanel::UpdateRBomb, &SaveGameRec::RBomb, &StatusPanel::rbxy, 1, -1, 100, 0,
     45, true},
    {"MBombGainToCap", &StatusPanel::UpdateMBomb, &SaveGameRec::MBomb, &StatusPanel::mbxy, 9, 1,
     100, 10, 100, true},
    {"MBombAtCap", &StatusPanel::UpdateMBomb, &SaveGameRec::MBomb, &StatusPanel::mbxy, 10, 1, 100,
     10, 140, false},
    {"MBombUseAtCap", &StatusPanel::UpdateMBomb, &SaveGameRec::MBomb, &StatusPanel::mbxy, 10, -1,
     200, 9, 23, true},
    {"MBombUseAboveScore", &StatusPanel::UpdateMBomb, &SaveGameRec::MBomb, &StatusPanel::mbxy, 2,
     -1, 100, 1, 0, true},
    // S-bomb: the cap is passed only above 10, and a gain there is dropped.
    {"SBombGainAtTen", &StatusPanel::UpdateSBomb, &SaveGameRec::SBomb, &StatusPanel::sbxy, 10, 1,
     100, 11, 100, true},
    {"SBombGainAboveCapDropped", &StatusPanel::UpdateSBomb, &SaveGameRec::SBomb, &StatusPanel::sbxy,
     11, 1, 100, 11, 100, false},
    {"SBombUse", &StatusPanel::UpdateSBomb, &SaveGameRec::SBomb, &StatusPanel::sbxy, 1, -1, 300, 0,
     101, true},
    // From two digits to one: nothing of the old number may stay.
    {"SBombUseAtTen", &StatusPanel::UpdateSBomb, &SaveGameRec::SBomb, &StatusPanel::sbxy, 10, -1,
     300, 9, 101, true},
    {"BoosterUseAtEleven", &StatusPanel::UpdateBooster, &SaveGameRec::Booster, &StatusPanel::boxy,
     11, -1, 100, 10, 96, true},
    {"RBombUseOfASavedTwelve", &StatusPanel::UpdateRBomb, &SaveGameRec::RBomb, &StatusPanel::rbxy,
     12, -1, 100, 11, 45, true},
};

struct CounterTest : PanelTest, ::testing::WithParamInterface<CounterCase> {
  // The widest place of a number, the bank's and the boosters', from its x.
  static constexpr int kPlaceColumns = 21;
};

TEST_P(CounterTest, CapsPenaltiesAndRedraw) {
  const CounterCase& c = GetParam();
  rig.base.font.Shadow = true;
  rig.s.ZGame.*c.counter = c.before;
  rig.s.ZGame.TScore = c.scoreBefore;
  setUpBoard();
  const Coordinate at = rig.panel.*c.position;
  // Something else in the number's place shows whether it is redrawn.
  rig.gui.ClearArea(at.x, at.y, at.x + 7, at.y + 9, 4);
  const std::vector<uint8_t> before = rig.base.screen();

  (rig.panel.*c.update)(c.n);

  EXPECT_EQ(rig.s.ZGame.*c.counter, c.after);
  EXPECT_EQ(rig.s.ZGame.TScore, c.scoreAfter);
  if (c.redrawn) {
    // The new number alone, with the shadow of Font for the S-bombs, over the
    // whole place: also where the old number was wider.
    const bool shadow = c.position == &StatusPanel::sbxy;
    EXPECT_TRUE(rig.showsText(at.x, at.y, std::to_string(c.after), 14, ScoreBkColor, 1,
                              kPlaceColumns, shadow));
  } else if (c.scoreAfter == c.scoreBefore) {
    EXPECT_EQ(rig.base.screen(), before) << "a dropped gain draws nothing";
  } else {
    EXPECT_EQ(rig.pixel(at.x, at.y), 4) << "the counter is not redrawn";
    EXPECT_TRUE(rig.showsText(375, 225, std::to_string(c.scoreAfter), 14, ScoreBkColor, 2));
  }
  EXPECT_EQ(rig.base.graph.GetViewSettings().x2, 639) << "left in the full-screen viewport";
}

INSTANTIATE_TEST_SUITE_P(Table, CounterTest, ::testing::ValuesIn(kCounterCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PanelTest, BankTakesOneMoreAfterADroppedDoubleGain) {
  rig.s.ZGame.Bank = 2;
  setUpBoard();
  rig.panel.UpdateBank(2);
  rig.panel.UpdateBank(1);
  EXPECT_EQ(rig.s.ZGame.Bank, 3);
}

TEST_F(PanelTest, SBombNumberIsWrittenWithTheShadowOfFont) {
  rig.base.font.Shadow = true;
  rig.s.ZGame.SBomb = 4;
  rig.s.ZGame.Bank = 1;
  setUpBoard();
  const Coordinate sb = rig.panel.sbxy, ba = rig.panel.baxy;
  // The shadow of Font lands right and below the digit; plain text has none.
  EXPECT_FALSE(rig.showsText(sb.x, sb.y, "4", 14, ScoreBkColor));
  EXPECT_TRUE(rig.showsText(sb.x, sb.y, "4", 14, ScoreBkColor, 1, -1, true));
  EXPECT_TRUE(rig.showsText(ba.x, ba.y, "1", 14, ScoreBkColor));
}

TEST_F(PanelTest, ScoreLineWithItsUnit) {
  rig.s.ZGame.TScore = 12345;
  setUpBoard();
  rig.panel.UpdateScore();
  EXPECT_TRUE(rig.showsText(375, 225, "12345", 14, ScoreBkColor, 2));
  EXPECT_TRUE(rig.showsText(375 + 5 * 16, 230, "(ZX)", 14, ScoreBkColor));
  rig.panel.UpdateScore2(-12346);
  EXPECT_TRUE(rig.showsText(375, 225, "-1", 14, ScoreBkColor, 2));
  rig.panel.UpdatePenalty(10);
  EXPECT_EQ(rig.s.ZGame.TScore, 0);
  EXPECT_TRUE(rig.showsText(375, 225, "0", 14, ScoreBkColor, 2));
}

TEST_F(PanelTest, NumberPositions) {
  setUpBoard();
  EXPECT_EQ(rig.panel.LineStat.Pos, (Coordinate{531, 262}));
  EXPECT_EQ(rig.panel.baxy, (Coordinate{475, 289}));
  EXPECT_EQ(rig.panel.rbxy, (Coordinate{587, 289}));
  EXPECT_EQ(rig.panel.boxy, (Coordinate{475, 302}));
  EXPECT_EQ(rig.panel.mbxy, (Coordinate{587, 302}));
  EXPECT_EQ(rig.panel.sbxy, (Coordinate{587, 315}));
  EXPECT_TRUE(rig.showsText(395, 262, "Rows to destroy: ", 15, ScoreBkColor));
  EXPECT_TRUE(rig.showsText(395, 289, "\x02", 14, ScoreBkColor));
  EXPECT_TRUE(rig.showsText(403, 289, " Bank   :", 15, ScoreBkColor));
  EXPECT_TRUE(rig.showsText(395, 315, "              3\xec S.Bomb:", 15, ScoreBkColor));
}

// --- The rows bar

struct BarTest : PanelTest {
  EStatusObj2& bar = rig.panel.LineStat;
  // Cell i (1-based) covers x 392 + 7i .. 398 + 7i, y 276 .. 281.
  uint8_t cell(int i, int dx = 0, int dy = 0) { return rig.pixel(392 + 7 * i + dx, 276 + dy); }
};

TEST_F(BarTest, BuiltAsTheGameBuildsIt) {
  EXPECT_EQ(bar.X, 398);
  EXPECT_EQ(bar.Y, 275);
  EXPECT_EQ(bar.Width, 7);
  EXPECT_EQ(bar.Height, 7);
  EXPECT_EQ(bar.Max, 30);
  EXPECT_EQ(bar.Curr, 0);
  EXPECT_EQ(bar.FC, 1);
  EXPECT_EQ(bar.BC, 7);
}

TEST_F(BarTest, EmptyAtZero) {
  rig.s.ZGame.TLine = 0;
  setUpBoard();
  EXPECT_EQ(rig.pixel(395, 272), 15) << "the plate's raised edge";
  EXPECT_EQ(rig.pixel(396, 278), 3) << "the cyan plate";
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(cell(i, 3, 3), 7) << "cell " << i;
  EXPECT_TRUE(rig.showsText(531, 262, "0", 14, ScoreBkColor));
}

TEST_F(BarTest, CellsAtTwentyNine) {
  rig.s.ZGame.TLine = 29;
  setUpBoard();
  EXPECT_EQ(cell(1), 1);
  EXPECT_EQ(cell(29), 1);
  EXPECT_EQ(cell(29, 6, 5), 1) << "a cell's far corner";
  EXPECT_EQ(cell(30), 7);
  EXPECT_EQ(cell(30, 6, 5), 7);
  EXPECT_NE(cell(29, 0, 6), 1) << "below the cells";
  EXPECT_NE(cell(30, 7), 7) << "past the last cell";
}

TEST_F(BarTest, AboveThirtyShowsItsNumberWithAFullBar) {
  rig.s.ZGame.TLine = 35;
  setUpBoard();
  EXPECT_EQ(cell(30), 1);
  EXPECT_TRUE(rig.showsText(531, 262, "35", 14, ScoreBkColor));
  for (int rows = 34; rows >= 30; --rows) {
    bar.Sub(1);
    bar.Update();
    EXPECT_EQ(bar.Curr, rows);
    EXPECT_EQ(cell(30), 1) << "still full at " << rows;
  }
  EXPECT_TRUE(rig.showsText(531, 262, "30", 14, ScoreBkColor));
  bar.Sub(1);
  EXPECT_EQ(cell(30), 7);
  EXPECT_EQ(cell(29), 1);
}

TEST_F(BarTest, AnyValueShowsWithinThePlate) {
  // A saved game may carry any row count. A count that never ends its loop
  // would hang the run: the alarm ends it instead.
  constexpr unsigned kHangSeconds = 20;
  const int plateX1 = 395, plateY1 = 272, plateX2 = 612, plateY2 = 285;
  for (const int16_t value : {int16_t{32767}, int16_t{31}, int16_t{30}, int16_t{1}, int16_t{0},
                              int16_t{-1}, int16_t{-32768}}) {
    SCOPED_TRACE(value);
    rig.base.paintPattern();
    bar.Curr = value;
    alarm(kHangSeconds);
    bar.Refresh();
    alarm(0);
    EXPECT_EQ(bar.Curr, value) << "the value is kept";
    for (int i = 1; i <= 30; ++i) {
      ASSERT_EQ(cell(i, 3, 3), i <= value ? 1 : 7) << "cell " << i;
    }
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (x >= plateX1 && x <= plateX2 && y >= plateY1 && y <= plateY2) continue;
        ASSERT_EQ(rig.pixel(x, y), GuiRig::pattern(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(BarTest, SubStopsAtZeroAndAddAtMax) {
  setUpBoard();
  bar.Sub(1);
  EXPECT_EQ(bar.Curr, 0);
  bar.Add(40);
  EXPECT_EQ(bar.Curr, 30);
  EXPECT_EQ(cell(30), 1);
}

TEST_F(BarTest, MAddSoundsEachCellAndStopsAtMax) {
  rig.base.muzix.SoundToggle = SOn;
  rig.s.ZGame.TLine = 29;
  setUpBoard();
  const uint64_t start = rig.now();
  bar.MAdd(2);
  EXPECT_EQ(bar.Curr, 30);
  EXPECT_EQ(cell(30), 1);
  EXPECT_GE(rig.now() - start, 40'000u) << "20 ms per cell, also the one past the end";
  const auto& log = rig.base.machine.toneLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].hertz, NoteTable[(30 + 14) / 3]);
  EXPECT_EQ(log[log.size() - 2].hertz, NoteTable[(31 + 14) / 3]);
  EXPECT_EQ(log.back().hertz, 0) << "silence at the end";
}

TEST_F(BarTest, MSubSoundsEachCell) {
  rig.base.muzix.SoundToggle = SOn;
  rig.s.ZGame.TLine = 3;
  setUpBoard();
  bar.MSub(2);
  EXPECT_EQ(bar.Curr, 1);
  EXPECT_EQ(cell(2), 7);
  EXPECT_EQ(cell(1), 1);
  EXPECT_TRUE(heard(NoteTable[(3 + 14) / 3]));
  EXPECT_TRUE(heard(NoteTable[(2 + 14) / 3]));
}

// --- The whole panel

struct LevelLineCase {
  int32_t level;
  const char* line;
  bool typed;
};

struct WholePanelTest : PanelTest, ::testing::WithParamInterface<LevelLineCase> {};

TEST_P(WholePanelTest, LevelLineScoreAndCounters) {
  const LevelLineCase& c = GetParam();
  rig.s.ZGame.GLevel = c.level;
  rig.s.ZGame.TScore = 480;
  rig.s.ZGame.TLine = 12;
  rig.s.ZGame.MBomb = 2;
  rig.panel.DrawWholePanel();
  EXPECT_TRUE(rig.panel.Status.Opened);
  EXPECT_TRUE(rig.showsText(375, 250, c.line, 15, ScoreBkColor)) << c.line;
  EXPECT_EQ(rig.typed, c.typed ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  EXPECT_TRUE(rig.showsText(375, 210, "SCORE:", 15, ScoreBkColor));
  EXPECT_EQ(rig.panel.SCOREP, (Coordinate{375, 225}));
  EXPECT_TRUE(rig.showsText(375, 225, "480", 14, ScoreBkColor, 2));
  EXPECT_TRUE(rig.showsText(531, 262, "12", 14, ScoreBkColor));
  EXPECT_TRUE(rig.showsText(587, 302, "2", 14, ScoreBkColor));
  EXPECT_EQ(rig.pixel(392 + 7 * 12, 276), 1);
  EXPECT_EQ(rig.pixel(392 + 7 * 13, 276), 7);
}

INSTANTIATE_TEST_SUITE_P(Levels, WholePanelTest,
                         ::testing::Values(LevelLineCase{1, "Level 1", false},
                                           LevelLineCase{12, "Final Level?", true},
                                           LevelLineCase{14, "World 2 Level 2", false},
                                           LevelLineCase{23, "Final Level", false},
                                           LevelLineCase{1001, "Level 1001", false},
                                           LevelLineCase{65536 + 12, "Final Level?", true}));

// --- Message box, aiming bar, key legend

TEST_F(PanelTest, FlashShowsItsBoxForTwelveTicksAndRestoresTheScreen) {
  rig.base.muzix.SoundToggle = SOn;
  rig.base.paintPattern();
  const std::vector<uint8_t> before = rig.base.screen();
  bool boxShown = false;
  rig.at(300'000, [&] {
    // Centred 7 pixels left of the middle of the client area, from (114, 129).
    boxShown = rig.showsText(114 + 83 - 16, 129 + 16, "Bank", 15, 0) &&
               rig.showsText(114 + 83 - 16, 129 + 36, "Full", 15, 0);
  });
  const uint64_t start = rig.now();
  rig.panel.Flash(200, 160, 180, "Bank", "Full");
  EXPECT_TRUE(boxShown);
  EXPECT_GE(rig.now() - start, 12 * testsupport::kTick);
  EXPECT_TRUE(heard(NoteTable[19]));
  EXPECT_TRUE(heard(NoteTable[22]));
  EXPECT_EQ(rig.base.screen(), before);
}

TEST_F(PanelTest, FlashDEndsOnAKeyAndDropsIt) {
  rig.base.machine.pressKey(1'000'000, kSpace);
  rig.panel.FlashD(200, 160, 180, "Level", "Complete", 2000);
  EXPECT_LT(rig.now(), 2'000'000u);
  EXPECT_FALSE(rig.base.keys.KeyPressed());
}

struct AimTest : PanelTest {
  void SetUp() override {
    PanelTest::SetUp();
    rig.s.GameIconX = 9;
    rig.base.graph.SetViewPort(11, 11, 200, 323, true);
    before = rig.base.screen();
  }
  // Row 5, a pixel inside its highlight.
  uint8_t highlighted() { return rig.pixel(11 + 50, 11 + 13 * 5 + 6); }
  std::vector<uint8_t> before;
};

TEST_F(AimTest, WithSoundTheSweepRunsOutAndFires) {
  rig.base.muzix.SoundToggle = SOn;
  uint8_t during = 0;
  rig.at(3'000'000, [&] { during = highlighted(); });
  rig.panel.FlashBar(5);
  EXPECT_EQ(during, 7) << "exclusive-or in grey over black";
  EXPECT_TRUE(rig.panel.ShootBomb);
  EXPECT_GE(rig.now(), 7'400'000u);
  EXPECT_LT(rig.now(), 9'000'000u);
  EXPECT_EQ(rig.base.screen(), before) << "the row is restored";
  EXPECT_EQ(rig.base.machine.toneLog().back().hertz, 0);
}

TEST_F(AimTest, AKeyEndsTheSweepAndIsLeftWaiting) {
  rig.base.muzix.SoundToggle = SOn;
  rig.base.machine.pressKey(2'000'000, kSpace);
  rig.panel.FlashBar(5);
  EXPECT_FALSE(rig.panel.ShootBomb);
  EXPECT_LT(rig.now(), 2'100'000u);
  EXPECT_TRUE(rig.base.keys.KeyPressed());
}

TEST_F(AimTest, WithoutSoundItWaitsForAKeyHoweverLong) {
  rig.panel.ShootBomb = true;
  rig.base.machine.pressKey(60'000'000, kSpace);
  rig.panel.FlashBar(5);
  EXPECT_FALSE(rig.panel.ShootBomb);
  EXPECT_GE(rig.now(), 60'000'000u);
  EXPECT_TRUE(rig.base.keys.KeyPressed());
  EXPECT_EQ(rig.base.screen(), before);
}

TEST_F(PanelTest, DrawArrowBlinksThenShowsTheLegend) {
  rig.base.muzix.SoundToggle = SOn;
  const uint64_t start = rig.now();
  rig.panel.DrawArrow(true, 100, 100);
  const auto& log = rig.base.machine.toneLog();
  EXPECT_EQ(std::ranges::count_if(log, [](const auto& t) { return t.hertz == 500; }), 4);
  EXPECT_GE(rig.now() - start, 15 * testsupport::kTick);
  EXPECT_TRUE(rig.showsText(100, 110, "\x18", 15, 0));
  EXPECT_TRUE(rig.showsText(100, 120, "\x19", 15, 0));
  EXPECT_TRUE(rig.showsText(110, 110, "Move", 15, 0));
  EXPECT_TRUE(rig.showsText(110, 120, "Bomb", 15, 0));

  rig.panel.DrawArrow(false, 100, 100);
  for (int y = 110; y < 128; ++y) {
    for (int x = 100; x < 142; ++x) ASSERT_EQ(rig.pixel(x, y), 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace game::test
