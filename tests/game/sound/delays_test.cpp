#include <gtest/gtest.h>

#include <filesystem>

#include "game/sound/rtdelay.h"
#include "game/sound/zdelay.h"
#include "platform/dos/dos.h"
#include "platform/machine/headless_machine.h"
#include "platform/worx/worx.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

TEST(EffectDelay, WaitsThreeMillisecondsPerStepPlusOne) {
  for (uint16_t n : {0, 1, 8, 1000}) {
    platform::HeadlessMachine machine;
    EXPECT_EQ(fxEffectDelay(machine, n), 0);
    EXPECT_EQ(machine.micros(), 3'000u * (n + 1u)) << n;
  }
}

class RealTimeDelay : public ::testing::Test {
 protected:
  platform::HeadlessMachine machine;
  testsupport::TestDirectory directory;
  platform::Dos dos{machine, directory.path()};
  platform::Worx worx{machine, dos};
};

TEST_F(RealTimeDelay, WithoutTheKitIsAPlainDelay) {
  RTDelay(worx, machine, 250);
  EXPECT_EQ(machine.micros(), 250'000u);
}

TEST_F(RealTimeDelay, WithTheKitRunsOutItsCountdown) {
  worx.StartWorx();
  machine.delay(7);
  RTDelay(worx, machine, 250);
  EXPECT_GE(machine.micros(), 257'000u);
  EXPECT_LT(machine.micros(), 257'200u) << "the polls sleep until the countdown ends";
  RTDelay(worx, machine, 0);
  EXPECT_LT(machine.micros(), 257'300u);
}

}  // namespace
}  // namespace game
