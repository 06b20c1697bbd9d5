#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "tests/support/recording_machine.h"

// Small title program files whose pictures tell themselves apart, and a run
// of the title program on a recording headless machine.
namespace intro_test {

// The title picture: colour 1 on the left half, 2 on the right, in the
// colours kTitleColour1 and kTitleColour2; every other colour black.
inline constexpr platform::Rgb6 kTitleColour1{63, 32, 1};
inline constexpr platform::Rgb6 kTitleColour2{10, 0, 5};
// The first animation: an FLI of 16x10 frames filled with the colours 11, 12
// and 13, 5/70 s each; the main one an FLC of frames filled with 21 to 24,
// 40 ms each.
inline constexpr uint64_t kFirstFrameMicros = 5 * 1'000'000 / 70;
inline constexpr int kFirstFrames = 3;
inline constexpr uint8_t kFirstColour = 11;
inline constexpr uint64_t kMainFrameMicros = 40'000;
inline constexpr int kMainFrames = 4;
inline constexpr uint8_t kMainColour = 21;
// The publisher's picture: the whole screen in colour 5, green.
inline constexpr uint8_t kPublisherColour = 5;
inline constexpr platform::Rgb6 kPublisherGreen{0, 63, 0};

std::vector<uint8_t> titlePictureFile();
std::vector<uint8_t> firstAnimationFile();
std::vector<uint8_t> mainAnimationFile();
std::vector<uint8_t> publisherPictureFile();
// All four under the title program's names.
void writeSampleFiles(const std::filesystem::path& folder);

// The title program run in `folder` on a machine that keeps what it shows.
// Its polls cost no time, so every wait of the sequence ends where it is due
// and each time of the run can be worked out exactly.
struct IntroRun {
  explicit IntroRun(const std::filesystem::path& folder);
  // Runs the sequence; its exit code.
  int run();

  static platform::MachineSettings settings();

  testsupport::RecordingMachine machine{settings()};
  platform::Dos dos;
  std::ostringstream output;  // the program's standard output
  platform::TextConsole console{machine, output};
};

}  // namespace intro_test
