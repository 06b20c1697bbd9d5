#pragma once

namespace platform {

// Which emulation of the OPL3 makes the music's sound. Woody's (DOSBox's,
// as AdPlug carries it) computes only the voices that sound and costs about
// a third of Nuked's, which steps every part of the chip at its own clock and
// matches the real chip sample for sample.
enum class OplEmulator { Woody, Nuked };
// What the port plays its music on unless told otherwise.
constexpr OplEmulator kDefaultOplEmulator = OplEmulator::Woody;

}  // namespace platform
