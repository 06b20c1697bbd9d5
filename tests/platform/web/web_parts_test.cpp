/*
 * Feeds hand-made browser input to the web platform's parts and checks what comes out, with no
 * browser running. A key event's position name becomes a PC key, its text and flags become lock
 * states and a character, and these together a BIOS keystroke. Pad samples become press and
 * release reports, frames become canvas bytes with the span of rows to redraw, and saved files
 * travel between a temporary folder and a shelf that logs its calls. The lock states, pad readers,
 * canvas and store remember earlier calls, so the order of steps within a test matters, and each
 * test makes its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/web/canvas_picture.h"
#include "platform/web/player_store.h"
#include "platform/web/private/web_keys.h"
#include "platform/web/private/web_pads.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

// --- Keys

struct KeyCase {
  // The key's position by its browser name, whatever letter the layout puts there.
  std::string_view code;
  std::string_view key;  // KeyboardEvent.key
  KeyEventFlags flags;
  Keystroke stroke;  // what the BIOS stores
};

// The position picks the scan code and the text picks the character. Numpad8 shows both at work:
// with "8" it gives '8' and 0x48, with "ArrowUp" it gives 0x00 and 0x48, while the separate
// ArrowUp key gives 0xE0 and 0x48. With Ctrl, 'c' (0x63) becomes 0x03 and keeps its scan code
// 0x2E.
TEST(WebKeys, KeyEventsReachTheBiosAsThePcKeysAtTheirPositions) {
  const KeyCase cases[] = {
      {"KeyA", "a", {}, {'a', 0x1E}},
      {"KeyQ", "a", {}, {'a', 0x10}},  // a French layout: the position, the layout's letter
      {"KeyA", "A", {.shift = true}, {'A', 0x1E}},
      {"Digit2", "\xC3\xA9", {}, {0x82, 0x03}},  // é on the 2 key, in the PC's character set
      {"Enter", "Enter", {}, {'\r', 0x1C}},
      {"NumpadEnter", "Enter", {}, {'\r', 0xE0}},
      {"ArrowUp", "ArrowUp", {}, {0xE0, 0x48}},
      {"Numpad8", "8", {}, {'8', 0x48}},
      {"Numpad8", "ArrowUp", {}, {0x00, 0x48}},  // Num Lock off
      {"PageDown", "PageDown", {}, {0xE0, 0x51}},
      {"PageUp", "PageUp", {}, {0xE0, 0x49}},
      {"ArrowDown", "ArrowDown", {}, {0xE0, 0x50}},
      {"ArrowLeft", "ArrowLeft", {}, {0xE0, 0x4B}},
      {"ArrowRight", "ArrowRight", {}, {0xE0, 0x4D}},
      {"Home", "Home", {}, {0xE0, 0x47}},
      {"End", "End", {}, {0xE0, 0x4F}},
      {"Insert", "Insert", {}, {0xE0, 0x52}},
      {"Delete", "Delete", {}, {0xE0, 0x53}},
      {"NumpadDivide", "/", {}, {'/', 0xE0}},
      {"F1", "F1", {}, {0x00, 0x3B}},
      {"F10", "F10", {}, {0x00, 0x44}},
      {"F11", "F11", {}, {0x00, 0x85}},
      {"F12", "F12", {}, {0x00, 0x86}},
      {"Escape", "Escape", {}, {0x1B, 0x01}},
      {"Space", " ", {}, {' ', 0x39}},
      {"Backspace", "Backspace", {}, {0x08, 0x0E}},
      {"KeyC", "c", {.ctrl = true}, {0x03, 0x2E}},
  };
  for (const KeyCase& c : cases) {
    // Fresh for each case: a Caps Lock learnt from one, such as "A" without Shift, would otherwise
    // carry over into the next.
    LockStates locks;
    const auto key = pcKeyOfCode(c.code);
    ASSERT_TRUE(key) << c.code;
    const auto stroke =
        biosKeystroke(*key, locks.modifiersFor(*key, c.key, c.flags), characterOfKey(c.key));
    ASSERT_TRUE(stroke) << c.code;
    EXPECT_EQ(*stroke, c.stroke) << c.code << " " << c.key;
  }
}

// The browser's names of the typing keys against the machine's own US
// keyboard, and of the pad's digits against its digit block.
TEST(WebKeys, TheTypingKeysAreWhereTheMachinesKeyboardHasThem) {
  std::vector<std::pair<std::string, char>> typing = {
      {"Backquote", '`'},    {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['},
      {"BracketRight", ']'}, {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},
      {"Comma", ','},        {"Period", '.'},     {"Slash", '/'},     {"Space", ' '},
      {"Enter", '\r'},       {"Backspace", '\b'}, {"Tab", '\t'},      {"Escape", '\x1B'},
  };
  // 'a' is 97 and 97 - 32 is 65, 'A': the name "KeyA" is paired with the unshifted character 'a'.
  for (char c = 'a'; c <= 'z'; ++c) typing.push_back({"Key" + std::string(1, char(c - 32)), c});
  for (char c = '0'; c <= '9'; ++c) typing.push_back({"Digit" + std::string(1, c), c});
  // Two lookups have to meet at one key: from the character through the US keyboard, and from the
  // browser's name. A name without a key fails the comparison too.
  for (const auto& [code, c] : typing) {
    const auto chord = usKeyFor(c);
    ASSERT_TRUE(chord) << code;
    EXPECT_EQ(pcKeyOfCode(code), chord->key) << code;
  }
  for (uint8_t digit = 0; digit <= 9; ++digit) {
    const auto key = pcKeyOfCode("Numpad" + std::to_string(digit));
    // A uint8_t would be streamed as a character; the int makes the message show the number.
    ASSERT_TRUE(key) << int(digit);
    EXPECT_EQ(keypadDigit(*key), digit);
  }
}

// The flag in PcKey tells twins apart that share a scan code: Home and Numpad7 are both 0x47, with
// true for the grey key and false for the one on the pad. Names without a PC key here, the empty
// one included, give nothing.
TEST(WebKeys, GreyKeysAndTheirTwinsAreTold) {
  EXPECT_EQ(pcKeyOfCode("AltRight"), (PcKey{0x38, true}));
  EXPECT_EQ(pcKeyOfCode("AltLeft"), (PcKey{0x38, false}));
  EXPECT_EQ(pcKeyOfCode("ControlRight"), (PcKey{0x1D, true}));
  EXPECT_EQ(pcKeyOfCode("Home"), (PcKey{0x47, true}));
  EXPECT_EQ(pcKeyOfCode("Numpad7"), (PcKey{0x47, false}));
  EXPECT_EQ(pcKeyOfCode("IntlBackslash"), (PcKey{0x56, false}));
  for (const std::string_view absent : {"PrintScreen", "Pause", "Fn", "", "AudioVolumeUp"}) {
    EXPECT_FALSE(pcKeyOfCode(absent)) << absent;
  }
}

// Caps Lock is on when the letter's case disagrees with Shift: "A" without Shift or "a" with it.
// When they agree, "a" without Shift or "A" with it, the lock is off.
TEST(WebKeys, TheLockStatesAreLearntFromTheKeysTheyChange) {
  for (char c = 'A'; c <= 'Z'; ++c) {
    // Made anew in the loop, so that each letter has to reveal the lock by itself and none can
    // lean on the one before.
    LockStates fresh;
    const auto key = pcKeyOfCode("Key" + std::string(1, c));
    ASSERT_TRUE(key) << c;
    EXPECT_TRUE(fresh.modifiersFor(*key, std::string(1, c), {}).capsLock) << c;
  }
  // From here one object runs through the checks, and their order counts: a key that tells nothing
  // answers with what an earlier one taught.
  LockStates locks;
  const PcKey a = *pcKeyOfCode("KeyA"), pad8 = *pcKeyOfCode("Numpad8");
  EXPECT_FALSE(locks.modifiersFor(a, "a", {}).capsLock);
  EXPECT_TRUE(locks.modifiersFor(a, "A", {}).capsLock);
  // Caps Lock stays on for keys that do not tell.
  EXPECT_TRUE(locks.modifiersFor(*pcKeyOfCode("Digit1"), "1", {}).capsLock);
  EXPECT_TRUE(locks.modifiersFor(a, "a", {.shift = true}).capsLock);
  EXPECT_FALSE(locks.modifiersFor(a, "A", {.shift = true}).capsLock);
  EXPECT_TRUE(locks.modifiersFor(pad8, "8", {}).numLock);
  EXPECT_FALSE(locks.modifiersFor(pad8, "ArrowUp", {}).numLock);
  // Enter does not depend on Num Lock, so the off learnt from the pad's "ArrowUp" still stands.
  EXPECT_FALSE(locks.modifiersFor(*pcKeyOfCode("Enter"), "Enter", {}).numLock);
  // Shift reverses the pad: an arrow while Shift is down means that Num Lock is on.
  EXPECT_TRUE(locks.modifiersFor(pad8, "ArrowUp", {.shift = true}).numLock);
}

// Text of exactly one UTF-8 character gives its code point, from one byte to four. For the bytes
// E2 82 AC the payload bits are 0x2, 0x02 and 0x2C: 0x2000 + 0x80 + 0x2C = 0x20AC.
TEST(WebKeys, TheCharacterOfAKeyIsItsOneCharacter) {
  EXPECT_EQ(characterOfKey("q"), U'q');
  EXPECT_EQ(characterOfKey("\xC3\xA9"), U'\u00E9');
  EXPECT_EQ(characterOfKey("\xE2\x82\xAC"), U'\u20AC');
  EXPECT_EQ(characterOfKey("\xF0\x9F\x98\x80"), U'\U0001F600');
  // Zero stands for no character: empty text, key names, two letters, a sequence cut short, one
  // with a wrong second byte, and a continuation byte on its own.
  for (const std::string_view none : {"", "Enter", "Dead", "ab", "\xC3", "\xC3(", "\x80"}) {
    EXPECT_EQ(characterOfKey(none), 0u) << none;
  }
}

TEST(WebKeys, ThePageKeepsTheGamesKeysButNotTheBrowsersOwn) {
  for (const std::string_view kept :
       {"ArrowUp", "ArrowDown", "Space", "F1", "F10", "PageUp", "PageDown", "Home", "End", "Tab",
        "Backspace", "Slash", "Quote", "AltLeft", "Escape", "KeyA"}) {
    EXPECT_TRUE(pageKeepsKey(kept, {})) << kept;
  }
  for (const std::string_view left : {"F5", "F11", "F12", "MetaLeft", "PrintScreen", "Fn"}) {
    EXPECT_FALSE(pageKeepsKey(left, {})) << left;
  }
  // Ctrl gives R and 0 back to the browser, for its reload and zoom reset, while an arrow with
  // Ctrl stays with the page.
  EXPECT_FALSE(pageKeepsKey("KeyR", {.ctrl = true}));
  EXPECT_FALSE(pageKeepsKey("Digit0", {.ctrl = true}));
  EXPECT_TRUE(pageKeepsKey("ArrowLeft", {.ctrl = true}));
  EXPECT_TRUE(pageKeepsKey("KeyR", {.ctrl = true, .alt = true}));  // AltGr on many layouts
}

// --- Pads

struct Transition {
  PadButton button;
  bool down;
  bool operator==(const Transition&) const = default;
};

// One poll of a pad in the browser's standard mapping, with buttons 0 to 16 at rest until set. It
// keeps its values between polls, so a test changes one button and leaves the others as they were.
struct PadSample {
  std::vector<double> values = std::vector<double>(17, 0.0);
  std::vector<char> pressed = std::vector<char>(17, 0);
  void set(size_t index, double value) {
    values[index] = value;
    // Far below a trigger's pressing point, on purpose for the trigger test: at 0.45 the flag is
    // already true but no press is expected, so the analog value has to decide.
    pressed[index] = value > 0.1;
  }
};

// Hands one poll to the readers and returns the changes they report, in order. They compare with
// the previous poll of the same `index`, so the same sample twice gives nothing the second time.
std::vector<Transition> read(PadReaders& pads, const PadSample& sample, int index = 0) {
  std::vector<Transition> seen;
  const std::vector<bool> pressed(sample.pressed.begin(), sample.pressed.end());
  // std::vector<bool> packs its bits and has no bool array to point to, so the flags go on into a
  // plain one. The sample must keep its 17 entries to fill it.
  bool flags[17];
  std::copy(pressed.begin(), pressed.end(), flags);
  pads.update(index, sample.values, {flags, 17}, [&](PadButton button, bool down) {
    seen.push_back({button, down});
  });
  return seen;
}

TEST(WebPads, TheStandardMappingsButtonsAreThePadButtons) {
  PadReaders pads;
  PadSample sample;
  // Buttons 6 and 7 are left out: they are the triggers, which have a test of their own.
  const std::pair<size_t, PadButton> standard[] = {
      {0, PadButton::South},     {1, PadButton::East},         {2, PadButton::West},
      {3, PadButton::North},     {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
      {8, PadButton::Back},      {9, PadButton::Start},        {12, PadButton::DpadUp},
      {13, PadButton::DpadDown}, {14, PadButton::DpadLeft},    {15, PadButton::DpadRight},
  };
  for (const auto& [index, button] : standard) {
    sample.set(index, 1.0);
    EXPECT_EQ(read(pads, sample), (std::vector<Transition>{{button, true}})) << index;
    EXPECT_TRUE(read(pads, sample).empty()) << "a held button is pressed once";
    // Released before the next round, so that the next button's press is the one change seen.
    sample.set(index, 0.0);
    EXPECT_EQ(read(pads, sample), (std::vector<Transition>{{button, false}})) << index;
  }
  // Buttons of the standard mapping that have no PadButton: pressing them reports nothing, and
  // they may stay down together.
  for (const size_t nothing : {10, 11, 16}) {
    sample.set(nothing, 1.0);
    EXPECT_TRUE(read(pads, sample).empty()) << nothing;
  }
}

TEST(WebPads, ATriggerPressesFromHalfwayAndLetsGoBelowAQuarter) {
  PadReaders pads;
  PadSample sample;
  // The two thresholds keep a wavering trigger quiet. 0.45 is not enough, 0.5 presses, 0.3 and
  // even 0.25 still hold, 0.2 lets go, and the last 0.45 does not press again though it lies above
  // a quarter.
  const std::pair<double, std::vector<Transition>> steps[] = {
      {0.45, {}}, {0.5, {{PadButton::RightTrigger, true}}},  {0.3, {}},
      {0.25, {}}, {0.2, {{PadButton::RightTrigger, false}}}, {0.45, {}},
  };
  for (const auto& [value, expected] : steps) {
    sample.set(7, value);
    EXPECT_EQ(read(pads, sample), expected) << value;
  }
  // Button 7 is still at 0.45 in this sample and stays silent, so the left trigger's press comes
  // alone.
  sample.set(6, 0.9);
  EXPECT_EQ(read(pads, sample), (std::vector<Transition>{{PadButton::LeftTrigger, true}}));
}

// Pads are told apart by index, and indices may have gaps, here 0 and 3. Forgetting one reports
// releases for its own held buttons and leaves the other pad's alone.
TEST(WebPads, APadThatGoesLetsGoOfWhatItHeld) {
  PadReaders pads;
  PadSample first, second;
  first.set(0, 1.0);
  second.set(14, 1.0);
  read(pads, first, 0);
  read(pads, second, 3);
  std::vector<Transition> seen;
  pads.forget(0, [&](PadButton button, bool down) { seen.push_back({button, down}); });
  EXPECT_EQ(seen, (std::vector<Transition>{{PadButton::South, false}}));
  // Pad 3 is still known, so there is a pad until it is forgotten too.
  EXPECT_TRUE(pads.any());
  pads.forget(3, [](PadButton, bool) {});
  EXPECT_FALSE(pads.any());
}

// --- The canvas

Frame frameOf(int width, int height, uint32_t rgb) {
  return {width, height, std::vector<uint32_t>(size_t(width) * size_t(height), rgb)};
}

// Reads one pixel's four bytes as a machine word, by memcpy as the buffer is bytes. `width` is the
// picture's row length. On a little-endian machine alpha lands in the top byte and red in the
// lowest, so the checks use black and white, where swapped colours make no difference.
uint32_t canvasWord(const CanvasPicture& canvas, int width, int x, int y) {
  uint32_t word;
  std::memcpy(&word, canvas.rgba() + 4 * (size_t(y) * size_t(width) + size_t(x)), 4);
  return word;
}

// The height limits here: 900 * 4 / 3 = 1200 wide, and (1600 - 1200) / 2 = 200 is left on either
// side. The frame's own 640 by 350 does not set the shape; its pixels are stretched to fit.
TEST(WebCanvas, ThePictureFillsA4To3PlaceInThePageInCanvasBytes) {
  CanvasPicture canvas;
  Frame frame = frameOf(640, 350, 0x102030);
  const auto update = canvas.take(frame, {}, 1600, 900, Filter::Nearest);
  EXPECT_EQ(update.place, (PictureRect{200, 0, 1200, 900}));
  EXPECT_EQ(update.rows, (RowSpan{0, 900})) << "a first picture is drawn whole";
  // The buffer starts at the picture's corner, not the page's: its first pixel has the frame's
  // colour though the picture stands 200 from the left.
  const uint8_t* first = canvas.rgba();
  EXPECT_EQ((std::vector<uint8_t>{first[0], first[1], first[2], first[3]}),
            (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));
}

TEST(WebCanvas, ANewFrameRedrawsOnlyTheRowsItChanged) {
  CanvasPicture canvas;
  Frame frame = frameOf(640, 350, 0);
  // Draws the whole picture once; without it the next call would be a first picture and redraw
  // everything.
  canvas.take(frame, {}, 1280, 960, Filter::Nearest);
  std::vector<bool> changed(350, false);
  changed[100] = true;
  for (int x = 0; x < 640; ++x) frame.pixels[100 * 640 + size_t(x)] = 0xFFFFFF;
  const auto update = canvas.take(frame, changed, 1280, 960, Filter::Nearest);
  // Row 100 of 350 covers about rows 274 to 277 of 960, edges blended.
  EXPECT_LE(update.rows.first, 275);
  EXPECT_GE(update.rows.end, 277);
  EXPECT_LE(update.rows.end - update.rows.first, 6);
  // Row 276 lies wholly inside the changed band, so it is pure white; row 270 is clear above it
  // and keeps its opaque black.
  EXPECT_EQ(canvasWord(canvas, 1280, 600, 276), 0xFFFFFFFFu);
  EXPECT_EQ(canvasWord(canvas, 1280, 600, 270), 0xFF000000u);
  EXPECT_TRUE(
      canvas.take(frame, std::vector<bool>(350, false), 1280, 960, Filter::Nearest).rows.empty());
}

// No row is marked as changed in these calls, so a full redraw can come only from the new filter
// or the new size.
TEST(WebCanvas, ANewPlaceOrFilterRedrawsEverything) {
  CanvasPicture canvas;
  const Frame frame = frameOf(640, 480, 0x808080);
  const std::vector<bool> none(480, false);
  canvas.take(frame, none, 1280, 960, Filter::Nearest);
  EXPECT_EQ(canvas.take(frame, none, 1280, 960, Filter::Smooth).rows, (RowSpan{0, 960}));
  const auto resized = canvas.take(frame, none, 800, 800, Filter::Smooth);
  // Now the width limits: 800 * 3 / 4 = 600 high, with (800 - 600) / 2 = 100 above and below.
  EXPECT_EQ(resized.place, (PictureRect{0, 100, 800, 600}));
  // Rows count from the picture's top: the span starts at 0 though the picture starts 100 down the
  // page.
  EXPECT_EQ(resized.rows, (RowSpan{0, 600}));
}

// --- The player's store

struct Shelf final : StoreShelf {
  std::vector<std::string> log;  // "put NAME BYTES" and "remove NAME"
  // Both arguments are views, so name and contents are copied into the log line at once.
  void put(std::string_view name, std::span<const uint8_t> bytes) override {
    log.push_back("put " + std::string(name) + " " + std::string(bytes.begin(), bytes.end()));
  }
  void remove(std::string_view name) override { log.push_back("remove " + std::string(name)); }
};

// Gives each test a folder and a shelf of its own. The store is a local of the test body, so both
// outlive it.
class WebStore : public ::testing::Test {
 protected:
  // In the folder before a test makes its store, as a data file of the page that is not the
  // player's.
  void SetUp() override { write("ZM1.SQC", "tune"); }
  void write(const std::string& name, const std::string& text) {
    // Binary keeps "\r\n" as it is. The stream is a temporary and closes at the end of the
    // statement, so the file is complete before the store looks at it.
    std::ofstream(folder.path() / name, std::ios::binary) << text;
  }
  std::string contents(const std::string& name) {
    std::ifstream in(folder.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

  testsupport::TestDirectory folder;
  Shelf shelf;
};

TEST_F(WebStore, StoredFilesComeBackAndDamagedOrStrayEntriesAreSkipped) {
  PlayerStore store(folder, shelf);
  // An entry without bytes counts as damaged, one with zero bytes is a valid empty file: WEB.SAV
  // is skipped and SCORE.HSC is created.
  const std::vector<PlayerStore::Entry> entries = {
      {"UINFO.Dat", bytes("WEB\r\n")}, {"WEB.SAV", std::nullopt}, {"../escape", bytes("x")},
      {"sub/file", bytes("x")},        {"", bytes("x")},          {"SCORE.HSC", bytes("")},
  };
  // The skipped names come back in the order of the entries. A name with a path in it, or an empty
  // one, is refused before it can reach the disk.
  EXPECT_EQ(store.restore(entries),
            (std::vector<std::string>{"WEB.SAV", "../escape", "sub/file", ""}));
  EXPECT_EQ(contents("UINFO.Dat"), "WEB\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "SCORE.HSC"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "WEB.SAV"));
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));
  EXPECT_EQ(store.names(), (std::set<std::string>{"SCORE.HSC", "UINFO.Dat"}));
  EXPECT_FALSE(store.pending());
  EXPECT_TRUE(shelf.log.empty()) << "restoring writes nothing back";
}

TEST_F(WebStore, EachWriteRenameAndDeletionOfTheProgramReachesTheShelf) {
  PlayerStore store(folder, shelf);
  // Makes OLD.SAV known to the store, so that its deletion below has something to take off the
  // shelf.
  store.restore(std::vector<PlayerStore::Entry>{{"OLD.SAV", bytes("old")}});
  // A save written aside and renamed over its name, as the DOS layer does.
  write(".WEB.SAV.new", "saved");
  store.noteTouched(folder.path() / ".WEB.SAV.new");
  std::filesystem::rename(folder.path() / ".WEB.SAV.new", folder.path() / "WEB.SAV");
  // Touched again when the rename has already taken it away. The shelf did not have this name, so
  // it gets neither a put nor a remove.
  store.noteTouched(folder.path() / ".WEB.SAV.new");
  store.noteTouched(folder.path() / "WEB.SAV");
  std::filesystem::remove(folder.path() / "OLD.SAV");
  store.noteTouched(folder.path() / "OLD.SAV");
  // Files elsewhere are not the player's.
  write("../elsewhere", "x");
  // As text this path begins with the folder's own, yet it leads to the parent, so comparing
  // prefixes would not be enough.
  store.noteTouched(folder.path() / "../elsewhere");
  store.noteTouched("/tmp/zorvant-saves.zip");
  EXPECT_TRUE(store.pending());
  // Touches only gather names; the flush looks at the folder as it is now, putting files that
  // exist and removing those that are gone. The log does not follow the order of touching: OLD.SAV
  // was touched last and comes first.
  store.flush();
  EXPECT_EQ(shelf.log, (std::vector<std::string>{"remove OLD.SAV", "put WEB.SAV saved"}));
  EXPECT_EQ(store.names(), (std::set<std::string>{"WEB.SAV"}));
  EXPECT_FALSE(store.pending());
  store.flush();
  EXPECT_EQ(shelf.log.size(), 2u) << "nothing twice";
  // It lies outside the test's folder and is removed by hand.
  std::filesystem::remove(folder.path() / "../elsewhere");
}

// A brought file goes to the folder and the shelf in the same call, with no flush in between.
// False means refused, for a data file's name as for one with a path, and the file already there
// keeps its contents.
TEST_F(WebStore, BroughtFilesAreStoredButNotOverThePagesDataFiles) {
  PlayerStore store(folder, shelf);
  EXPECT_TRUE(store.bring("FRED.SAV", bytes("fred")));
  EXPECT_EQ(contents("FRED.SAV"), "fred");
  EXPECT_EQ(shelf.log, (std::vector<std::string>{"put FRED.SAV fred"}));
  EXPECT_FALSE(store.bring("ZM1.SQC", bytes("not a tune")));
  EXPECT_EQ(contents("ZM1.SQC"), "tune");
  EXPECT_FALSE(store.bring("../FRED.SAV", bytes("x")));
  EXPECT_FALSE(store.bring("a/b", bytes("x")));
  // Still the one put of FRED.SAV: the three refused files left no trace on the shelf.
  EXPECT_EQ(shelf.log.size(), 1u);
}

}  // namespace
}  // namespace platform
