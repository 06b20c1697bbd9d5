/*
 * Plays tunes through the music menus over the game's own player and judges them by the files
 * opened, as the machine's music log shows them. Keys are queued before a menu is called, because
 * the call returns only after a choice. The sound is off throughout, yet tunes are still loaded,
 * so the log remains usable.
 */
#include "game/flows/music_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/scripted_random.h"

namespace game::test {
namespace {

using testsupport::ScriptedRandom;

constexpr platform::PcKey kUp{0x48, true}, kEnter{0x1C, false};

// The music menus over the game's player, its tunes the build's files.
struct MusicMenuTest : ::testing::Test {
  GuiRig rig{std::filesystem::path(ZORVANT_GAME_DIR)};
  ScriptedRandom random;
  // Built from rig and random, so it has to be declared after them.
  MusicMenus music{rig.game.SB, rig.menus, rig.keys, random};

  void SetUp() override {
    rig.muzix.SoundToggle = SOff;
    rig.game.SB.InitSB(rig.dos.exitChain());
  }
  // The tunes read since the start, by file name.
  std::vector<std::string> tunesLoaded() {
    std::vector<std::string> tunes;
    for (const auto& call : rig.machine.musicLog()) {
      // "OpenElement " is 12 characters long and names such as ZM1.SQC are 7; a longer name would
      // be cut.
      if (call.call.starts_with("OpenElement ")) tunes.push_back(call.call.substr(12, 7));
    }
    return tunes;
  }
};

TEST_F(MusicMenuTest, PlayMusicPlaysTunes1To8From2To9AndElseOnlyStops) {
  for (int16_t n : {0, 1, 10, -3}) music.PlayMusic(n);
  EXPECT_TRUE(tunesLoaded().empty());
  // Tune n comes from file n - 1: 2 opens ZM1.SQC and 9 opens ZM8.SQC.
  for (int16_t n = 2; n <= 9; ++n) music.PlayMusic(n);
  EXPECT_EQ(tunesLoaded(), (std::vector<std::string>{"ZM1.SQC", "ZM2.SQC", "ZM3.SQC", "ZM4.SQC",
                                                     "ZM5.SQC", "ZM6.SQC", "ZM7.SQC", "ZM8.SQC"}));
}

TEST_F(MusicMenuTest, RandomIsSilenceOrOneOfTheFirstSevenTunes) {
  // Replaces the script inside the object the menus already use. A draw of 0 is silence, 1 is ZM1
  // and 7 is ZM7; with a range of 8, ZM8 cannot come up.
  random = ScriptedRandom{0, 1, 7};
  for (int i = 0; i < 3; ++i) {
    rig.machine.typeWhenWaiting(kUp);  // from NO MUSIC round to Random
    rig.machine.typeWhenWaiting(kEnter);
    music.ChooseMusic();
  }
  EXPECT_EQ(tunesLoaded(), (std::vector<std::string>{"ZM1.SQC", "ZM7.SQC"}));
  EXPECT_EQ(random.ranges, (std::vector<int>{8, 8, 8}));
}

TEST_F(MusicMenuTest, TheMenusDefaultsAreNoMusicAndNo) {
  rig.machine.typeWhenWaiting(kEnter);
  music.ChooseMusic();
  rig.machine.typeWhenWaiting(kEnter);
  music.ChooseMusicByLev(3);
  EXPECT_TRUE(tunesLoaded().empty());
}

TEST_F(MusicMenuTest, EachLevelHasItsTuneAndEveryEighthIsSilent) {
  // The tune is the level's remainder by 8: 9 gives 1, 23 gives 7, while 8 and 16 give 0, which is
  // silence.
  for (int32_t level : {1, 7, 8, 9, 16, 23}) {
    rig.machine.typeWhenWaiting(kUp);  // "Yes"
    rig.machine.typeWhenWaiting(kEnter);
    music.ChooseMusicByLev(level);
  }
  EXPECT_EQ(tunesLoaded(), (std::vector<std::string>{"ZM1.SQC", "ZM7.SQC", "ZM1.SQC", "ZM7.SQC"}));
}

}  // namespace
}  // namespace game::test
