/*
 * Plays four features on a headless machine and saves six PNG pictures of them. Each block builds
 * its own rig, so no game state passes from one scene to the next. The feature call at the end of
 * a block waits for keys, so its pictures and key presses are arranged before it. A failed save
 * clears a flag shared by the scenes, which becomes the result, while the later scenes are still
 * played.
 */
#include <string>

#include "game/well/shapes.h"
#include "tests/game/features/features_rig.h"
#include "tests/support/pc_keys.h"

namespace game::test {

namespace {

// The countdown runs from about a second in for six; the result stays up a
// second and a half after the answer.
constexpr uint64_t kQuestionLook = 3'000'000;
// Both looks are in microseconds, counted on the rig's clock: the second comes 1 s after the
// answer, while the result is still up.
constexpr uint64_t kResultLook = 1'000'000;

// Every draw is 0: the arithmetic game asks 0 + 3 + ? = 12.
class ZeroRandom final : public RandomSource {
 public:
  int R(int) override { return 0; }
  void Randomize(uint32_t) override {}
};

// A game in play: rubble at the bottom of the well, a piece falling.
void setUpGame(FeaturesRig& rig, int32_t level = 3) {
  rig.base.muzix.SoundToggle = SOff;
  rig.s.ZGame.GLevel = level;
  rig.s.ZGame.TLine = 10;
  rig.s.ZGame.TScore = 1250;
  rig.s.ZGame.Bank = 1;
  rig.s.ZGame.RBomb = 2;
  rig.s.ZGame.MBomb = 1;
  rig.s.ZGame.SBomb = 1;
  rig.s.GameIconX = 15;
  rig.setUpPlay();
  rig.scatterBlocksUnderABar();
  // The bar was only placed in the state until now; this draws it.
  ZorvantShape(rig.s, rig.well, rig.s.ZX, rig.s.ZY, rig.s.ZShape, 1, rig.s.CurrBlkData);
}

}  // namespace

bool WriteFeaturesGallery(const std::filesystem::path& directory,
                          const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  const auto found = GalleryPictures(gameDirectory, directory, WriteFeatureFixtures);
  if (!found) return false;
  const std::filesystem::path& pictures = *found;
  bool written = true;
  const auto saveOnNextWait = [&](FeaturesRig& rig, const std::string& name) {
    // The name and the directory are copied because the hook runs after this lambda has returned.
    rig.base.machine.whenWaiting([&written, &rig, name, directory] {
      written &= rig.base.machine.savePng(directory / name);
    });
  };
  {
    FeaturesRig rig{pictures};
    setUpGame(rig);
    // The row just above the rubble, which starts at row 18.
    rig.bombs.AimRow = 17;
    saveOnNextWait(rig, "aiming_dialog.png");
    rig.base.machine.typeWhenWaiting(testsupport::keys::Enter);
    rig.bombs.FireWipeBomb();
  }
  {
    FeaturesRig rig{pictures};
    setUpGame(rig);
    rig.s.ZGame.TEnergy = 60;
    saveOnNextWait(rig, "energy_menu.png");
    rig.base.machine.typeWhenWaiting(testsupport::keys::Enter);
    rig.energy.Ener2Weap();
  }
  {
    FeaturesRig rig{pictures};
    setUpGame(rig, 4);
    rig.s.Warp = 2;
    // The second save is arranged from inside the first hook, so it falls on a later wait, when
    // the offer is up.
    rig.base.machine.whenWaiting([&] {
      written &= rig.base.machine.savePng(directory / "warp_banner.png");
      saveOnNextWait(rig, "warp_offer.png");
    });
    for (platform::PcKey key :
         {testsupport::keys::Space, testsupport::keys::Enter, testsupport::keys::Space})
      rig.base.machine.typeWhenWaiting(key);
    rig.warps.GoWarp();
  }
  {
    FeaturesRig rig{pictures};
    setUpGame(rig);
    ZeroRandom zeros;
    rig.random.source = &zeros;
    rig.at(rig.now() + kQuestionLook, [&] {
      written &= rig.base.machine.savePng(directory / "arithmetic_game.png");
      // The zero draws make the question 0 + 3 + ? = 12, so 9 is the right answer.
      rig.base.machine.pressKey(rig.now(), testsupport::keys::Digit9);
      rig.at(rig.now() + kResultLook, [&] {
        written &= rig.base.machine.savePng(directory / "arithmetic_game_result.png");
      });
    });
    int16_t points = 0, energy = 0;
    rig.arithmetic.BrainGame1(points, energy, 5);
  }
  return written;
}

}  // namespace game::test
