#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

class Machine;

// The 80x25 colour text screen as the program writes to it before (and
// instead of) graphics: a text window, a colour, the cursor, writing with
// scrolling, and keyboard reads. Everything written also goes to `mirror`
// (standard output) line by line, so a terminal and a test see it; a line
// not yet ended is sent when the program waits for a key. A bell character
// sounds the speaker, as the BIOS did.
class TextConsole {
 public:
  explicit TextConsole(Machine& machine, std::ostream& mirror);
  ~TextConsole();

  // Switches the adapter to text mode (clearing it) unless it is in it.
  void enterTextMode();
  void clrScr();
  // Window corners are 1-based, inclusive; an invalid window is ignored.
  void window(int x1, int y1, int x2, int y2);
  void textColor(uint8_t colour);
  void textBackground(uint8_t colour);
  void gotoXY(int x, int y);  // window-relative, 1-based
  int whereX() const;
  int whereY() const;

  void write(std::string_view text);
  void writeLn(std::string_view text = {});
  // A key from the keyboard: its character, or 0 then the scan code.
  char readKey();
  // A line typed up to Enter, echoed, with Back Space editing.
  std::string readLn();
  // The BIOS beep that a bell character sounds.
  void bell();

 private:
  void put(char c);
  void newLine();
  void scrollUp();
  void flushMirror();

  Machine& machine_;
  std::ostream& mirror_;
  std::string pendingLine_;
  int left_ = 0, top_ = 0, right_ = 79, bottom_ = 24;  // 0-based window
  uint8_t attribute_ = 0x07;
  bool extendedPending_ = false;
  uint8_t pendingScan_ = 0;
};

}  // namespace platform
