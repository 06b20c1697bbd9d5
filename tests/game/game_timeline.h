#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/timeline.h"

// The game's timeline: the pictures it shows read as robot poses, cells of
// the well and frames of the bonus games; and the rows of its tables for the
// speaker's tunes and the toolkit's windows, as the game's sound and window
// units define them. Noises are written as they sound when every random draw
// gives 0, as a test makes them (so Effect(n) is the two tones n + 1200 and
// n + 700).
namespace game::test::timeline {

using namespace testsupport;

// --- Pictures
inline std::optional<Timeline::PictureName> GamePicture(const platform::Observation& shown) {
  const auto at = [](int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); };
  if (shown.text == "ROBOT.ZIM") {
    return Timeline::PictureName{
        "pose " + std::to_string(shown.fromX / 30 + 1) + at(shown.x, shown.y), kSprites};
  }
  if (shown.text == "BLOCKS.ZIM") {
    // Tiles of 13 pixels, two across; the well's cell (x, y) shows at
    // (12 + 13x, 12 + 13y) on the screen.
    const int tile = shown.fromX / 13 + 2 * (shown.fromY / 13) + 1;
    return Timeline::PictureName{
        "block " + std::to_string(tile) + at((shown.x - 12) / 13, (shown.y - 12) / 13), kTiles};
  }
  if (shown.text == "BG2.ZIM" || shown.text == "BG3.ZIM") {
    // Frames of 40 pixels, each shown one column right of its place.
    return Timeline::PictureName{shown.text.substr(0, 3) + " frame " +
                                 std::to_string((shown.fromX - 1) / 40) + at(shown.x - 1, shown.y)};
  }
  return std::nullopt;
}

// A timeline of the game on `machine`.
struct GameTimeline : Timeline {
  explicit GameTimeline(platform::Machine& machine) : Timeline(machine) {
    namePictures(GamePicture);
  }
};

// The robot's home, where it stands during play.
inline constexpr int kRobotX = 490, kRobotY = 154;

inline Rows Pose(int pose, int x = kRobotX, int y = kRobotY) {
  return Row("pose " + std::to_string(pose) + " at " + std::to_string(x) + "," + std::to_string(y),
             kSprites);
}
inline Rows Block(int tile, int x, int y) {
  return Row("block " + std::to_string(tile) + " at " + std::to_string(x) + "," + std::to_string(y),
             kTiles);
}
inline Rows Frame(std::string_view file, int frame, int x, int y) {
  return Row(std::string(file.substr(0, 3)) + " frame " + std::to_string(frame) + " at " +
             std::to_string(x) + "," + std::to_string(y));
}

// --- The speaker
// Note n: 7 * (octave - 1) + the letter's place in C D E F G A B.
constexpr int NoteOf(char letter, int octave) {
  return 7 * (octave - 1) + static_cast<int>(std::string_view("CDEFGAB").find(letter)) + 1;
}
// The note table: 1 Hz, then C1..B1, each further entry twice the one seven
// places before.
inline uint32_t NoteHertz(int note) {
  constexpr std::array<uint32_t, 8> kFirst{1, 130, 146, 164, 174, 196, 220, 246};
  if (note < 8) return kFirst[static_cast<size_t>(note)];
  return 2 * NoteHertz(note - 7);
}
inline Rows Muz(int note, int ticks, bool hold) {
  if (note > 48) return {};
  Rows rows{Tone(NoteHertz(note)), Ticks(ticks)};
  if (!hold) rows = {rows, Silence(), Millis(20)};
  return rows;
}
inline Rows HClick() {
  return {Muz(NoteOf('C', 6), 1, false), Muz(NoteOf('E', 6), 1, false)};
}
inline Rows EDC() {
  return {Muz(NoteOf('E', 5), 1, true), Muz(NoteOf('D', 5), 1, true),
          Muz(NoteOf('C', 5), 1, false)};
}
inline Rows CEG() {
  return {Muz(NoteOf('C', 5), 1, true), Muz(NoteOf('E', 5), 1, true),
          Muz(NoteOf('G', 5), 1, false)};
}
inline Rows Effect(int n) {
  return {Tone(static_cast<uint32_t>(n + 1200)), Tone(static_cast<uint32_t>(n + 700))};
}
inline Rows SClick(int n) {
  return {Repeat(150, Effect(n)), Silence()};
}
inline Rows Wrong() {
  return {Repeat(200, {Tone(700), Millis(2), Tone(300), Millis(1)}), Silence()};
}
// A sweep of 1 Hz steps, every step waiting its 1 ms when draws give 0.
inline Rows Laser(int n, int from, int to) {
  Rows rows;
  for (int i = 0; i < n; ++i) {
    const int step = from <= to ? 1 : -1;
    for (int f = from; f != to + step; f += step)
      rows += {Tone(static_cast<uint32_t>(f)), Millis(1)};
    rows += {Silence(), Millis(n > 1 ? 30 : 10)};
  }
  return rows;
}

// --- Windows
// A caption window opens: the screen under it kept, the rising sweep, the
// opening bars at speed 2, then the caption drawn in its strip along the
// bottom, a frame `hw` wide.
inline Rows CaptionWindowOpens(int x1, int y1, int x2, int y2, std::string_view caption, int hw = 5,
                               bool sound = true) {
  const int h = y2 - y1, speed = 2;
  int bars = 0;
  for (int i = h / 2; i >= 1; --i) {
    if (i % 4 != 0) continue;
    bars += speed + 5;
    if (h < 120) bars += speed + 10;
    if (h < 75) bars += speed + 10;
  }
  const int stripX = x1 + hw, stripY = y2 - hw - 9 + 1, middle = (x2 - x1 - 2 * hw) / 2;
  return {Kept(x1, y1, x2, y2),
          sound ? Laser(1, 4000, 6000) : Rows{},
          Millis(bars),
          Silence(),
          CentredText(stripX + middle + 1, stripY + 2, 8, caption),
          CentredText(stripX + middle, stripY + 1, 15, caption)};
}
// A plain window is shown at once.
inline Rows PlainWindowOpens(int x1, int y1, int x2, int y2) {
  return Kept(x1, y1, x2, y2);
}
// Either kind closes with the falling sweep and the spiral.
inline Rows WindowCloses(int x1, int y1, int x2, int y2, bool sound = true) {
  return {sound ? Laser(1, 6000, 4000) : Rows{}, PutBack(x1, y1, x2, y2)};
}

// Lines written one under the other from (x, y), 10 pixels apart; an empty
// line shows nothing.
inline Rows Lines(int x, int y, int colour, std::initializer_list<std::string_view> lines) {
  Rows rows;
  for (std::string_view line : lines) {
    if (!line.empty()) rows += Text(x, y, colour, line);
    y += 10;
  }
  return rows;
}

// Text with the drop shadow of the game's text during play: 2 pixels right
// and down in colour 8, then the text.
inline Rows Shadowed(int x, int y, int colour, std::string_view text) {
  return {Text(x + 2, y + 2, 8, text), Text(x, y, colour, text)};
}

// --- The robot at its home
// A pose with its zap, whose pauses stay with sound off.
inline Rows SPut(int pose, bool sound = true) {
  Rows rows = Pose(pose);
  for (int i = 4; i <= 7; ++i) {
    rows += {sound ? Tone(static_cast<uint32_t>(i * i * i + 4000)) : Rows{}, Millis(6),
             sound ? Tone(static_cast<uint32_t>(i * i * i + 2000)) : Rows{}, Millis(6)};
  }
  return {rows, Silence()};
}
inline Rows Talk(int n, bool sound = true) {
  return {Repeat(n, {Pose(1), Ticks(3), Pose(3), Ticks(3)}), SPut(1, sound), Silence(), Ticks(3)};
}
inline Rows Hop(int n) {
  return {Repeat(n, {Pose(11), HClick(), Ticks(2), Pose(12), Ticks(4)}), Pose(1), Silence(),
          Ticks(3)};
}

// Steps of 10 pixels from x, each as two half-steps with their sounds.
inline Rows Move(int x, bool right, int steps, int y = kRobotY) {
  Rows rows;
  const int half = right ? 5 : -5;
  for (int i = 0; i < steps; ++i) {
    rows += {Pose(1, x, y),        Laser(1, 370, 750), Millis(70),
             Pose(2, x + half, y), Laser(1, 750, 370), Millis(70)};
    x += 2 * half;
  }
  return {rows, Pose(1, x, y), Silence(), Millis(200)};
}

// --- Weapons
// The falling whistle.
inline Rows Wind() {
  Rows rows;
  for (int f = 32000; f >= 1000; --f) {
    rows += {Tone(static_cast<uint32_t>(f + 1200)), Tone(static_cast<uint32_t>(f + 700))};
  }
  return {rows, Silence()};
}
// The well of gameIconX + 1 columns filled and cleared row by row, as it
// sounds and waits.
inline Rows ZapScr(int gameIconX) {
  const int columns = gameIconX / 2 + 1;
  Rows rows{Millis(24 * columns), Millis(10)};
  for (int y = 0; y < 24; ++y) {
    rows += {Millis(2 * columns), Millis(1)};
    for (int i = 0; i < columns; ++i) rows += {Millis(1), Repeat(20, Effect(464)), Millis(1)};
    rows += Silence();
  }
  return rows;
}

// --- Menus
// A menu centred at (x, y), w wide, with choice `first` highlighted (with its
// clicks when it was not the button highlighted last), the highlight moved
// by the arrows (+1 down, -1 up, round the ends) and the choice taken with
// Enter.
inline Rows Menu(int x, int y, int w, std::string_view title,
                 const std::vector<std::string>& choices, std::vector<int> moves = {},
                 bool clicks = true, int first = 1) {
  const int n = static_cast<int>(choices.size()), h = 14 * n + 15;
  const int left = std::abs(x - w / 2), top = std::abs(y - (h / 2 + 27));
  const int right = left + w, bottom = top + h + 27;
  const int textX = left + 4 + (w - 8) / 2 + 4, clientY = top + 4;
  const int pointerX = left + w / 2 + (w - 8) / 2 + 4 - 17;
  const auto pointer = [&](int current) { return PointerAt(pointerX, top + 25 + 14 * current); };
  Rows rows{PlainWindowOpens(left, top, right, bottom), CentredText(textX, clientY + 10, 8, title),
            CentredText(textX - 1, clientY + 9, 15, title)};
  for (int k = 1; k <= n; ++k) {
    rows +=
        CentredText(textX, clientY + 17 + 14 * k, 15, choices[static_cast<size_t>(k - 1)] + " ");
  }
  int current = first;
  rows += {clicks ? SClick(10000) : Rows{}, pointer(current)};
  for (int move : moves) {
    current = (current - 1 + move + n) % n + 1;
    rows += {KeyRead(0, move > 0 ? 0x50 : 0x48), SClick(10000), pointer(current)};
  }
  return {rows, KeyRead('\r', 0x1C), HClick(), WindowCloses(left, top, right, bottom)};
}

// --- Messages
// The message box of play at (200, 160), 180 wide, for `ticks` (12 for Flash).
inline Rows FlashD(std::string_view first, std::string_view second, int ticks) {
  return {PlainWindowOpens(110, 125, 290, 195),
          CentredText(197, 145, 15, first),
          CentredText(197, 165, 15, second),
          Muz(19, 1, false),
          Muz(22, 1, false),
          Ticks(ticks),
          KeysCleared(),
          HClick(),
          WindowCloses(110, 125, 290, 195)};
}
inline Rows Flash(std::string_view first, std::string_view second) {
  return FlashD(first, second, 12);
}

// Text typed letter by letter from (x, y), as the typewriter does with sound
// on and no key waiting: each letter with its hiss, each space after 2 ticks
// (a letter drawn right after a space reads as one text with it), with or
// without the drop shadow.
inline Rows Typed(int x, int y, int colour, std::string_view text, bool shadow = false) {
  Rows rows;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      rows += Ticks(2);
      continue;
    }
    const int at = x + 8 * static_cast<int>(i);
    const std::string letter(1, text[i]);
    if (shadow) {
      rows += Shadowed(at, y, colour, letter);
    } else if (i > 0 && text[i - 1] == ' ') {
      rows += Text(at - 8, y, colour, " " + letter);
    } else {
      rows += Text(at, y, colour, letter);
    }
    rows += {Effect(1000), Millis(31), Silence()};
  }
  return {rows, Millis(30)};
}

// Letter tiles of 20 pixels from tile (x + 1, y), each with its falling hiss.
inline Rows ShootBlockStr(int x, int y, std::string_view text) {
  Rows rows;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    for (int f = 10000; f >= 8000; --f) rows += Effect(f);
    const int px = 20 * (x + static_cast<int>(i) + 1), py = 20 * y;
    rows += {Text(px + 6, py + 6, 14, text.substr(i, 1)), Silence(), Ticks(1)};
  }
  return {rows, Ticks(1)};
}

// --- The panel and the row check
// The panel's score and row count as they are redrawn.
inline Rows Score(int32_t score) {
  const std::string digits = std::to_string(score);
  return {Text(375, 225, 14, digits, {.size = 2}),
          Text(375 + 16 * static_cast<int>(digits.size()), 230, 14, "(ZX)")};
}
inline Rows RowsToGo(int rows) {
  return Text(531, 262, 14, std::to_string(rows));
}
// Cells added to the row bar from `from` on, each with its rising note.
inline Rows MAdd(int from, int n) {
  Rows rows;
  for (int c = from + 1; c <= from + n; ++c) rows += {Tone(NoteHertz((c + 14) / 3)), Millis(20)};
  return {rows, Silence()};
}

// A row destroyed in a well of gameIconX + 1 columns: three passes from both
// ends to the middle, a hiss at every cell.
inline Rows DestroyY(int gameIconX) {
  const int steps = 2 * (gameIconX / 2 + 1);
  return {Repeat(steps, {Effect(900), Millis(4)}), Silence(), Millis(12),
          Repeat(steps, {Effect(900), Millis(5)}), Silence(), Millis(12),
          Repeat(steps, {Effect(900), Millis(5)}), Silence()};
}
inline Rows CEG2() {
  return Repeat(2, {Muz(29, 2, true), Muz(31, 2, true), Muz(33, 2, false)});
}
// The text of a removed row, centred over it in the well.
inline Rows WipeY(int gameIconX, int y, std::string_view text) {
  const int x = 11 + gameIconX * 13 / 2 + 5, top = 11 + 13 * y + 2;
  const Rows on = CentredText(x, top, 14, text), off = CentredText(x, top, 0, text);
  return {on, EDC(), Ticks(3), off};
}
inline Rows Banner(int gameIconX, int y) {
  const int x = 11 + gameIconX * 13 / 2 + 5, top = 11 + 13 * y + 2;
  const std::string banner = "\xAF ZORVANT! \xAE";
  const Rows on = CentredText(x, top, 14, banner), off = CentredText(x, top, 0, banner);
  return {Repeat(7, {on, Millis(24), off, Millis(14)}), on, CEG2(), Ticks(3), off};
}

}  // namespace game::test::timeline
