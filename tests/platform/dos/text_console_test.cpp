#include "platform/dos/text_console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/machine/headless_machine.h"
#include "tests/support/pc_keys.h"

namespace platform {
namespace {

std::string rowText(const VideoMemory& video, int row) {
  std::string s;
  for (int x = 0; x < VideoMemory::kTextColumns; ++x) {
    s += static_cast<char>(
        video.textCells()[static_cast<size_t>(row * VideoMemory::kTextColumns + x)].character);
  }
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(TextConsole, WritesToTheScreenAndMirrorsWholeLines) {
  HeadlessMachine machine;
  std::ostringstream out;
  TextConsole console(machine, out);
  console.enterTextMode();
  console.textColor(14);
  console.writeLn("Sorry, you cannot run the program in this system.");
  console.write("Press <ESC> to continue . . .");
  EXPECT_EQ(rowText(machine.video(), 0), "Sorry, you cannot run the program in this system.");
  EXPECT_EQ(rowText(machine.video(), 1), "Press <ESC> to continue . . .");
  EXPECT_EQ(machine.video().textCells()[0].attribute, 0x0E);
  EXPECT_EQ(out.str(), "Sorry, you cannot run the program in this system.\n");

  // The unfinished line reaches the mirror once the program waits for a key.
  machine.typeTextWhenWaiting("\x1b");
  EXPECT_EQ(console.readKey(), '\x1b');
  EXPECT_EQ(out.str(),
            "Sorry, you cannot run the program in this system.\nPress <ESC> to continue . . .");
}

TEST(TextConsole, WindowClearsAndScrollsOnlyItself) {
  HeadlessMachine machine;
  std::ostringstream out;
  TextConsole console(machine, out);
  console.writeLn("outside");
  console.window(1, 10, 80, 11);
  console.clrScr();
  console.writeLn("one");
  console.writeLn("two");
  console.writeLn("three");
  EXPECT_EQ(rowText(machine.video(), 0), "outside");
  EXPECT_EQ(rowText(machine.video(), 9), "three");
  EXPECT_EQ(rowText(machine.video(), 10), "");
  EXPECT_EQ(console.whereY(), 2);
  console.window(0, 1, 90, 25);  // refused
  EXPECT_EQ(console.whereY(), 2);
}

TEST(TextConsole, BellSoundsTheSpeaker) {
  HeadlessMachine machine;
  std::ostringstream out;
  TextConsole console(machine, out);
  console.writeLn("\a");
  ASSERT_EQ(machine.toneLog().size(), 2u);
  EXPECT_GT(machine.toneLog()[0].hertz, 0u);
  EXPECT_EQ(machine.toneLog()[1].hertz, 0u);
  EXPECT_GT(machine.toneLog()[1].atMicros, machine.toneLog()[0].atMicros);
  EXPECT_EQ(out.str(), "\a\n");
}

TEST(TextConsole, ReadKeySplitsExtendedKeysAndReadLnEdits) {
  HeadlessMachine machine;
  std::ostringstream out;
  TextConsole console(machine, out);
  machine.typeWhenWaiting(testsupport::keys::F1);
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 0x3B);
  machine.typeTextWhenWaiting("abx\b\r");
  EXPECT_EQ(console.readLn(), "ab");
  EXPECT_EQ(rowText(machine.video(), 0), "ab");
}

}  // namespace
}  // namespace platform
