#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/read_font.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using test::GuiRig;
using Kind = platform::ScriptedInput::Kind;

// The pixels `draw` sets on an empty screen, as a mask.
std::vector<bool> inkOf(const std::function<void(GuiRig&)>& draw) {
  GuiRig rig;
  draw(rig);
  std::vector<bool> ink;
  for (uint8_t p : rig.screen()) ink.push_back(p != 0);
  return ink;
}

std::vector<uint8_t> textAlone(std::string_view text, int x, int y, int colour) {
  GuiRig rig;
  rig.graph.SetColor(colour);
  rig.graph.OutTextXY(x, y, text);
  return rig.screen();
}

TEST(ReadFnt, EditsAsTyped) {
  struct Case {
    const char* initial;
    uint16_t maxLen;
    LengthLimitType limit;
    const char* typed;
    KeySetType terminators;
    const char* result;
    KeyType end;
  };
  const KeySetType enterOrEsc{KeyType::Enter, KeyType::ESC};
  const std::vector<Case> cases = {
      {"", 1, LengthLimitType::ByChar, "ab\r", enterOrEsc, "a", KeyType::Enter},
      {"", 1, LengthLimitType::ByChar, "a\bb\r", enterOrEsc, "b", KeyType::Enter},
      {"", 8, LengthLimitType::ByChar, "\b\bx\r", enterOrEsc, "x", KeyType::Enter},
      {"abc", 8, LengthLimitType::ByChar, "\b\b\r", enterOrEsc, "a", KeyType::Enter},
      {"abc", 8, LengthLimitType::ByChar, "\b\b\b\b\r", enterOrEsc, "", KeyType::Enter},
      {"", 8, LengthLimitType::ByChar, "Ab1 !\x1b", enterOrEsc, "Ab1 !", KeyType::ESC},
      {"", 8, LengthLimitType::ByChar, "a\x1b\tb\r", {KeyType::Enter}, "ab", KeyType::Enter},
      {"", 8, LengthLimitType::ByChar, "ab\t", {KeyType::Tab}, "ab", KeyType::Tab},
      {"", 3, LengthLimitType::ByChar, "abcdef\r", enterOrEsc, "abc", KeyType::Enter},
      {"", 24, LengthLimitType::ByPixel, "abcdef\r", enterOrEsc, "ab", KeyType::Enter},
      {"", 24, LengthLimitType::ByM, "abcdef\r", enterOrEsc, "abc", KeyType::Enter},
  };
  for (const Case& c : cases) {
    GuiRig rig;
    rig.font.ReadLength = c.limit;
    rig.machine.typeTextWhenWaiting(c.typed);
    std::string s = c.initial;
    EXPECT_EQ(rig.font.ReadFnt(s, c.maxLen, '_', c.terminators), c.end) << c.typed;
    EXPECT_EQ(rig.font.TerminatedBy, c.end);
    EXPECT_EQ(s, c.result) << c.initial << " + " << c.typed;
  }
}

TEST(ReadFnt, LeavesOnlyTheTextOnTheScreen) {
  GuiRig rig;
  rig.graph.SetColor(14);
  rig.graph.MoveTo(100, 40);
  rig.machine.typeTextWhenWaiting("xyz\b\b");
  rig.machine.typeWhenWaiting(testsupport::keys::Left);  // changes nothing
  rig.machine.typeTextWhenWaiting("\r");
  std::string s = "ab";
  rig.font.ReadFnt(s, 10, '_', {KeyType::Enter});
  EXPECT_EQ(s, "abx");
  EXPECT_EQ(rig.screen(), textAlone("abx", 100, 40, 14)) << "cursor and deleted letters erased";
  EXPECT_EQ(rig.graph.GetColor(), 14);
}

TEST(ReadFnt, ShowsTheCursorAfterTheText) {
  GuiRig rig;
  rig.graph.SetColor(15);
  rig.graph.MoveTo(100, 40);
  std::vector<uint8_t> whileWaiting;
  rig.machine.whenWaiting([&] { whileWaiting = rig.screen(); });
  rig.machine.typeTextWhenWaiting("\r");
  std::string s = "ab";
  rig.font.ReadFnt(s, 10, '_', {KeyType::Enter});
  EXPECT_EQ(whileWaiting, textAlone("ab_", 100, 40, 15));
}

TEST(ReadFnt, MouseButtonsEndTheInput) {
  struct Case {
    int button;
    KeyType end;
  };
  for (const Case& c : {Case{0, KeyType::Enter}, Case{1, KeyType::ESC}}) {
    GuiRig rig;
    rig.hams.Reset();
    rig.machine.schedule({.atMicros = 10'000, .kind = Kind::MouseDown, .button = c.button});
    rig.machine.schedule({.atMicros = 20'000, .kind = Kind::MouseUp, .button = c.button});
    std::string s;
    EXPECT_EQ(rig.font.ReadFnt(s, 8, '_', {KeyType::Enter, KeyType::ESC}), c.end) << c.button;
  }
}

TEST(ReadFnt, LeftButtonHeldAfterAKeyTurnsItIntoEnter) {
  GuiRig rig;
  rig.hams.Reset();
  rig.machine.schedule({.atMicros = 0, .kind = Kind::MouseDown, .button = 0});
  rig.machine.keyboard().store({'q', 0x10});
  std::string s;
  EXPECT_EQ(rig.font.ReadFnt(s, 8, '_', {KeyType::Enter}), KeyType::Enter);
  EXPECT_EQ(s, "q") << "the key still counts";
}

TEST(Font, ShadowFirstThenTheText) {
  GuiRig rig;
  rig.font.Shadow = true;
  rig.graph.SetColor(15);
  rig.graph.MoveTo(100, 100);
  rig.font.Font("W");
  EXPECT_EQ(rig.graph.GetX(), 108);
  EXPECT_EQ(rig.graph.GetY(), 100);
  EXPECT_EQ(rig.graph.GetColor(), 15);
  const auto text = inkOf([](GuiRig& r) { r.graph.OutTextXY(100, 100, "W"); });
  const auto shadow = inkOf([](GuiRig& r) { r.graph.OutTextXY(102, 102, "W"); });
  const std::vector<uint8_t> screen = rig.screen();
  for (size_t i = 0; i < screen.size(); ++i) {
    const uint8_t expected = text[i] ? 15 : shadow[i] ? 8 : 0;
    ASSERT_EQ(screen[i], expected) << "pixel " << i % 640 << "," << i / 640;
  }
}

TEST(Font, BandsOfThe8x8FontShowOneColour) {
  struct Case {
    EffectType effect;
    uint8_t colour;
    int screenX, screenY;
  };
  // The bands clip at the current position taken as screen coordinates.
  for (const Case& c : {Case{EffectType::Rainbow, 14, 30, 40}, Case{EffectType::Top, 14, 30, 40},
                        Case{EffectType::Middle, 7, 30, 40}, Case{EffectType::None, 4, 80, 60}}) {
    GuiRig rig;
    rig.font.GlbEffect = c.effect;
    rig.graph.SetViewPort(50, 20, 400, 300, true);
    rig.graph.SetColor(4);
    rig.graph.MoveTo(30, 40);
    rig.font.Font("Zorv");
    EXPECT_EQ(rig.screen(), textAlone("Zorv", c.screenX, c.screenY, c.colour))
        << static_cast<int>(c.effect);
    EXPECT_EQ(rig.graph.GetViewSettings(), (platform::ViewPortType{50, 20, 400, 300, true}));
    EXPECT_EQ(rig.graph.GetX(), 62);
    EXPECT_EQ(rig.graph.GetY(), 40);
  }
}

TEST(TextLines, OutTextLnAndTextXYMoveThePosition) {
  GuiRig rig;
  rig.graph.MoveTo(30, 40);
  rig.font.OutTextLn("abc");
  EXPECT_EQ(rig.graph.GetX(), 0);
  EXPECT_EQ(rig.graph.GetY(), 50);
  TextXY(rig.graph, 70, 80, "de");
  EXPECT_EQ(rig.graph.GetX(), 70);
  EXPECT_EQ(rig.graph.GetY(), 80);
  EXPECT_EQ(rig.screen(), [] {
    GuiRig r;
    r.graph.OutTextXY(30, 40, "abc");
    r.graph.OutTextXY(70, 80, "de");
    return r.screen();
  }());
}

TEST(LetterTiles, EachLetterHissesAndWaitsATick) {
  GuiRig rig;
  rig.tiles.ShootBlockStr(2, 3, "A B");
  // Tiles in columns 3 and 5 of row 3; column 4 is a gap.
  for (int column : {3, 5}) {
    const int px = 20 * column, py = 60;
    EXPECT_EQ(rig.pixel(px + 1, py + 1), 15) << column;
    EXPECT_EQ(rig.pixel(px + 19, py + 19), 8) << column;
    EXPECT_EQ(rig.pixel(px + 2, py + 10), 15) << column;
    EXPECT_EQ(rig.pixel(px + 18, py + 10), 8) << column;
    EXPECT_EQ(rig.pixel(px + 4, py + 4), 7) << column;
  }
  EXPECT_EQ(rig.pixel(4 * 20 + 10, 70), 0);
  // Per letter: Effect(10000) down to Effect(8000), two tones each, then silence.
  const auto& log = rig.machine.toneLog();
  ASSERT_EQ(log.size(), 2u * (2 * 2001 + 1));
  EXPECT_GE(log[0].hertz, 11200u);
  EXPECT_LT(log[0].hertz, 11200u + 11000u);
  EXPECT_EQ(log[2 * 2001].hertz, 0u);
  // A tick after each letter and one more at the end.
  EXPECT_GE(rig.machine.biosTicks(), 3u);
}

TEST(LetterTiles, AWaitingKeySkipsSoundsAndPausesAndStaysUnread) {
  GuiRig rig;
  rig.machine.keyboard().store({'k', 0x25});
  const uint64_t start = rig.machine.micros();
  rig.tiles.ShootBlockStr(0, 0, "GO");
  EXPECT_TRUE(rig.keys.KeyPressed());
  EXPECT_EQ(rig.keys.ReadKey(), 'k');
  for (const platform::ToneChange& change : rig.machine.toneLog()) EXPECT_EQ(change.hertz, 0u);
  EXPECT_LT(rig.machine.micros() - start, 1000u) << "no tick waited";
  EXPECT_EQ(rig.pixel(20 + 4, 4), 7) << "the tiles are drawn all the same";
}

TEST(LetterTiles, SpacesOnlyDrawNothingButWaitATick) {
  GuiRig rig;
  const uint32_t ticks = rig.machine.biosTicks();
  rig.tiles.ShootBlockStr(1, 1, "   ");
  EXPECT_EQ(rig.machine.biosTicks(), ticks + 1);
  EXPECT_EQ(rig.screen(), std::vector<uint8_t>(640 * 350, 0));
}

TEST(LetterTiles, GalleryPicturesAreWritten) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zv-gui-gallery-" + std::to_string(::getpid()));
  ASSERT_TRUE(test::WriteGuiGallery(dir));
  for (const char* name : {"caption_window.png", "plain_window.png", "menu.png"}) {
    EXPECT_GT(std::filesystem::file_size(dir / name), 0u) << name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
