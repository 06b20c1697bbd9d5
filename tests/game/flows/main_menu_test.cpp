/*
 * Runs the whole game on a simulated machine and checks the main menu's highlight, mouse, sound
 * item, tune and exit. A test first hands atMenu a callback and then calls run. At the menu's
 * first wait the callback queues input and registers probes for later waits, numbered from there.
 * Probes mostly store what they see in locals of the test body, captured by reference and judged
 * once run has returned. Runs cut short by a test come back with kStoppedByTest, so the program
 * ending by itself is noticed; the exit test alone expects code 0.
 */
#include "game/flows/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/info_screens.h"
#include "platform/machine/program_exit.h"
#include "platform/machine/video.h"
#include "tests/game/shell/shell_rig.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::test {
namespace {

using Kind = platform::ScriptedInput::Kind;

// The menu window's client area starts at (216, 106); item k's strip is 17
// pixels high from y = 17(k - 1) + 2 inside it.
constexpr int kClientX = 216, kClientY = 106;
// The 8 falls inside the strip, which covers offsets 2 to 18 from 17(k - 1): item 1 is probed at y
// = 114 and item 7 at y = 216.
int ItemY(int k) {
  return kClientY + 17 * (k - 1) + 8;
}
// Inside the strip, left of every text: the window's colour 3, or 2 under
// the highlight's exclusive-or fill of colour 1.
constexpr int kStripX = kClientX + 10;
// 3 ^ 1 = 2, so one pixel per strip tells the two states apart. Another colour there means that
// something else covers the menu.
constexpr uint8_t kPlain = 3, kHighlighted = 2;

struct MainMenuTest : ::testing::Test {
  ShellRig rig;

  // The items shown highlighted.
  std::vector<int> highlighted() {
    // Reads the picture, not the menu's state, so a missing bar gives an empty list and a bar left
    // behind gives a longer one. A pixel of neither colour fails the test, so call this while the
    // menu is uncovered.
    std::vector<int> items;
    for (int k = 1; k <= kMenuItems; ++k) {
      const uint8_t colour = rig.pixel(kStripX, ItemY(k));
      if (colour == kHighlighted) items.push_back(k);
      EXPECT_TRUE(colour == kHighlighted || colour == kPlain) << "item " << k;
    }
    return items;
  }
  // At each of the next waits: the item the menu holds and the one shown.
  void recordBars(int waits, std::vector<int>& bars) {
    // The probes run later, inside run, and keep a reference to bars, which therefore has to
    // outlive the run.
    for (int n = 1; n <= waits; ++n) {
      rig.atWait(n, [this, &bars] {
        bars.push_back(rig.s.GlbBar);
        EXPECT_EQ(highlighted(), std::vector<int>{rig.s.GlbBar});
      });
    }
  }
  void moveMouse(uint64_t atMicros, int x, int y) {
    rig.machine.schedule({.atMicros = atMicros, .kind = Kind::MouseMove, .x = x, .y = y});
  }
  std::vector<uint8_t> screen() {
    const auto page = rig.machine.video().page(0);
    return {page.begin(), page.end()};
  }
  // The text of item 6 as the menu writes it while it is highlighted.
  bool showsSoundText(std::string_view text) {
    // Characters are 8 pixels wide, so 4 per character centres the text on x = 93 of the client
    // area: the 12 characters of the OFF text start at 309 - 48 = 261, the 11 of the On text at
    // 265. Both colours are xored with 1 because the highlight lies over them.
    const int x = kClientX + 93 - 4 * static_cast<int>(text.size());
    return TextMismatches(screen(), x, kClientY + 17 * 5 + 5, text, 15 ^ 1, 3 ^ 1) == 0;
  }
};

// Each test starts at the menu's first wait for the player.

TEST_F(MainMenuTest, TheArrowsMoveTheHighlightRoundAndOtherKeysDoNothing) {
  std::vector<int> bars;
  rig.atMenu([&] {
    bars.push_back(rig.s.GlbBar);
    rig.type({keys::Up, keys::Up, keys::Up, keys::Up, keys::Down});
    rig.typeText("a");
    rig.type({keys::Left});
    // Seven keys give seven waits after the opening one. Up takes 4 to 3, 2 and 1 and wraps to 7,
    // Down wraps back to 1, and the letter and Left leave it there.
    recordBars(7, bars);
    rig.stopAtWait(7);
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(bars, (std::vector<int>{4, 3, 2, 1, 7, 1, 1, 1}));
}

TEST_F(MainMenuTest, TheHighlightClicksOnlyWhenItMovesToAnotherItem) {
  std::vector<size_t> tones;
  rig.atMenu([&] {
    // The log's size before the first key is the baseline. Each later size is compared with the
    // one before it, so the number of tones in a click does not matter.
    tones.push_back(rig.machine.toneLog().size());
    rig.type({keys::Left, keys::Up, keys::Down});  // none, then to item 3 and back to 4
    for (int n = 1; n <= 3; ++n) {
      rig.atWait(n, [&] { tones.push_back(rig.machine.toneLog().size()); });
    }
    rig.stopAtWait(3);
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  ASSERT_EQ(tones.size(), 4u);
  EXPECT_EQ(tones[1], tones[0]) << "Left leaves the highlight where it was";
  EXPECT_GT(tones[2], tones[1]);
  EXPECT_GT(tones[3], tones[2]) << "back to item 4 clicks: item 3 clicked last";
}

TEST_F(MainMenuTest, TheMouseMovesTheHighlightOneItemPerMotionAndNeverRoundTheEnds) {
  std::vector<int> bars;
  std::vector<int> pointerX;
  rig.atMenu([&] {
    const uint64_t t = rig.machine.micros();
    // Each motion from item 4 far up (once sideways too), past the top, then
    // far down.
    const int ys[] = {110, 111, 112, 100, 300};
    // Heights 110 to 112 all lie in item 1's strip (108 to 124), yet it takes three motions to get
    // from 4 to 1. 100 is above the strips and leaves item 1 lit; 300 is below item 7 but moves
    // the bar just to 2.
    for (int i = 0; i < 5; ++i) {
      moveMouse(t + 100'000 * (i + 1), i == 2 ? 420 : 300, ys[i]);
      // Samples halfway between two motions, when the menu has had 50 ms to act. The last one
      // falls at 550 ms, before the stop at 700 ms.
      rig.machine.at(t + 100'000 * (i + 1) + 50'000, [&] {
        bars.push_back(rig.s.GlbBar);
        pointerX.push_back(rig.machine.mouseStatus().x);
      });
    }
    rig.machine.at(t + 700'000, [] { throw platform::ProgramExit{kStoppedByTest}; });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(bars, (std::vector<int>{3, 2, 1, 1, 2}));
  EXPECT_EQ(pointerX, (std::vector<int>{300, 300, 300, 300, 300})) << "kept on the items' column";
}

TEST_F(MainMenuTest, EnterOrAButtonChoosesALetterDoesNot) {
  bool stillInMenu = false, aboutShown = false;
  rig.atMenu([&] {
    rig.type({keys::Up, keys::Up, keys::Up});
    rig.typeText("x");
    // Three Ups reach item 1 and the letter is the fourth key, so at wait 4 it has been handled.
    rig.atWait(4, [&] {
      stillInMenu = highlighted() == std::vector<int>{1};
      const uint64_t t = rig.machine.micros();
      rig.machine.schedule({.atMicros = t + 1000, .kind = Kind::MouseDown, .button = 0});
      rig.machine.schedule({.atMicros = t + 60'000, .kind = Kind::MouseUp, .button = 0});
    });
    rig.atWait(5, [&] {
      // The about box covers the menu.
      const uint8_t colour = rig.pixel(kStripX, ItemY(1));
      aboutShown = colour != kHighlighted && colour != kPlain;
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(stillInMenu);
  EXPECT_TRUE(aboutShown);
}

TEST_F(MainMenuTest, TheSoundItemSwitchesTheSoundAndOnlyStopsTheMusic) {
  bool offShown = false, onShown = false;
  int stopsWhileOff = 0, playsAfterOn = 0;
  rig.atMenu([&] {
    // Both counters first hold the calls logged so far and later become a difference, so earlier
    // calls do not count.
    stopsWhileOff = rig.musicCalls("StopSequence");
    rig.type({keys::Down, keys::Down, keys::Enter});
    rig.atWait(3, [&] {
      offShown = showsSoundText("Sound: OFF \x11");
      EXPECT_EQ(rig.game.muzix.SoundToggle, SOff);
      stopsWhileOff = rig.musicCalls("StopSequence") - stopsWhileOff;
      playsAfterOn = rig.musicCalls("PlayMIDBlock");
      rig.type({keys::Enter});
    });
    rig.atWait(4, [&] {
      onShown = showsSoundText("Sound: On \x11");
      EXPECT_EQ(rig.game.muzix.SoundToggle, SOn);
      playsAfterOn = rig.musicCalls("PlayMIDBlock") - playsAfterOn;
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(offShown);
  EXPECT_TRUE(onShown);
  EXPECT_GT(stopsWhileOff, 0) << "the menu keeps the tune stopped while sound is off";
  EXPECT_EQ(playsAfterOn, 0) << "sound on does not restart the tune";
}

TEST_F(MainMenuTest, WithTheSoundSwitchedOffTheMenuTuneIsStoppedFromTheStart) {
  rig.atMenu([&] { rig.stopAtWait(1); });
  EXPECT_EQ(rig.run({"PLAY", "/T", "/S"}), kStoppedByTest);
  EXPECT_EQ(rig.musicCalls("PlayMIDBlock"), 1);
  EXPECT_GT(rig.musicCalls("StopSequence"), 0);
}

TEST_F(MainMenuTest, TheMenuTuneStartsAgainAfterAGameItemOnly) {
  int loadsAfterContinue = 0;
  rig.atMenu([&] {
    // Continue, cancelled at the name; then About, closed at once.
    rig.type({keys::Enter, keys::Down, keys::Down, keys::Enter});
    // The tune's first load is the menu's opening, the second follows Continue. Three Ups reach
    // About, one Enter opens it and one closes it, which makes nine keys in all and the stop at
    // wait 9.
    rig.atWait(4, [&] {
      loadsAfterContinue = rig.musicCalls("OpenElement GMENU.SQC");
      rig.type({keys::Up, keys::Up, keys::Up, keys::Enter, keys::Enter});
    });
    rig.stopAtWait(9);
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(loadsAfterContinue, 2);
  EXPECT_EQ(rig.musicCalls("OpenElement GMENU.SQC"), 2);
  EXPECT_EQ(rig.musicCalls("SetLoopMode 1"), 1) << "set once, before the first tune";
}

TEST_F(MainMenuTest, ExitAsksAndQuitsWithCodeZeroClosingTheSequencer) {
  std::vector<uint8_t> menuShown, afterNo;
  bool closingBoxShown = false;
  rig.atMenu([&] {
    rig.type({keys::Down, keys::Down, keys::Down});
    rig.atWait(3, [&] {
      menuShown = screen();
      // The question opens on Yes, so No needs the Down; the later pair of Enters answers Yes.
      rig.type({keys::Enter, keys::Down, keys::Enter});  // "Quit?" No
    });
    rig.atWait(6, [&] {
      afterNo = screen();
      rig.type({keys::Enter, keys::Enter});  // "Quit?" Yes
    });
    rig.atWait(8, [&] {
      closingBoxShown =
          TextMismatches(screen(), 174, 141, "Visit Ombrelune Softworks for more:", 14, 0) == 0 &&
          TextMismatches(screen(), 230, 158, PublisherWebAddress, 14, 0) == 0;
      rig.typeText(" ");
    });
  });
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(afterNo, menuShown) << "No leaves the screen as it was";
  EXPECT_TRUE(closingBoxShown);
  EXPECT_EQ(rig.musicCalls("CloseWorx"), 1);
  EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Text80x25);
}

TEST_F(MainMenuTest, TheTitleProgramRunsOnTheGamesOwnMachineFirst) {
  bool titleShown = false;
  // Looks again every 100 ms and keeps a hit once made, since the title's video mode is gone when
  // the menu first waits. It stands outside the callback because it refers to itself and must last
  // for the whole run.
  std::function<void()> look = [&] {
    const auto mode = rig.machine.video().mode();
    titleShown |=
        mode == platform::VideoMode::Mcga320x200 || mode == platform::VideoMode::ModeX320x200;
    rig.after(100'000, look);
  };
  rig.after(0, look);
  rig.atMenu([&] {
    EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Ega640x350);
    EXPECT_EQ(rig.musicCalls("PlayMIDBlock"), 1) << "the menu tune follows the title";
    throw platform::ProgramExit{kStoppedByTest};
  });
  EXPECT_EQ(rig.run({"PLAY"}), kStoppedByTest);
  EXPECT_TRUE(titleShown);
}

}  // namespace
}  // namespace game::test
