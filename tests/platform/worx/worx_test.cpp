#include "platform/worx/worx.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/dos/dos.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

// A format-0 file: one quarter note at 120 bpm (0.5 s) on channel 0.
std::vector<uint8_t> oneNoteSong() {
  return {'M',  'T',  'h', 'd', 0,    0,    0,    6,  0, 0,    0,    1,    0x01,
          0xE0,                                        // format 0, 480 ticks a beat
          'M',  'T',  'r', 'k', 0,    0,    0,    13,  //
          0x00, 0x90, 60,  100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
}

class WorxTest : public ::testing::Test {
 protected:
  WorxTest() {
    const auto song = oneNoteSong();
    std::ofstream(dir_.path() / "ZM1.SQC", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()),
               static_cast<std::streamsize>(song.size()));
  }
  testsupport::TestDirectory dir_;
  HeadlessMachine machine_;
  Dos dos_{machine_, dir_};
  Worx worx_{machine_, dos_};
};

TEST_F(WorxTest, WithoutTheKitNothingHappens) {
  EXPECT_EQ(worx_.OpenElement("ZM1.SQC"), -1);
  EXPECT_EQ(worx_.SequencePlaying(), 0);
  EXPECT_TRUE(machine_.musicLog().empty());
}

TEST_F(WorxTest, LoadsPlaysStopsContinuesAndEnds) {
  worx_.StartWorx();
  EXPECT_EQ(worx_.OpenElement("zm1.sqc"), static_cast<int32_t>(oneNoteSong().size()));
  EXPECT_FALSE(worx_.GetSequence("ZM9.SQC"));
  const SequenceBlock song = worx_.GetSequence("ZM1.SQC");
  ASSERT_TRUE(song);
  EXPECT_EQ(*song, oneNoteSong());

  worx_.PlayMIDBlock(song);
  EXPECT_EQ(worx_.SequencePlaying(), 1);
  machine_.delay(200);
  worx_.StopSequence();
  machine_.delay(5000);
  EXPECT_EQ(worx_.SequencePlaying(), 0);
  worx_.ContinueSequence();
  machine_.delay(200);
  EXPECT_EQ(worx_.SequencePlaying(), 1) << "continues where it stopped";
  machine_.delay(400);
  EXPECT_EQ(worx_.SequencePlaying(), 0) << "the song ended without loop mode";

  std::vector<std::string> calls;
  for (const auto& c : machine_.musicLog()) calls.push_back(c.call);
  EXPECT_EQ(calls, (std::vector<std::string>{"StartWorx", "OpenElement zm1.sqc 35",
                                             "OpenElement ZM9.SQC -1", "OpenElement ZM1.SQC 35",
                                             "PlayMIDBlock", "StopSequence", "ContinueSequence"}));
}

TEST_F(WorxTest, LoopModeRestartsAndDamagedDataIsSilence) {
  worx_.StartWorx();
  worx_.SetLoopMode(1);
  worx_.PlayMIDBlock(worx_.GetSequence("ZM1.SQC"));
  machine_.delay(3000);
  EXPECT_EQ(worx_.SequencePlaying(), 1);
  auto damaged = std::make_shared<std::vector<uint8_t>>(oneNoteSong());
  damaged->resize(10);
  worx_.PlayMIDBlock(damaged);
  EXPECT_EQ(worx_.SequencePlaying(), 0);
  EXPECT_EQ(machine_.musicLog().back().call, "PlayMIDBlock refused");
}

TEST_F(WorxTest, CountdownRunsInMachineTime) {
  worx_.StartWorx();
  worx_.SetRealTime(250);
  const uint64_t start = machine_.micros();
  while (!worx_.TimerDone()) {
  }
  EXPECT_GE(machine_.micros() - start, 250'000u);
  EXPECT_LT(machine_.micros() - start, 251'000u);
}

}  // namespace
}  // namespace platform
