#include "game/sound/zsb.h"

#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr uint16_t kMissingFileHertz = 1200;
constexpr uint32_t kMissingFileMillis = 800;

constexpr uint8_t kDefaultVolumeChannels = 10;
constexpr uint8_t kDefaultVolume = 100;
constexpr uint8_t kLoopMode = 1;  // restart at the end

}  // namespace

SBCls::SBCls(platform::Worx& worx, platform::Machine& machine) : worx_(worx), machine_(machine) {}

void SBCls::InitSB(platform::ExitChain& exitChain) {
  exitChain.add([this] { CloseSB(); });
  worx_.StartWorx();
  UseSB = true;
  SBOn = true;
  Init();
}

void SBCls::CloseSB() {
  if (UseSB) worx_.CloseWorx();
}

void SBCls::Init() {
  Loaded = false;
}

void SBCls::Load(std::string_view fileName) {
  if (!UseSB) return;
  if (MIDPlaying()) Stop();
  if (Loaded) FreeMID();
  MIDBuf = worx_.GetSequence(fileName);
  Loaded = MIDBuf != nullptr;
  if (!Loaded) missingFileBeep();
  DefaultVolume();
}

void SBCls::missingFileBeep() {
  machine_.sound(kMissingFileHertz);
  machine_.delay(kMissingFileMillis);
  machine_.noSound();
}

void SBCls::FreeMID() {
  if (!UseSB || !Loaded) return;
  Stop();
  MIDBuf.reset();
  Loaded = false;
}

void SBCls::PlayMID() {
  if (UseSB && SBOn && Loaded) worx_.PlayMIDBlock(MIDBuf);
}

void SBCls::Stop() {
  if (UseSB && Loaded) worx_.StopSequence();
}

void SBCls::Continue() {
  if (UseSB && SBOn && Loaded) worx_.ContinueSequence();
}

bool SBCls::Playing() {
  return MIDPlaying();
}

void SBCls::Loop() {
  if (UseSB) worx_.SetLoopMode(kLoopMode);
}

bool SBCls::MIDPlaying() {
  return UseSB && worx_.SequencePlaying() == 1;
}

void SBCls::DefaultVolume() {
  if (!UseSB) return;
  for (uint8_t channel = 0; channel < kDefaultVolumeChannels; ++channel) {
    worx_.SetChannelVolume(channel, kDefaultVolume);
  }
}

}  // namespace game
