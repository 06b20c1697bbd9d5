#include "platform/dos/text_console.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace platform {

namespace {
constexpr int kColumns = VideoMemory::kTextColumns;
constexpr int kRows = VideoMemory::kTextRows;
// The BIOS beep: timer 2 at divisor 1331.
constexpr uint16_t kBellHertz = 896;
constexpr uint32_t kBellMillis = 250;
}  // namespace

TextConsole::TextConsole(Machine& machine, std::ostream& mirror)
    : machine_(machine), mirror_(mirror) {}

TextConsole::~TextConsole() {
  flushMirror();
}

void TextConsole::enterTextMode() {
  if (machine_.video().mode() != VideoMode::Text80x25)
    machine_.video().setMode(VideoMode::Text80x25);
}

void TextConsole::clrScr() {
  auto& cells = machine_.video().textCells();
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x)
      cells[static_cast<size_t>(y * kColumns + x)] = {' ', attribute_};
  }
  gotoXY(1, 1);
  machine_.video().touch();
}

void TextConsole::window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) return;
  left_ = x1 - 1;
  top_ = y1 - 1;
  right_ = x2 - 1;
  bottom_ = y2 - 1;
  gotoXY(1, 1);
}

void TextConsole::textColor(uint8_t colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void TextConsole::textBackground(uint8_t colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextConsole::gotoXY(int x, int y) {
  const int column = left_ + x - 1, row = top_ + y - 1;
  if (column < left_ || column > right_ || row < top_ || row > bottom_) return;
  machine_.video().cursorColumn = column;
  machine_.video().cursorRow = row;
  machine_.video().touch();
}

int TextConsole::whereX() const {
  return machine_.video().cursorColumn - left_ + 1;
}
int TextConsole::whereY() const {
  return machine_.video().cursorRow - top_ + 1;
}

void TextConsole::write(std::string_view text) {
  for (char c : text) put(c);
  machine_.video().touch();
}

void TextConsole::writeLn(std::string_view text) {
  write(text);
  write("\r\n");
}

void TextConsole::put(char c) {
  auto& video = machine_.video();
  switch (c) {
    case '\a':
      pendingLine_ += c;
      bell();
      return;
    case '\r':
      video.cursorColumn = left_;
      return;
    case '\n':
      mirror_ << pendingLine_ << '\n';
      pendingLine_.clear();
      newLine();
      return;
    case '\b':
      if (video.cursorColumn > left_) --video.cursorColumn;
      if (!pendingLine_.empty()) pendingLine_.pop_back();
      return;
    default:
      break;
  }
  pendingLine_ += c;
  video.textCells()[static_cast<size_t>(video.cursorRow * kColumns + video.cursorColumn)] = {
      static_cast<uint8_t>(c), attribute_};
  if (++video.cursorColumn > right_) {
    video.cursorColumn = left_;
    newLine();
  }
}

void TextConsole::bell() {
  machine_.sound(kBellHertz);
  machine_.delay(kBellMillis);
  machine_.noSound();
}

void TextConsole::newLine() {
  auto& video = machine_.video();
  if (video.cursorRow < bottom_) {
    ++video.cursorRow;
  } else {
    scrollUp();
  }
}

void TextConsole::scrollUp() {
  auto& cells = machine_.video().textCells();
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) {
      cells[static_cast<size_t>(y * kColumns + x)] =
          y < bottom_ ? cells[static_cast<size_t>((y + 1) * kColumns + x)]
                      : TextCell{' ', attribute_};
    }
  }
}

void TextConsole::flushMirror() {
  if (!pendingLine_.empty()) mirror_ << pendingLine_;
  pendingLine_.clear();
  mirror_.flush();
}

char TextConsole::readKey() {
  if (extendedPending_) {
    extendedPending_ = false;
    return static_cast<char>(pendingScan_);
  }
  flushMirror();
  const Keystroke k = machine_.readKey();
  if (k.character == 0 || k.character == 0xE0) {
    extendedPending_ = true;
    pendingScan_ = k.scan;
    return 0;
  }
  return static_cast<char>(k.character);
}

std::string TextConsole::readLn() {
  std::string line;
  for (;;) {
    flushMirror();
    const Keystroke k = machine_.readKey();
    if (k.character == '\r') break;
    if (k.character == '\b') {
      if (!line.empty()) {
        line.pop_back();
        write("\b \b");
      }
    } else if (k.character >= 0x20 && k.character != 0xE0 && line.size() < 127) {
      line += static_cast<char>(k.character);
      write(std::string_view(&line.back(), 1));
    }
  }
  writeLn();
  return line;
}

}  // namespace platform
