#pragma once

#include <string_view>

#include "platform/worx/worx.h"

namespace platform {
class ExitChain;
class Machine;
}  // namespace platform

namespace game {

// The music player: one music file at a time, read whole into memory and
// played by the sequencer kit in the background while the game runs. The
// menu tune and the level tunes are chosen above it; this is what they play
// through.
class SBCls {
 public:
  SBCls(platform::Worx& worx, platform::Machine& machine);

  // Start-up of the music, once, before anything plays: CloseSB goes into
  // the exit chain so that the kit is closed however the program ends, the
  // kit starts, the music is switched on and the player emptied. The player
  // must outlive the chain's run.
  void InitSB(platform::ExitChain& exitChain);

  void Init();  // empties the player
  // Stops the tune and gives back the loaded file, then reads the named one.
  // A file that cannot be read beeps and leaves the player empty. Either way
  // the channels go back to their default volume.
  void Load(std::string_view fileName);
  void FreeMID();   // stops the tune and gives back the loaded file
  void PlayMID();   // plays the loaded file from its beginning
  void Stop();      // keeps the place in the tune
  void Continue();  // goes on from where Stop left it
  bool Playing();
  // Tunes restart from their beginning when they end, the loaded one and
  // every later one.
  void Loop();
  bool MIDPlaying();
  void DefaultVolume();  // volume 100 on channels 0 to 9

  // The loaded file's bytes, and whether it holds one.
  platform::SequenceBlock MIDBuf;
  bool Loaded = false;

  // Set by InitSB. Without UseSB every operation does nothing; without SBOn
  // nothing starts to play.
  bool UseSB = false;
  bool SBOn = false;

 private:
  void CloseSB();
  void missingFileBeep();

  platform::Worx& worx_;
  platform::Machine& machine_;
};

}  // namespace game
