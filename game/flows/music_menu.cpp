#include "game/flows/music_menu.h"

#include <string>

#include "game/sound/zsb.h"
#include "game/state/random.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/menu_choice.h"

namespace game {

namespace {

constexpr int16_t kFirstTune = 2, kLastTune = 9;  // PlayMusic's numbers of ZM1..ZM8
constexpr int16_t kRandomChoice = 10;
constexpr int kRandomTunes = 8;  // R(8) + 1: silence or tunes 1..7
constexpr int16_t kYes = 1;

std::string TuneFile(int16_t N) {
  return "ZM" + std::to_string(N - 1) + ".SQC";
}

}  // namespace

MusicMenus::MusicMenus(SBCls& SB, MenuChooser& menus, KeyboardInput& keys, RandomSource& random)
    : SB_(SB), menus_(menus), keys_(keys), random_(random) {}

void MusicMenus::PlayMusic(int16_t N) {
  SB_.Stop();
  if (N < kFirstTune || N > kLastTune) return;
  SB_.Load(TuneFile(N));
  SB_.Loop();
  SB_.PlayMID();
}

void MusicMenus::ChooseMusic() {
  const int16_t choice = menus_.MenuChoice(
      210, 220, 150, "Choose Music",
      "NO MUSIC|Music A|Music B|Music C|Music D|Music E|Music F|Music G|Music H|Random", 1);
  if (choice == kRandomChoice) {
    PlayMusic(static_cast<int16_t>(random_.R(kRandomTunes) + 1));
  } else {
    PlayMusic(choice);
  }
}

void MusicMenus::ChooseMusicByLev(int32_t Level) {
  keys_.ClrKey();
  if (menus_.MenuChoice(210, 22, 150, "Play Music?", "Yes|No", 2) == kYes) {
    PlayMusic(static_cast<int16_t>(Level % 8 + 1));
  } else {
    SB_.Stop();
  }
}

}  // namespace game
