#include <string>

#include "game/flows/piece.h"
#include "game/flows/play_keys.h"
#include "game/flows/row_check.h"
#include "game/records/key_def.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/pc_keys.h"

namespace game::test {

namespace {

constexpr uint64_t kPauseLook = 2'000'000;  // the robot's poses are done, the text is on
constexpr uint8_t kYellow = 14;

// A game in play: rubble at the bottom of the well, a piece falling.
void setUpGame(PlayRig& rig) {
  rig.base.muzix.SoundToggle = SOff;
  rig.s.ZGame.GLevel = 3;
  rig.s.ZGame.TLine = 10;
  rig.s.ZGame.TScore = 1250;
  rig.s.ZGame.Bank = 1;
  ResetKeyDef(rig.s.ZGame.KeyDef);
  rig.start(15);
  rig.scatterBlocksUnderABar();
  DrawPiece(rig.s, rig.well);
}

}  // namespace

bool WriteFlowsGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  const auto found = GalleryPictures(gameDirectory, directory, WriteFeatureFixtures);
  if (!found) return false;
  const std::filesystem::path& pictures = *found;
  bool written = true;
  {
    // Three rows go: the banner in the first of them.
    PlayRig rig{pictures};
    setUpGame(rig);
    for (int16_t y = 15; y <= 17; ++y) rig.fillRow(y, static_cast<BlkNumType>(y - 10));
    bool saved = false;
    // The row is empty but for the banner: no picture below the text line,
    // yellow in it.
    const auto bannerShown = [&] {
      const int textTop = 11 + 13 * 15 + 2, belowText = textTop + 9;
      bool yellow = false;
      for (int x = 12; x < 11 + 13 * (rig.s.GameIconX + 1); ++x) {
        if (rig.pixel(x, belowText) != rig.s.GameBkColor) return false;
        yellow |= rig.pixel(x, textTop + 3) == kYellow;
      }
      return yellow;
    };
    const auto sampling = rig.sampleEvery(1'000, [&] {
      if (!saved && bannerShown()) {
        written &= rig.base.machine.savePng(directory / "row_banner.png");
        saved = true;
      }
    });
    rig.game.rowCheck.CheckRow();
    written &= saved;
  }
  {
    PlayRig rig{pictures};
    setUpGame(rig);
    rig.at(rig.now() + kPauseLook, [&] {
      written &= rig.base.machine.savePng(directory / "pause_box.png");
      rig.base.machine.pressKey(rig.now(), testsupport::keys::Left);
    });
    rig.base.machine.keyboard().store({'P', 0x19});
    char key = ' ';
    rig.game.playKeys.WhenKeyPressed(key);
  }
  return written;
}

}  // namespace game::test
