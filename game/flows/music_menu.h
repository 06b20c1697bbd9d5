#pragma once

#include <cstdint>

namespace game {

class KeyboardInput;
class MenuChooser;
class RandomSource;
class SBCls;

// The music choices of the game over its music player: the level tunes by
// number, the "Choose Music" menu and the "Play Music?" question of every
// level start.
class MusicMenus {
 public:
  MusicMenus(SBCls& SB, MenuChooser& menus, KeyboardInput& keys, RandomSource& random);

  // Stops the tune; 2..9 then loop tunes ZM1.SQC..ZM8.SQC, any other number
  // leaves silence.
  void PlayMusic(int16_t N);
  // NO MUSIC, Music A..H or Random (silence or one of the first seven tunes).
  void ChooseMusic();
  // Yes plays the level's tune (level mod 8 + 1: every eighth level is
  // silent), No stops the music.
  void ChooseMusicByLev(int32_t Level);

 private:
  SBCls& SB_;
  MenuChooser& menus_;
  KeyboardInput& keys_;
  RandomSource& random_;
};

}  // namespace game
