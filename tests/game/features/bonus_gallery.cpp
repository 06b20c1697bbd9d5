#include <string>

#include "game/features/hidden_images_game.h"
#include "game/features/sequence_game.h"
#include "game/state/save_game_rec.h"
#include "tests/game/features/bonus_rig.h"
#include "tests/game/well/test_doubles.h"

namespace game::test {

namespace {

constexpr uint64_t kSecond = 1'000'000;

// A level under way behind the bonus games' windows.
void SetUpLevel(PanelRig& rig) {
  rig.base.muzix.SoundToggle = SOff;
  rig.s.ZGame.GLevel = 8;
  rig.s.ZGame.TLine = 20;
  rig.s.ZGame.TScore = 4210;
  rig.s.GameIconX = 16;
  rig.robot.Init();
  rig.well.InitGameWin();
  rig.entrance.ControlRobot(true);
}

}  // namespace

bool WriteBonusGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  const std::filesystem::path pictures = BonusPictures(gameDirectory, directory / "fixture");
  if (pictures.empty()) return false;
  bool written = true;
  const auto save = [&](PanelRig& rig, const char* name) {
    written &= rig.base.machine.savePng(directory / name);
  };
  {
    // The sequence 3 1 5 2 4 1; the third key lit while it is shown.
    PanelRig rig{pictures};
    SetUpLevel(rig);
    ScriptedRandom draws{2, 0, 4, 1, 3, 0, 2, 4, 1, 3, 0, 2, 4, 1, 3, 0, 2, 4, 1};
    SequenceMemoryGame bonus{rig.gui,       rig.base.machine, rig.base.graph,
                             rig.base.kit,  rig.base.muzix,   rig.base.keys,
                             rig.base.font, rig.s.ZGame,      draws};
    // A key is lit when it alone differs from the other four.
    const auto litKey = [&rig] {
      uint8_t centre[5];
      for (int k = 0; k < 5; ++k) centre[k] = rig.pixel(146 + 40 * k, 170);
      for (int k = 0; k < 5; ++k) {
        const uint8_t other = centre[(k + 1) % 5];
        bool alone = centre[k] != other;
        for (int j = 0; j < 5; ++j) alone = alone && (j == k || centre[j] == other);
        if (alone) return k + 1;
      }
      return 0;
    };
    int shown = 0, lit = 0;
    WatchUntil(rig, rig.now(), [&] {
      const int now = litKey();
      if (now != 0 && now != lit && ++shown == 3) {
        save(rig, "sequence_game.png");
        return true;
      }
      lit = now;
      return false;
    });
    rig.base.machine.typeTextWhenWaiting("315241");
    int16_t points = 320, energy = 0;
    bonus.BrainGame2(points, energy, 8);
  }
  {
    PanelRig rig{pictures};
    SetUpLevel(rig);
    // Picture P lies in cells perm[P - 1] + 1 and perm[P + 7] + 1.
    ScriptedRandom draws{5, 12, 0, 9, 14, 3, 7, 10, 1, 15, 6, 11, 2, 13, 4, 8};
    HiddenImagesGame bonus{rig.gui,        rig.base.machine, rig.base.graph, rig.base.kit,
                           rig.base.muzix, rig.base.keys,    rig.base.font,  draws};
    platform::HeadlessMachine& machine = rig.base.machine;
    const uint64_t start = rig.now();
    PressKeys(machine, start + kSecond / 2, " ", 0);
    PressKeys(machine, start + 2 * kSecond, " ", 0);
    // Two pairs found, a third picture uncovered, the cursor on its way.
    const uint64_t played = PressKeys(machine, start + 5 * kSecond / 2,
                                      CursorPath(1, 6) + CursorPath(6, 2) + CursorPath(2, 13) +
                                          CursorPath(13, 16) + CursorPath(16, 1) + "6",
                                      300'000);
    bool previewSaved = false;
    WatchUntil(
        rig, start + 3 * kSecond / 2,
        [&] {
          if (!previewSaved) {
            save(rig, "hidden_images_preview.png");
            previewSaved = true;
          }
          if (rig.now() < played + kSecond / 2) return false;
          save(rig, "hidden_images_play.png");
          return true;
        },
        5000);
    PressKeys(machine, played + kSecond, "\x1b", 0);
    int16_t points = 0, energy = 0;
    bonus.BrainGame3(points, energy, 10);
  }
  return written;
}

}  // namespace game::test
