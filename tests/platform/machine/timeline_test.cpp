#include "tests/support/timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/test_directory.h"

namespace testsupport {
namespace {

// A tune, a text and a file on the headless machine, as a timeline sees them.
struct TimelineTest : ::testing::Test {
  platform::HeadlessMachine machine;
  TestDirectory directory;
  platform::Dos dos{machine, directory.path()};
  platform::Graph graph{machine};

  void SetUp() override {
    int driver = platform::bgi::EGA, mode = platform::bgi::EGAHi;
    graph.InitGraph(driver, mode, "");
  }
  void note(uint16_t hertz, int ticks) {
    machine.sound(hertz);
    for (int i = 0; i < ticks; ++i) {
      machine.waitUntil(platform::Machine::microsOfTick(machine.biosTicks() + 1));
    }
  }
  void play() {
    for (int i = 0; i < 3; ++i) {
      note(1040, 2);
      machine.noSound();
      machine.delay(10);
      machine.delay(10);
    }
    for (uint16_t f = 3000; f < 3100; ++f) machine.sound(f);
    machine.noSound();
    graph.SetViewPort(100, 50, 300, 150, true);
    graph.SetColor(14);
    graph.MoveTo(4, 6);
    graph.OutText("AB");
    graph.OutText("C");
    graph.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
    graph.OutTextXY(50, 20, "\xAF OK \xAE");
    const std::vector<uint8_t> bytes{1, 2, 3};
    dos.writeFile("SCORE.HSC", bytes);
  }
};

TEST_F(TimelineTest, FoldsWhatWasPlayedAndShownIntoTheTablesRows) {
  Timeline timeline(machine);
  play();
  const Rows tune = Repeat(3, {Tone(1040), Ticks(2), Silence(), Millis(20)});
  Rows sweep;
  for (uint32_t f = 3000; f < 3100; ++f) sweep += Tone(f);
  EXPECT_TRUE(Follows(timeline, kEverything,
                      {tune, sweep, Silence(), Text(104, 56, 14, "ABC"),
                       CentredText(150, 70, 14, "\xAF OK \xAE"), Wrote("SCORE.HSC")}));
  EXPECT_TRUE(Follows(timeline, kTexts | kFiles, {Anything(), Wrote("SCORE.HSC")}));
  EXPECT_TRUE(Follows(timeline, kTones, {Repeat(3, {Tone(1040), Silence()}), sweep, Silence()}));
}

TEST_F(TimelineTest, ADifferenceShowsLineByLineWhereTimelineAndTablePart) {
  Timeline timeline(machine);
  play();
  const ::testing::AssertionResult result =
      Follows(timeline, kSounds, {Repeat(3, {Tone(1040), Ticks(3), Silence(), Millis(20)})});
  ASSERT_FALSE(result);
  const std::string message = result.message();
  EXPECT_NE(message.find(" -                3 × [tone 1040; wait 3 ticks; silence; wait 20 ms]"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(" +    0.000000 s  3 × [tone 1040; wait 2 ticks; silence; wait 20 ms]"),
            std::string::npos)
      << message;
  EXPECT_NE(message.find("sweep 100 × [tone 3000→3099]"), std::string::npos) << message;
}

}  // namespace
}  // namespace testsupport
