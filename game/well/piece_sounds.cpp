#include "game/well/piece_sounds.h"

#include <cstdint>

#include "game/sound/muzix.h"
#include "game/sound/weapon.h"

namespace game {

void SpeakerPieceSounds::Muz(int note, int ticks, bool hold) {
  muzix_.Muz(static_cast<uint8_t>(note), static_cast<uint16_t>(ticks), hold);
}

void SpeakerPieceSounds::EDC() {
  muzix_.EDC();
}

void SpeakerPieceSounds::Laser(int times, int fromHz, int toHz) {
  weapon_.Laser(static_cast<uint8_t>(times), static_cast<uint16_t>(fromHz),
                static_cast<uint16_t>(toHz));
}

}  // namespace game
