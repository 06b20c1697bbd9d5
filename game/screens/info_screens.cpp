#include "game/screens/info_screens.h"

#include "game/sound/muzix.h"
#include "game/sound/rtdelay.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/picture_loader.h"
#include "game/toolkit/read_font.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr int kBlack = 0;

// --- Help pages

constexpr int kHelpColour = 15;
constexpr int kHelpLeft = 5;
constexpr int kHelpTop = 9;
constexpr int kHelpGapAfterTitle = 5;

// --- Title box

constexpr const char* kTitlePicture = "ZC2ST.ZIM";
constexpr const char* kVersionCaption = "VERSION 1.59";
constexpr int kTitleMargin = 5;        // around the picture, inside the window
constexpr int kTitleCaptionRoom = 20;  // below the picture: the caption strip and frame
constexpr uint8_t kTitleBackground = 0;
constexpr uint8_t kTitleBorder = 3;
constexpr uint8_t kTitleOpeningSpeed = 20;
constexpr int kTitleSpiralDelay = 1;
constexpr uint16_t kTitleHoldMillis = 350;

// --- Typewriter text

constexpr uint8_t kCrazyPause = 30;
constexpr uint16_t kSpaceTicks = 2;
constexpr uint32_t kCrazyEndMillis = 30;

}  // namespace

namespace info_screens {

struct BoxShape {
  uint16_t x1, y1, x2, y2;
  uint8_t background;
  uint8_t border;
  int8_t frame;  // of the sunken frame and the raised client edge
};

struct HelpLine {
  uint8_t colour;
  std::string_view text;
};

// One step of a box's text: a line some rows below the last, a colour, a
// pause, a note or a click.
struct Cue {
  enum class Kind : uint8_t { Line, Colour, Pause, Note, Click };
  Kind kind;
  int value;  // rows down, colour, milliseconds or note
  std::string_view text = {};
  uint16_t ticks = 0;  // of a note
};

}  // namespace info_screens

namespace {

using info_screens::BoxShape;
using info_screens::Cue;
using info_screens::HelpLine;

constexpr Cue line(int rowsDown, std::string_view text) {
  return {Cue::Kind::Line, rowsDown, text};
}
constexpr Cue colour(int c) {
  return {Cue::Kind::Colour, c};
}
constexpr Cue pause(int milliseconds) {
  return {Cue::Kind::Pause, milliseconds};
}
constexpr Cue note(int n, uint16_t ticks) {
  return {Cue::Kind::Note, n, {}, ticks};
}
constexpr Cue click() {
  return {Cue::Kind::Click, 0};
}

constexpr BoxShape kHelpPageOne{140, 70, 309, 254, 7, 7, 15};
constexpr BoxShape kHelpPageTwo{320, 70, 494, 283, 7, 7, 15};
constexpr BoxShape kAboutBox{140, 70, 460, 285, 2, 7, 14};
constexpr BoxShape kOrderBox{140, 60, 460, 292, 7, 7, 15};

// Arrows left, right and down; a centred dot; an arrow up.
constexpr HelpLine kDefaultKeys[] = {
    {15, " - DEFAULT KEYS - "},
    {15, " Main Menu = <ESC>"},
    {15, " Move      = \x1B,\x1A,\x19"},
    {15, " Drop   = PgDn"},
    {15, " Rotate = \xFA, Space"},
    {15, " Boost  = \x18"},
    {15, ""},
    {15, " Grid ON/OFF = PgUp"},
    {15, " Sound ON/OFF = \"S\""},
    {15, " Pause Game   = \"P\""},
    {15, ""},
    {14, " BANK SAVE   = Home"},
    {14, " REG.  BOMB  = \"1\""},
    {14, " MATCH BOMB  = \"2\""},
    {14, " SUPER BOMB  = \"3\""},
};

constexpr HelpLine kLaptopKeys[] = {
    {15, " - LAPTOP KEYS - "},        {15, " Main Menu = <ESC>"},
    {15, " Left   = \"J\""},          {15, " Right  = \"L\""},
    {15, " Down   = \",\""},          {15, ""},
    {15, " Rotate = \"K\""},          {15, " Boost  = \"I\""},
    {15, " Drop   = \".\" or \"M\""}, {15, ""},
    {15, " Grid ON/OFF  = \"O\""},    {15, " Sound ON/OFF = \"S\""},
    {15, " Pause Game   = \"P\""},    {15, ""},
    {14, " BANK SAVE   = \"U\""},     {14, " REG.  BOMB  = \"1\""},
    {14, " MATCH BOMB  = \"2\""},     {14, " SUPER BOMB  = \"3\""},
};

constexpr int kAboutCentre = 155;
// The credit line is in the colour current when the box is called.
constexpr Cue kAboutCues[] = {
    line(27, "Written by Ombrelune Softworks"),
    pause(150),
    note(22, 1),
    note(24, 1),
    note(26, 1),
    note(29, 2),
    pause(150),
    line(18, ""),
    colour(14),
    line(12, "ZORVANT(tm) II GOLD"),
    pause(30),
    line(11, "THE ULTIMATE BRAIN GAME"),
    pause(30),
    colour(15),
    line(14, "Version 1.59"),
    pause(30),
    line(12, "(c) Ombrelune Softworks. Freeware:"),
    pause(30),
    line(12, "nothing to pay, nothing for sale."),
    pause(30),
    line(12, "Copy it and give it away freely."),
    pause(200),
    click(),
    pause(300),
    line(32, "New versions at the Ombrelune site:"),
    colour(14),
    line(23, PublisherWebAddress),
    colour(15),
};

constexpr int kOrderCentre = 156;
constexpr Cue kOrderCues[] = {
    colour(14),
    line(15, "Yours at once, and free for ever."),
    colour(15),
    line(15, "No card and no payment needed."),
    line(24, "Nothing is for sale: no prices."),
    click(),
    colour(7),
    line(25, "Open day and night, no phone hours."),
    colour(14),
    line(15, "No number to call: just copy it."),
    line(20, PublisherWebAddress),
    colour(7),
    line(25, "No fax, no post, no shop needed."),
    line(12, "Ombrelune Softworks made it and"),
    line(12, "gives it away, whole and free."),
    click(),
    colour(2),
    pause(200),
    click(),
    line(12, "______________________________________"),
    line(18, "Give a copy to a friend: it is"),
    line(12, "the whole game folder, nothing more."),
};

}  // namespace

InfoScreens::InfoScreens(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                         platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys,
                         HamsObj& hams, ReadFont& font, GameState& state, RandomSource& random,
                         platform::Worx& worx, HelpWellHooks& well)
    : VerWin(gui),
      gui_(gui),
      machine_(machine),
      graph_(graph),
      kit_(kit),
      muzix_(muzix),
      keys_(keys),
      hams_(hams),
      font_(font),
      state_(state),
      random_(random),
      worx_(worx),
      well_(well) {}

void InfoScreens::openBox(Obj3DWindow& box, const BoxShape& shape) {
  while (hams_.AnyKey()) {
  }
  box.Init(shape.x1, shape.y1, shape.x2, shape.y2, shape.background, shape.border);
  OpenFramedBox(gui_, box, NoteFrameInset, shape.frame);
}

void InfoScreens::closeBox(Obj3DWindow& box) {
  box.Close();
  HShow(hams_);
  graph_.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
}

void InfoScreens::showHelpPage(Obj3DWindow& page, const BoxShape& shape,
                               std::span<const HelpLine> lines) {
  openBox(page, shape);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  graph_.SetColor(kHelpColour);
  muzix_.EDC();
  graph_.MoveTo(kHelpLeft, kHelpTop);
  for (const HelpLine& l : lines) {
    graph_.SetColor(l.colour);
    font_.OutTextLn(l.text);
    if (&l == &lines.front()) graph_.MoveTo(graph_.GetX(), graph_.GetY() + kHelpGapAfterTitle);
  }
  keys_.AwaitKeyOrClick();
}

void InfoScreens::ToHelp(bool noGame) {
  if (!noGame) {
    if (state_.GridOn) well_.Grid(state_.GameBkColor);
    well_.EraseFallingPiece();
  }
  Obj3DWindow page(gui_);
  showHelpPage(page, kHelpPageOne, kDefaultKeys);
  ToLaptopHelp();
  page.Close();
  if (!noGame) {
    if (state_.GridOn) well_.Grid(GridColor);
    well_.DrawFallingPiece();
  }
  keys_.ClrKey();
}

void InfoScreens::ToLaptopHelp() {
  Obj3DWindow page(gui_);
  showHelpPage(page, kHelpPageTwo, kLaptopKeys);
  page.Close();
  keys_.ClrKey();
}

void InfoScreens::tell(int centreX, std::span<const Cue> cues) {
  graph_.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  graph_.MoveTo(0, 0);
  for (const Cue& cue : cues) {
    switch (cue.kind) {
      case Cue::Kind::Line:
        TextXY(graph_, static_cast<int16_t>(centreX),
               static_cast<int16_t>(graph_.GetY() + cue.value), cue.text);
        break;
      case Cue::Kind::Colour:
        graph_.SetColor(cue.value);
        break;
      case Cue::Kind::Pause:
        machine_.delay(static_cast<uint32_t>(cue.value));
        break;
      case Cue::Kind::Note:
        muzix_.Muz(static_cast<uint8_t>(cue.value), cue.ticks, false);
        break;
      case Cue::Kind::Click:
        muzix_.HClick();
        break;
    }
  }
  keys_.Wait();
}

void InfoScreens::ToAbout() {
  Obj3DWindow box(gui_);
  openBox(box, kAboutBox);
  tell(kAboutCentre, kAboutCues);
  box.ClearIn(3, 3, box.GetMaxX() - 3, box.GetMaxY() - 3, kBlack);
  graph_.MoveTo(0, 1);
  graph_.SetColor(14);
  closeBox(box);
}

void InfoScreens::ToOrderInfo() {
  Obj3DWindow box(gui_);
  openBox(box, kOrderBox);
  tell(kOrderCentre, kOrderCues);
  closeBox(box);
}

void InfoScreens::ShowST(int16_t X, int16_t Y, int16_t, int16_t) {
  platform::GXHEADER picture;
  LoadGXH(kit_, kTitlePicture, picture);  // a failed load shows when the picture is shown
  const int w = picture.x2 - picture.x1, h = picture.y2 - picture.y1;

  VerWin.Init(static_cast<uint16_t>(X), static_cast<uint16_t>(Y),
              static_cast<uint16_t>(X + w + 2 * kTitleMargin),
              static_cast<uint16_t>(Y + h + kTitleMargin + kTitleCaptionRoom), kTitleBackground,
              kTitleBorder);
  VerWin.SetHeader(kVersionCaption);
  VerWin.Opened = true;  // drawn over the screen, never closed
  VerWin.DrawOpen(kTitleOpeningSpeed);
  VerWin.Draw();

  random_.Randomize(ClockSeedOf(machine_));

  kit_.fxSetEffect(platform::fxSPIRAL);
  kit_.fxSetDelay(kTitleSpiralDelay);
  VerWin.ClearAll();
  const int left = X + kTitleMargin, top = Y + kTitleMargin;
  gui_.GXErr(static_cast<int16_t>(
      kit_.fxVirtualDisplay(picture, 0, 0, left, top, left + w, top + h, platform::fxOUT)));
  gui_.GXErr(static_cast<int16_t>(kit_.pcxFreeImage(picture)));
  kit_.fxSetDelay(0);
  RTDelay(worx_, machine_, kTitleHoldMillis);
}

void InfoScreens::CrazyText(std::string_view S) {
  for (const char& c : S) {
    if (c == '|') {
      font_.OutTextLn("");
      graph_.OutText("  ");
    } else if (c == ' ') {
      if (!keys_.KeyPressed()) muzix_.Timer(kSpaceTicks);
      font_.Font(" ");
    } else {
      font_.Font(std::string_view(&c, 1));
      if (!keys_.KeyPressed()) {
        muzix_.Crazy(kCrazyPause);
        machine_.noSound();
      }
    }
  }
  if (!keys_.KeyPressed()) machine_.delay(kCrazyEndMillis);
}

}  // namespace game
