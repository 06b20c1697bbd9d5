#include "game/sound/zsb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine/headless_machine.h"
#include "platform/worx/worx.h"
#include "tests/platform/music/midi_builder.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using platform::ToneChange;
using platform::test::TwoTrackTune;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two and a half seconds, without loop.
const std::vector<uint8_t> kMenuTune = TwoTrackTune::bytes();

// Half a second: one quarter note at 120 beats per minute.
const std::vector<uint8_t> kLevelTune = platform::test::smfFile(
    0, 96, {platform::test::Track().event(0, {0x90, 72, 100}).event(96, {0x80, 72, 0}).end()});

std::vector<std::string> DefaultVolumes() {
  std::vector<std::string> calls;
  for (int channel = 0; channel < 10; ++channel) {
    calls.push_back("SetChannelVolume " + std::to_string(channel) + " 100");
  }
  return calls;
}

std::vector<std::string> Concat(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// A player on a machine of its own, over a folder of tunes.
struct PlayerRig {
  explicit PlayerRig(const std::filesystem::path& folder) : dos(machine, folder) {}

  // The calls the kit received from entry `first` of its log on.
  std::vector<std::string> CallsFrom(size_t first) const {
    std::vector<std::string> calls;
    const auto& log = machine.musicLog();
    for (size_t i = first; i < log.size(); ++i) calls.push_back(log[i].call);
    return calls;
  }
  size_t LogSize() const { return machine.musicLog().size(); }

  platform::HeadlessMachine machine;
  platform::Dos dos;
  platform::Worx worx{machine, dos};
  SBCls SB{worx, machine};
};

class MusicPlayerTest : public ::testing::Test {
 protected:
  MusicPlayerTest() {
    Write("GMENU.SQC", kMenuTune);
    Write("ZM1.SQC", kLevelTune);
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::string> CallsFrom(size_t first) const { return rig.CallsFrom(first); }
  size_t LogSize() const { return rig.LogSize(); }
  uint64_t ToneCost() const { return machine.settings().toneChangeMicros; }

  // The menu tune loaded and playing on a started kit, a second in.
  void PlayMenuTune() {
    SB.InitSB(dos.exitChain());
    SB.Load("GMENU.SQC");
    SB.PlayMID();
    machine.delay(1000);
    ASSERT_TRUE(SB.Playing());
  }

  testsupport::TestDirectory dir;
  PlayerRig rig{dir};
  platform::HeadlessMachine& machine = rig.machine;
  platform::Dos& dos = rig.dos;
  SBCls& SB = rig.SB;
};

TEST_F(MusicPlayerTest, InitSBStartsTheKitAndTheExitChainClosesIt) {
  std::vector<std::string> seen;  // each procedure notes the kit's last call
  const auto note = [&] { seen.push_back(machine.musicLog().back().call); };
  dos.exitChain().add(note);
  SB.InitSB(dos.exitChain());
  EXPECT_TRUE(SB.UseSB);
  EXPECT_TRUE(SB.SBOn);
  EXPECT_FALSE(SB.Loaded);
  EXPECT_THAT(CallsFrom(0), ElementsAre("StartWorx"));

  SB.Load("GMENU.SQC");
  SB.PlayMID();
  dos.exitChain().add(note);
  dos.exitChain().run();
  EXPECT_THAT(seen, ElementsAre("PlayMIDBlock", "CloseWorx"))
      << "the kit closes in its place in the chain, and the chain goes on";
  EXPECT_FALSE(SB.Playing());
}

TEST_F(MusicPlayerTest, WithoutTheKitEveryOperationDoesNothing) {
  SB.Loop();
  SB.Load("GMENU.SQC");
  SB.Load("NOTHERE.SQC");
  SB.PlayMID();
  SB.Stop();
  SB.Continue();
  SB.DefaultVolume();
  SB.FreeMID();
  EXPECT_FALSE(SB.Loaded);
  EXPECT_FALSE(SB.Playing());
  EXPECT_FALSE(SB.MIDPlaying());
  EXPECT_THAT(machine.musicLog(), IsEmpty());
  EXPECT_THAT(machine.toneLog(), IsEmpty()) << "not even the beep of a missing file";
  EXPECT_EQ(machine.micros(), 0u);
}

TEST_F(MusicPlayerTest, LoadReadsTheFileAndSetsTheDefaultVolumesThenPlayMIDStartsIt) {
  SB.InitSB(dos.exitChain());
  machine.delay(100);
  SB.Load("GMENU.SQC");
  EXPECT_THAT(CallsFrom(1), ::testing::ElementsAreArray(Concat(
                                {"OpenElement GMENU.SQC " + std::to_string(kMenuTune.size())},
                                DefaultVolumes())));
  for (size_t i = 1; i < LogSize(); ++i) {
    EXPECT_EQ(machine.musicLog()[i].atMicros, 100'000u) << machine.musicLog()[i].call;
  }
  EXPECT_TRUE(SB.Loaded);
  ASSERT_TRUE(SB.MIDBuf);
  EXPECT_EQ(*SB.MIDBuf, kMenuTune);
  EXPECT_FALSE(SB.Playing()) << "loading does not start it";
  EXPECT_THAT(machine.toneLog(), IsEmpty());

  const size_t loaded = LogSize();
  SB.PlayMID();
  EXPECT_THAT(CallsFrom(loaded), ElementsAre("PlayMIDBlock"));
  EXPECT_TRUE(SB.Playing());
  EXPECT_TRUE(SB.MIDPlaying());
}

TEST_F(MusicPlayerTest, LoadingAnotherTuneStopsTheOldOneAndGivesBackItsMemory) {
  struct Case {
    std::string name;
    bool stoppedFirst;
    std::vector<std::string> stops;  // before the new file is read
  };
  const std::vector<Case> cases = {
      {"while it plays", false, {"StopSequence", "StopSequence"}},
      {"after a stop", true, {"StopSequence"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig r{dir};
    SBCls& player = r.SB;
    player.InitSB(r.dos.exitChain());
    player.Load("GMENU.SQC");
    player.PlayMID();
    r.machine.delay(1000);
    if (c.stoppedFirst) player.Stop();
    const std::weak_ptr<const std::vector<uint8_t>> old = player.MIDBuf;
    const size_t before = r.LogSize();

    player.Load("ZM1.SQC");
    EXPECT_THAT(r.CallsFrom(before),
                ::testing::ElementsAreArray(Concat(
                    Concat(c.stops, {"OpenElement ZM1.SQC " + std::to_string(kLevelTune.size())}),
                    DefaultVolumes())));
    EXPECT_TRUE(old.expired());
    EXPECT_FALSE(player.Playing());

    player.PlayMID();
    r.machine.delay(450);
    EXPECT_TRUE(player.Playing());
    r.machine.delay(100);
    EXPECT_FALSE(player.Playing()) << "the new tune, half a second long, played";
  }
}

TEST_F(MusicPlayerTest, AMissingFileBeepsAndLeavesThePlayerEmpty) {
  PlayMenuTune();
  const uint64_t t = machine.micros();
  const size_t before = LogSize();
  SB.Load("ZM9.SQC");
  EXPECT_THAT(CallsFrom(before),
              ::testing::ElementsAreArray(Concat(
                  {"StopSequence", "StopSequence", "OpenElement ZM9.SQC -1"}, DefaultVolumes())));
  const uint64_t c = ToneCost();
  EXPECT_THAT(machine.toneLog(), ElementsAre(ToneChange{t, 1200}, ToneChange{t + c + 800'000, 0}));
  EXPECT_EQ(machine.musicLog()[before + 2].atMicros, t) << "the file is looked for first";
  EXPECT_EQ(machine.musicLog()[before + 3].atMicros, t + 2 * c + 800'000)
      << "the volumes after the beep";
  EXPECT_FALSE(SB.Loaded);
  EXPECT_FALSE(SB.MIDBuf);

  const size_t empty = LogSize();
  SB.PlayMID();
  SB.Continue();
  SB.Stop();
  SB.FreeMID();
  EXPECT_THAT(CallsFrom(empty), IsEmpty()) << "silence: an empty player sends nothing";
  EXPECT_FALSE(SB.Playing());
  EXPECT_EQ(machine.toneLog().size(), 2u);
}

TEST_F(MusicPlayerTest, ContinueResumesWhereStopLeftTheTune) {
  SB.InitSB(dos.exitChain());
  SB.Load("GMENU.SQC");
  const uint64_t start = machine.micros();
  const size_t before = LogSize();
  SB.PlayMID();
  machine.delay(2000);
  SB.Stop();
  EXPECT_FALSE(SB.Playing());
  machine.delay(10'000);
  EXPECT_FALSE(SB.Playing()) << "stopped, the tune does not run on";
  SB.Continue();
  machine.delay(450);
  EXPECT_TRUE(SB.Playing());
  machine.delay(100);
  EXPECT_FALSE(SB.Playing()) << "its last half second played, not the whole tune again";

  const auto& log = machine.musicLog();
  ASSERT_EQ(log.size(), before + 3);
  EXPECT_EQ(log[before], (platform::HeadlessMachine::MusicCall{start, "PlayMIDBlock"}));
  EXPECT_EQ(log[before + 1],
            (platform::HeadlessMachine::MusicCall{start + 2'000'000, "StopSequence"}));
  EXPECT_EQ(log[before + 2],
            (platform::HeadlessMachine::MusicCall{start + 12'000'000, "ContinueSequence"}));
}

TEST_F(MusicPlayerTest, LoopSetBeforeOrAfterLoadRestartsTheTune) {
  const std::vector<std::pair<std::string, std::function<void(SBCls&)>>> orders = {
      {"before",
       [](SBCls& sb) {
         sb.Loop();
         sb.Load("GMENU.SQC");
       }},
      {"after",
       [](SBCls& sb) {
         sb.Load("GMENU.SQC");
         sb.Loop();
       }},
  };
  for (const auto& [name, prepare] : orders) {
    SCOPED_TRACE(name);
    PlayerRig r{dir};
    r.SB.InitSB(r.dos.exitChain());
    prepare(r.SB);
    r.SB.PlayMID();
    r.machine.delay(10'000);
    EXPECT_TRUE(r.SB.Playing()) << "four times round";
    const auto& log = r.machine.musicLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& call) { return call.call == "SetLoopMode 1"; }),
              1);
  }
}

TEST_F(MusicPlayerTest, WithMusicSwitchedOffNothingStartsToPlay) {
  SB.InitSB(dos.exitChain());
  SB.SBOn = false;
  SB.Load("GMENU.SQC");
  EXPECT_TRUE(SB.Loaded) << "loading still works";
  const size_t loaded = LogSize();
  SB.PlayMID();
  EXPECT_FALSE(SB.Playing());

  SB.SBOn = true;
  SB.PlayMID();
  machine.delay(500);
  SB.SBOn = false;
  SB.Stop();
  SB.Continue();
  EXPECT_FALSE(SB.Playing());
  EXPECT_THAT(CallsFrom(loaded), ElementsAre("PlayMIDBlock", "StopSequence")) << "and so does Stop";
}

TEST_F(MusicPlayerTest, FreeMIDStopsAndEmptiesThePlayer) {
  PlayMenuTune();
  const std::weak_ptr<const std::vector<uint8_t>> block = SB.MIDBuf;
  const size_t before = LogSize();
  SB.FreeMID();
  EXPECT_THAT(CallsFrom(before), ElementsAre("StopSequence"));
  EXPECT_FALSE(SB.Loaded);
  EXPECT_TRUE(block.expired());
  SB.FreeMID();
  SB.PlayMID();
  EXPECT_THAT(CallsFrom(before), ElementsAre("StopSequence"));
  EXPECT_FALSE(SB.Playing());
}

}  // namespace
}  // namespace game
