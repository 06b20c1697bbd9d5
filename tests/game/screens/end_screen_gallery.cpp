/*
 * Plays the end screen once on a simulated machine and saves two pictures on the way. `EndScr`
 * returns only when the screen is over, so the saves and the keys that end each part are arranged
 * before it is called. The random source has a fixed seed, which makes the landings repeatable.
 */
#include "tests/game/screens/end_screen_gallery.h"

#include "game/screens/end_screen.h"
#include "tests/game/features/bonus_rig.h"

namespace game::test {

bool WriteEndScreenGallery(const std::filesystem::path& directory,
                           const std::filesystem::path& gameDirectory) {
  constexpr uint64_t kSecond = 1'000'000;
  std::filesystem::create_directories(directory);
  const std::filesystem::path pictures = BonusPictures(gameDirectory, directory / "fixture");
  if (pictures.empty()) return false;
  bool written = true;
  PanelRig rig{pictures};
  rig.base.muzix.SoundToggle = SOff;
  rig.robot.Init();
  rig.s.GameIconX = 16;
  rig.well.InitGameWin();
  PascalRandom landings{5};
  EndScreen screen{rig.gui,       rig.base.machine, rig.base.graph, rig.base.kit, rig.base.muzix,
                   rig.base.keys, rig.base.font,    rig.robot,      landings};
  // The robots in the middle of their jumps, then the note.
  WatchUntil(rig, 3 * kSecond, [&] {
    written &= rig.base.machine.savePng(directory / "end_screen.png");
    return true;
  });
  // The key must come after the picture taken at 3 seconds, because it ends the jumps and brings
  // up the note.
  PressKeys(rig.base.machine, 4 * kSecond, " ", 0);
  rig.base.machine.whenWaiting(
      [&] { written &= rig.base.machine.savePng(directory / "end_screen_note.png"); });
  rig.base.machine.typeTextWhenWaiting(" ");
  screen.EndScr("zorvant");  // as typed: shown capitalized
  return written;
}

}  // namespace game::test
