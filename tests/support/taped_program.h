#pragma once

#include <sstream>
#include <string>

#include "platform/machine/machine.h"

namespace testsupport {

// A small program that lives on what the machine tells it: it waits for
// `keys` keys by polling, waits as long as each key's scan code says, asks
// the ticks, the time of day, the mouse and the music card, and draws what
// it saw. What it saw comes back as text.
inline std::string runTapedProgram(platform::Machine& m, int keys) {
  std::ostringstream seen;
  m.video().setMode(platform::VideoMode::Ega640x350);
  m.mouseReset();
  seen << m.timeOfDayMicros() % 1000 << ';';
  for (int round = 0; round < keys; ++round) {
    while (!m.keyWaiting()) {
    }
    const platform::Keystroke k = m.readKey();
    m.delay(k.scan);
    const auto mouse = m.mouseStatus();
    const uint32_t ticks = m.biosTicks();
    seen << int{k.character} << '@' << ticks << ',' << mouse.x << ',' << mouse.y
         << (m.musicPlaying() ? "M" : "") << ';';
    auto page = m.video().page(0);
    for (int x = 0; x < 40; ++x) page[ticks % 300 * 640 + round * 50 + x] = k.character % 16;
    m.video().touch();
  }
  return seen.str();
}

}  // namespace testsupport
