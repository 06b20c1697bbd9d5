/*
 * Plays a game to its end, by a blocked spawn or by Escape, and checks what is left in memory and
 * on disk. A test prepares the record and, where it matters, a save file, then runs StartBlock,
 * which returns when the game is over or left. The checks then read the save and the score table
 * back from their files. The cases differ in the credits, the state of the save and the
 * ZorvRegGame flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/flows/falling_piece.h"
#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/sound/muzix.h"
#include "game/state/record_codec.h"
#include "game/well/level.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr const char* kPlayer = "TESTER";
constexpr const char* kSaveFile = "TESTER.SAV";

// A game at level 3 whose next piece, the bar of column 7, finds its place
// taken: a block in hidden row -2.
struct GameEndTest : ::testing::Test {
  testsupport::TestDirectory directory;
  // Members are initialised in the order they are declared, so the fixtures are on disk before the
  // rig opens the directory. The result is kept because a failure can only be asserted later, in
  // SetUp.
  bool written = WriteFeatureFixtures(directory);
  PlayRig rig{directory.path()};
  GameState& s = rig.s;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    rig.game.users.UserName = kPlayer;
    // The level is set before SetVarByLevel, which works from it. Credits, score and next shape
    // come afterwards, so that the test's own values stand.
    s.ZGame.GLevel = 3;
    SetVarByLevel(s, rig.base.random);
    ResetKeyDef(s.ZGame.KeyDef);
    s.ZGame.ContinueCred = 0;
    s.ZGame.TScore = 500;
    s.BlockDelay = s.GlbDelay;
    s.NeXTShape = 1;
    rig.start(s.GameIconX);
  }
  // The save of the level's start: the record as it stands, with a block at
  // the bottom of the well.
  SaveGameRec saveLevelStart() {
    // Works on a copy, so the block marks the file alone and the game in memory stays without it.
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    SaveGameRec start = s.ZGame;
    start.Board(0, 23) = 4;
    EXPECT_TRUE(rig.game.saves.SaveGame(start));
    return start;
  }
  void blockTheSpawn() { s.Board(SpawnColumn(s.GameIconX) + 1, -2) = 5; }
  std::optional<SaveGameRec> savedGame() {
    const auto bytes = rig.dos.readFile(kSaveFile);
    if (!bytes) return std::nullopt;
    return decodeRecord<SaveGameRec>(*bytes);
  }
  std::vector<PlayerInfo> scoresOf(std::string_view name) {
    // A new table is loaded from the file, so the entries found are those that were really
    // written.
    ScoreB table(rig.base.messages, rig.dos);
    table.LoadScore();
    std::vector<PlayerInfo> found;
    for (const PlayerInfo& entry : table.ScoreData) {
      if (entry.Name == name) found.push_back(entry);
    }
    return found;
  }
  void endTheGame() {
    // 900 differs from the 500 of a saved start, which tells a restored record from the one just
    // played.
    s.ZGame.TScore = 900;
    blockTheSpawn();
    rig.base.machine.typeTextWhenWaiting("\r");  // closes the score list
    rig.game.fallingPiece.StartBlock();
  }
};

TEST_F(GameEndTest, WithoutCreditsTheScoreIsEnteredAndTheSaveDeleted) {
  saveLevelStart();
  endTheGame();

  EXPECT_TRUE(s.GameOver);
  EXPECT_TRUE(s.Escaped);
  EXPECT_FALSE(rig.dos.fileExists(kSaveFile));
  const std::vector<PlayerInfo> entries = scoresOf(kPlayer);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Score, 900);
  EXPECT_EQ(entries[0].Level, 3);
  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "the score list was shown";
}

TEST_F(GameEndTest, WithACreditTheLevelsStartComesBackWithOneCreditLess) {
  s.ZGame.ContinueCred = 1;
  // Saved in the second world, where width and speed change within a level:
  // the save's own values come back, not the level's.
  s.ZGame.Width = 11;
  s.ZGame.BSpeed = 2;
  const SaveGameRec start = saveLevelStart();
  // Changed after the save, so this count must be gone once the level's start is back. The score
  // returns to 500 in the same way, while the score table keeps 900.
  s.ZGame.RBomb = 3;  // spent and won since the level began
  endTheGame();

  EXPECT_TRUE(s.GameOver);
  SaveGameRec expected = start;
  expected.ContinueCred = 0;
  EXPECT_EQ(s.ZGame, expected);
  EXPECT_EQ(savedGame(), expected);
  ASSERT_EQ(scoresOf(kPlayer).size(), 1u);
  EXPECT_EQ(scoresOf(kPlayer)[0].Score, 900);
}

TEST_F(GameEndTest, WithACreditButADamagedSaveTheFileStaysAsItIs) {
  s.ZGame.ContinueCred = 1;
  const std::vector<uint8_t> damaged(100, 7);
  ASSERT_TRUE(rig.dos.writeFile(kSaveFile, damaged));
  endTheGame();

  EXPECT_TRUE(s.GameOver);
  EXPECT_EQ(rig.dos.readFile(kSaveFile), damaged);
  // Still the score of the game just played: nothing was restored from the damaged file.
  EXPECT_EQ(s.ZGame.TScore, 900);
  ASSERT_EQ(scoresOf(kPlayer).size(), 1u);
}

TEST_F(GameEndTest, AShortGameEntersNoScoreAndLeavesTheSaveAlone) {
  s.ZorvRegGame = false;
  s.ZGame.ContinueCred = 1;
  const SaveGameRec start = saveLevelStart();
  endTheGame();

  EXPECT_TRUE(s.GameOver);
  EXPECT_TRUE(s.Escaped);
  EXPECT_EQ(savedGame(), start);
  EXPECT_FALSE(rig.dos.fileExists(ScoreB::FileName));
  EXPECT_TRUE(rig.base.machine.typedKeysPending()) << "no score list";
  EXPECT_EQ(s.ZGame.TScore, 900);
}

TEST_F(GameEndTest, TheGeneratorIsSeededAfreshAtTheEnd) {
  // In such a game no score list opens, so StartBlock comes to its end without a key being queued.
  s.ZorvRegGame = false;
  const uint32_t before = rig.base.random.RandSeed();
  blockTheSpawn();
  rig.game.fallingPiece.StartBlock();
  EXPECT_NE(rig.base.random.RandSeed(), before);
  EXPECT_EQ(rig.base.random.RandSeed(), ClockSeedOf(rig.base.machine))
      << "nothing draws after the seed";
}

TEST_F(GameEndTest, EscapeSavesTheGameWithTheWellWithoutTheFallingPiece) {
  // The bar needs 21 steps of 20 ticks to come to rest. Escape at 30 ticks finds it still falling,
  // and the gap in row 23 keeps that row from being full.
  s.GlbDelay = s.BlockDelay = 20;  // the piece is still on its way when Escape comes
  rig.fillRow(23, 6, {2});
  const BoardType well = s.Board;
  rig.base.machine.pressKey(rig.now() + 30 * testsupport::kTick, testsupport::keys::Escape);
  rig.game.fallingPiece.StartBlock();

  EXPECT_TRUE(s.Escaped);
  EXPECT_FALSE(s.GameOver);
  const std::optional<SaveGameRec> saved = savedGame();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Board, well) << "the piece in play is not saved";
  SaveGameRec expected = s.ZGame;
  expected.Board = well;
  EXPECT_EQ(*saved, expected);
  EXPECT_EQ(s.Board, well);
}

TEST_F(GameEndTest, ASaveThatCannotBeWrittenIsToldAndTheOldFileStays) {
  s.GlbDelay = s.BlockDelay = 20;
  const SaveGameRec start = saveLevelStart();
  // Refused only now, so that the old save is already on disk. Sound was off since SetUp and is
  // switched on for the tones checked below.
  rig.base.machine.faults().writesRefused = true;
  rig.base.muzix.SoundToggle = SOn;
  rig.base.machine.pressKey(rig.now() + 10 * testsupport::kTick, testsupport::keys::Escape);
  rig.base.machine.typeTextWhenWaiting("\r");  // after "NOT SAVED!"
  const size_t mark = rig.toneMark();
  rig.game.fallingPiece.StartBlock();

  EXPECT_TRUE(s.Escaped);
  EXPECT_EQ(savedGame(), start);
  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "the message waited for a key";
  const std::vector<uint32_t> tones = rig.tonesSince(mark);
  const auto hum = std::ranges::find(tones, 40u);
  ASSERT_NE(hum, tones.end()) << "the hum while the status window is up";
  // One click is C6 and E6, each followed by 0 for silence. The eight entries must stand together,
  // but may come anywhere after the hum.
  const std::vector<uint32_t> clicks{NoteTable[Muzix::C6], 0, NoteTable[Muzix::E6], 0,
                                     NoteTable[Muzix::C6], 0, NoteTable[Muzix::E6], 0};
  EXPECT_NE(std::search(hum, tones.end(), clicks.begin(), clicks.end()), tones.end())
      << "two clicks after it";
}

TEST_F(GameEndTest, EscapeInAShortGameSavesNothing) {
  s.ZorvRegGame = false;
  rig.base.machine.pressKey(rig.now() + 10 * testsupport::kTick, testsupport::keys::Escape);
  rig.game.fallingPiece.StartBlock();
  EXPECT_TRUE(s.Escaped);
  EXPECT_FALSE(rig.dos.fileExists(kSaveFile));
}

}  // namespace
}  // namespace game::test
