// The level start as the player sees and hears it: where the robot shows
// which pose and from when, where the lines of the announcement appear, and
// the speaker's tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/features/control_robot.h"
#include "game/features/robot.h"
#include "tests/game/play/panel_rig.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

constexpr uint64_t kLookMicros = 1'000;  // between two looks at the robot
constexpr uint64_t kSlackMicros = 500;   // either way, for the machine's charged work

// A pose at a place, from the first look that showed it.
struct Sighting {
  uint8_t pose;
  int16_t x, y;
  uint64_t fromMicros;
};

std::string describe(const Sighting& s) {
  return "pose " + std::to_string(s.pose) + " at " + std::to_string(s.x) + "," +
         std::to_string(s.y) + " from " + std::to_string(s.fromMicros);
}

// A wait of the robot: clock ticks (to a tick of the BIOS count) or
// milliseconds from where it starts.
struct Wait {
  uint16_t ticks = 0;
  uint32_t millis = 0;
};
constexpr Wait Ticks(uint16_t n) {
  return {.ticks = n};
}
constexpr Wait Millis(uint32_t n) {
  return {.millis = n};
}
constexpr Wait kZap = Millis(8 * 6);  // four pairs of tones, 6 ms each

uint64_t after(uint64_t micros, Wait wait) {
  if (wait.ticks == 0) return micros + uint64_t{wait.millis} * 1000;
  const auto tick = static_cast<uint32_t>(micros * 1'193'182 / (65'536ull * 1'000'000));
  return platform::Machine::microsOfTick(tick + wait.ticks);
}

// The sightings that a sequence of poses and waits gives.
class Script {
 public:
  explicit Script(uint64_t start) : now_(start) {}

  Script& show(uint8_t pose, int16_t x, int16_t y, std::initializer_list<Wait> waits = {}) {
    seen.push_back({pose, x, y, now_});
    pass(waits);
    return *this;
  }
  // Time in which nothing of the robot is at its place.
  Script& pass(std::initializer_list<Wait> waits) {
    for (const Wait& w : waits) now_ = after(now_, w);
    return *this;
  }
  // Flies `steps` up from (x, y): 4 pixels and 5 ms a step, 5 ms more with the
  // robot already a step higher than its picture, then standing for 2 ticks.
  Script& fly(int16_t x, int16_t& y, int steps) {
    for (int i = 0; i < steps; ++i, y = static_cast<int16_t>(y - 4)) {
      show(RFly, x, y, {Millis(5)});
    }
    pass({Millis(5)});
    return show(RNor, x, y, {Ticks(2)});
  }
  // Pointing, already turned left for `beforeTurn`: 5 ticks more, fires for 5 ticks and charges
  // (silently for 7 ticks), three flashes of the beam (6 ms each without sound) and 28 squares
  // grown (3 ms each) and removed (4 ms each), then stands.
  Script& point(int16_t x, int16_t y, std::initializer_list<Wait> beforeTurn) {
    show(RLF, x, y, beforeTurn).pass({Ticks(5)});
    show(RFIRE, x, y, {Ticks(5), Ticks(7), Millis(3 * 6 + 28 * 3 + 28 * 4)});
    return show(RNor, x, y);
  }

  std::vector<Sighting> seen;

 private:
  uint64_t now_;
};

struct AnnouncementTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteRobotFixture(directory.path());
  PanelRig rig{directory.path()};
  std::vector<Sighting> seen;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    rig.robot.Init();
    rig.s.ZGame.GLevel = 3;
    rig.s.ZGame.TLine = 10;
    rig.s.GameIconX = 16;
    rig.well.InitGameWin();
  }

  // Looks at the robot's place (RX, RY) every millisecond from now on. The
  // stand-in picture shows pose P's number at its top-left corner, also for
  // the firing pose drawn 19 pixels further left.
  void watch(std::function<void()> alsoLook = {}) {
    look_ = [this, alsoLook] {
      const int16_t x = rig.robot.RX, y = rig.robot.RY;
      const uint8_t pose = rig.pixel(x, y);
      const bool aPose = pose >= RNor && pose <= RFIRE;
      const bool same =
          !seen.empty() && seen.back().pose == pose && seen.back().x == x && seen.back().y == y;
      if (aPose && !same) seen.push_back({pose, x, y, rig.now()});
      if (alsoLook) alsoLook();
      rig.at(rig.now() + kLookMicros, look_);
    };
    rig.at(rig.now(), look_);
  }

  void expectSeen(const std::vector<Sighting>& expected) {
    for (size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
      if (i >= seen.size() || i >= expected.size()) {
        ADD_FAILURE() << "sighting " << i << ": seen "
                      << (i < seen.size() ? describe(seen[i]) : "nothing") << ", expected "
                      << (i < expected.size() ? describe(expected[i]) : "nothing");
        return;
      }
      const Sighting& s = seen[i];
      const Sighting& e = expected[i];
      const bool samePlace = s.pose == e.pose && s.x == e.x && s.y == e.y;
      const bool inTime = s.fromMicros + kSlackMicros >= e.fromMicros &&
                          s.fromMicros <= e.fromMicros + kLookMicros + kSlackMicros;
      if (!samePlace || !inTime) {
        ADD_FAILURE() << "sighting " << i << ": seen " << describe(s) << ", expected "
                      << describe(e);
        return;
      }
    }
  }

  std::vector<uint32_t> hertz() {
    std::vector<uint32_t> all;
    for (const platform::ToneChange& t : rig.base.machine.toneLog()) all.push_back(t.hertz);
    return all;
  }

 private:
  std::function<void()> look_;
};

TEST_F(AnnouncementTest, LevelThreeStepByStepWithSoundOff) {
  bool linesLooked = false, linesShown = false;
  watch([&] {
    // Back home, before the status window covers them: the three lines
    // written 42 pixels right of and 12 below the robot after each flight,
    // the first one followed by its full stop.
    if (linesLooked || rig.robot.RX != 490) return;
    linesLooked = true;
    linesShown = rig.showsText(422, 286, "You're in level 3.", 15, 0) &&
                 rig.showsText(422, 258, "Dynamic Well Width: 17", 15, 0) &&
                 rig.showsText(422, 226, "Delete 10 rows!", 15, 0);
  });
  const uint64_t start = rig.now();
  rig.entrance.ControlRobot(false);

  Script script(start);
  // Arrives on the stage, looks around twice and walks 4 steps left at once.
  script.show(RTR1, 420, 290, {Ticks(9)})
      .show(RTR2, 420, 290, {Ticks(9)})
      .show(RNor, 420, 290, {Ticks(5)})
      .show(RSB2, 420, 290, {Ticks(5)});
  for (int i = 0; i < 2; ++i)
    script.show(RRT, 420, 290, {Ticks(3)}).show(RLF, 420, 290, {Ticks(3)});
  script.show(RNor, 380, 290, {Millis(200)});
  // Flies up to each line and turns right for it; a pause after the first.
  int16_t y = 290;
  script.fly(380, y, 4).show(RRT, 380, y, {Ticks(1), Ticks(2)});
  script.fly(380, y, 7).show(RRT, 380, y, {Ticks(1)});
  script.fly(380, y, 8).show(RRT, 380, y, {Ticks(1)});
  // Flies on to the top and walks 11 steps right to its home at once.
  script.fly(380, y, 15).show(RNor, 490, 154, {Millis(200)});
  ASSERT_EQ(y, 154);
  // At home: turns right with a zap, talks twice, turns left with a zap, then
  // the pauses around the labels, and fires.
  script.show(RRT, 490, 154, {kZap, Ticks(2)});
  for (int i = 0; i < 2; ++i)
    script.show(RNor, 490, 154, {Ticks(3)}).show(RTalk, 490, 154, {Ticks(3)});
  script.show(RNor, 490, 154, {kZap, Ticks(3)});
  script.point(490, 154, {kZap, Ticks(2), Ticks(2)});
  expectSeen(script.seen);

  EXPECT_TRUE(linesShown);
  for (uint32_t h : hertz()) ASSERT_EQ(h, 0u) << "silent with sound off";
}

TEST_F(AnnouncementTest, AContinuedGameArrivesAtHomeQuicker) {
  watch();
  const uint64_t start = rig.now();
  rig.entrance.ControlRobot(true);

  Script script(start);
  script.show(RTR1, 490, 154, {Ticks(5)})
      .show(RTR2, 490, 154, {Ticks(5)})
      .show(RNor, 490, 154, {Ticks(3)})
      .show(RSB2, 490, 154, {Ticks(3)})
      .show(RRT, 490, 154, {kZap})
      .point(490, 154, {kZap});
  expectSeen(script.seen);
}

TEST_F(AnnouncementTest, TalkAndHopTicks) {
  rig.robot.RX = 300;
  rig.robot.RY = 100;
  watch();
  const uint64_t start = rig.now();
  rig.robot.Talk(300, 100, 2);
  rig.robot.Hop(300, 100, 2);

  Script script(start);
  for (int i = 0; i < 2; ++i)
    script.show(RNor, 300, 100, {Ticks(3)}).show(RTalk, 300, 100, {Ticks(3)});
  script.show(RNor, 300, 100, {kZap, Ticks(3)});
  for (int i = 0; i < 2; ++i)
    script.show(RJ1, 300, 100, {Ticks(2)}).show(RJ2, 300, 100, {Ticks(4)});
  script.show(RNor, 300, 100, {Ticks(3)});
  expectSeen(script.seen);

  // With sound on, each hop clicks as it crouches.
  rig.base.muzix.SoundToggle = SOn;
  rig.robot.Hop(300, 100, 2);
  const std::vector<uint32_t> tones = hertz();
  EXPECT_EQ(std::ranges::count(tones, 4160u), 2) << "4160 Hz";
  EXPECT_EQ(std::ranges::count(tones, 5248u), 2) << "5248 Hz";
}

// Where `part` starts in `whole` at or after `from`; whole.size() if nowhere.
size_t find(const std::vector<uint32_t>& whole, const std::vector<uint32_t>& part,
            size_t from = 0) {
  const auto found = std::search(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end(),
                                 part.begin(), part.end());
  return static_cast<size_t>(found - whole.begin());
}

TEST_F(AnnouncementTest, LevelThreeSoundsWithSoundOn) {
  rig.base.muzix.SoundToggle = SOn;
  rig.entrance.ControlRobot(false);
  const std::vector<uint32_t> tones = hertz();
  const auto& log = rig.base.machine.toneLog();

  // The flame hisses 500 times a flight step, two tones each, high above every
  // other sound: 4 + 7 + 8 + 15 steps.
  const auto flame = std::ranges::count_if(tones, [](uint32_t h) { return h >= 24941 + 700; });
  EXPECT_EQ(flame, 2 * 500 * (4 + 7 + 8 + 15));

  // Each zap: tones i^3 + 4000 and i^3 + 2000 Hz for i = 4..7, 6 ms apart,
  // then silence. At home: turning right, ending the talk, turning left.
  const std::vector<uint32_t> zap{4064, 2064, 4125, 2125, 4216, 2216, 4343, 2343, 0};
  int zaps = 0;
  for (size_t at = find(tones, zap); at < tones.size(); at = find(tones, zap, at + 1)) {
    ++zaps;
    for (size_t i = at + 1; i < at + zap.size(); ++i) {
      const uint64_t gap = log[i].atMicros - log[i - 1].atMicros;
      EXPECT_GE(gap, 6'000u - kSlackMicros) << "zap " << zaps << ", tone " << i - at;
      EXPECT_LE(gap, 6'000u + kSlackMicros) << "zap " << zaps << ", tone " << i - at;
    }
  }
  EXPECT_EQ(zaps, 3);

  // The charge before the laser: for F = 4500..6000, tones F and F + 1000 Hz,
  // a millisecond, tone F + 3500 Hz; then silence.
  const size_t charge = find(tones, {4500, 5500});
  ASSERT_LT(charge, tones.size());
  ASSERT_LE(charge + 3 * 1501 + 1, tones.size());
  for (int f = 4500; f <= 6000; ++f) {
    const size_t i = charge + 3 * static_cast<size_t>(f - 4500);
    ASSERT_EQ(tones[i], static_cast<uint32_t>(f));
    ASSERT_EQ(tones[i + 1], static_cast<uint32_t>(f + 1000));
    ASSERT_EQ(tones[i + 2], static_cast<uint32_t>(f + 3500));
    const uint64_t wait = log[i + 2].atMicros - log[i + 1].atMicros;
    ASSERT_GE(wait, 1'000u - kSlackMicros) << f;
    ASSERT_LE(wait, 1'000u + kSlackMicros) << f;
  }
  EXPECT_EQ(tones[charge + 3 * 1501], 0u);
}

}  // namespace
}  // namespace game::test
