/*
 * Checks how the DOS-style parameters are read and how the program's start ends when something it
 * needs is not there. The start tests queue keys or switch on a fault of the simulated machine
 * first, then run the program and compare exit code, printed text and video mode. Keys and faults
 * have to be set before the run, which returns only when the program has ended or was stopped.
 * Failures end with code 1, and the video mode shows whether graphics were left again.
 */
#include "game/flows/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/video.h"
#include "tests/game/shell/shell_rig.h"

namespace game::test {
namespace {

using platform::Faults;

// --- The command line

TEST(ReadSwitches, OnlyTheTwoLettersAfterASlashCount) {
  // Every case needs at least one parameter, because the failure messages quote the first.
  struct Case {
    std::vector<std::string> parameters;
    bool vga, skipTitle;
    OnOffType sound;
  };
  // The slash must come first, so V/T sets nothing. In /stv only s and t are read and the v is
  // ignored, while /SV sets both. Case does not matter, and sound stays on unless an S turns it
  // off.
  const Case cases[] = {
      {{"/"}, false, false, SOn},         {{"/X"}, false, false, SOn},
      {{"ZORVANT"}, false, false, SOn},   {{"/stv"}, false, true, SOff},
      {{"/S", "/V"}, true, false, SOff},  {{"/SV"}, true, false, SOff},
      {{"PLAY", "/t"}, false, true, SOn}, {{"V/T"}, false, false, SOn},
  };
  for (const Case& c : cases) {
    const CommandLine line = ReadSwitches(c.parameters);
    EXPECT_EQ(line.VGAMODE, c.vga) << c.parameters[0];
    EXPECT_EQ(line.SkipTitle, c.skipTitle) << c.parameters[0];
    EXPECT_EQ(line.SoundToggle, c.sound) << c.parameters[0];
  }
}

TEST(ReadSwitches, AParameterIsCutTo79Characters) {
  // The switch letters sit at the start, so the cut never loses them.
  EXPECT_TRUE(ReadSwitches(std::vector<std::string>{"/V" + std::string(200, 'x')}).VGAMODE);
}

// --- The failures of the start

struct StartUpTest : ::testing::Test {
  ShellRig rig;
};

TEST_F(StartUpTest, WithoutAParameterTheInstallationIsWrongAndAKeyEndsIt) {
  // Queued before the run. The check for pending keys further down proves that the program really
  // took it.
  rig.type({keys::Enter});
  EXPECT_EQ(rig.run({}), 1);
  EXPECT_EQ(rig.text(),
            "\n\n  Zorvant II Gold is installed incorrectly!\n\n"
            "  Try running ZORVANT.BAT instead to correct this problem.\n\a\n"
            "  Press any key . . . \n");
  EXPECT_FALSE(rig.machine.typedKeysPending()) << "the key was awaited";
  EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Text80x25);
}

TEST_F(StartUpTest, AMissingDataFileIsToldBeforeGraphicsOpen) {
  std::filesystem::remove(rig.directory.path() / "ROBOT.ZIM");
  rig.type({keys::Enter});
  EXPECT_EQ(rig.run(), 1);
  EXPECT_NE(rig.text().find("One or more files missing!"), std::string::npos);
  // Still text mode: the missing file is reported before graphics mode is entered.
  EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Text80x25);
}

TEST_F(StartUpTest, RefusedRegistrationsAbortWithTheLibrarysText) {
  struct Case {
    // A pointer to a member, so that one loop can switch on a different fault of the machine in
    // each case.
    bool Faults::*fault;
    const char* line;
  };
  for (const Case c :
       {Case{&Faults::driverRegistrationRefused, "EGA/VGA: Invalid device driver file"},
        Case{&Faults::smallFontRefused, "Small: Invalid font file"},
        Case{&Faults::triplexFontRefused, "Triplex: Invalid font file"}}) {
    // Each case gets its own rig, so a fault set for one does not remain for the next.
    ShellRig one;
    one.machine.faults().*(c.fault) = true;
    EXPECT_EQ(one.run(), 1) << c.line;
    EXPECT_EQ(one.text(), std::string(c.line) + "\n");
  }
}

TEST_F(StartUpTest, WithoutAnEgaOrVgaCardItBeepsUntilEscape) {
  rig.machine.faults().noEgaOrVga = true;
  constexpr uint64_t kEscapeAt = 3'000'000;
  // Other keys do not end it.
  rig.machine.pressKey(1'000'000, keys::Enter);
  // Both keys are timed on the machine's clock: Enter after 1 second, which must change nothing,
  // and Escape after 3 seconds.
  rig.machine.pressKey(kEscapeAt, keys::Escape);
  EXPECT_EQ(rig.run(), 1);
  EXPECT_EQ(rig.text(),
            "\n\nSorry, you cannot run the program in this system.\n"
            "This program requires EGA or VGA high resolution mode.\n"
            "Press <ESC> to continue . . .\n");
  const auto& tones = rig.machine.toneLog();
  ASSERT_FALSE(tones.empty());
  // An entry of 0 hertz means the speaker was switched off.
  EXPECT_EQ(tones.back().hertz, 0u) << "the speaker is off at the end";
  EXPECT_GE(tones.back().atMicros, kEscapeAt) << "it beeps until Escape";
  int beepsAfterEnter = 0;
  // Counts tones from a tenth of a second after Enter, so that many of them prove the beeping went
  // on past that key.
  for (const auto& t : tones) beepsAfterEnter += t.atMicros > 1'100'000 && t.hertz != 0;
  EXPECT_GT(beepsAfterEnter, 100);
}

TEST_F(StartUpTest, AFailedGraphicsOpenWaitsForEnter) {
  rig.machine.faults().initGraphFails = true;
  // The x is echoed but does not end the wait. Only the Enter after it does, so the expected text
  // closes with x and a line end.
  rig.typeText("x\r");
  EXPECT_EQ(rig.run(), 1);
  EXPECT_EQ(rig.text(), "Graphics init error: Device driver file not found\nPress Enter\nx\n");
}

TEST_F(StartUpTest, ARefusedDisplayTypeClosesGraphics) {
  rig.machine.faults().displayTypeRefused = true;
  EXPECT_EQ(rig.run(), 1);
  EXPECT_EQ(rig.text(), " SetDisplay() error.\n");
  EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Text80x25);
}

TEST_F(StartUpTest, TheSwitchesReachTheGame) {
  // A start that succeeds would go on into the game, so the run is cut off at the first wait and
  // returns kStoppedByTest instead of an exit code.
  rig.stopAtNextWait();
  EXPECT_EQ(rig.run({"PLAY", "/S", "/TV"}), kStoppedByTest);
  EXPECT_EQ(rig.machine.video().mode(), platform::VideoMode::Vga640x480);
  EXPECT_EQ(rig.game.muzix.SoundToggle, SOff);
  EXPECT_EQ(rig.text(), "") << "no title program ran";
}

}  // namespace
}  // namespace game::test
