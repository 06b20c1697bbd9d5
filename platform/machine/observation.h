#pragma once

#include <cstdint>
#include <string>

namespace platform {

// One thing a program did that a player sees, hears or keeps, as the machine
// and its kits report it to an observer (a log of a run): a tone, a wait, a
// keystroke read, a text or picture drawn, a screen rectangle kept and put
// back, a file written, a call of the sequencer. The machine stamps the time.
struct Observation {
  enum class Kind : uint8_t {
    Tone,             // value: hertz, 0 for silence
    Delay,            // value: milliseconds
    WaitUntil,        // value: the machine time waited for
    KeyRead,          // value: the character, and the scan code times 256
    KeyboardCleared,  //
    PointerMoved,     // the program put the mouse pointer at (x, y)
    Text,             // text at the anchor (x, y) on the screen, before justification
    Picture,          // text: the picture file; (fromX, fromY) in it onto (x, y)-(x2, y2)
    ScreenKept,       // (x, y)-(x2, y2) of the screen copied away
    ScreenPutBack,    // (x, y)-(x2, y2) of a kept picture put back; value 1 with the spiral
    FileWritten,      // text: the file's name
    FileEmptied,      // text: the file's name
    FileDeleted,      // text: the file's name
    Music,            // text: the sequencer call and its arguments
  };
  Kind kind{};
  uint64_t atMicros = 0;
  uint64_t value = 0;
  int x = 0, y = 0, x2 = 0, y2 = 0;
  int fromX = 0, fromY = 0;
  // Text: the colour, the font's scale and the justification (BGI's numbers).
  int colour = 0, size = 1, horizontal = 0, vertical = 2;
  std::string text{};
};

}  // namespace platform
