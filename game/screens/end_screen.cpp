#include "game/screens/end_screen.h"

#include <string>

#include "game/features/robot.h"
#include "game/sound/muzix.h"
#include "game/state/random.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/picture_loader.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr int kGamePage = 0;
constexpr int kCelebrationPage = 1;

constexpr uint8_t kPageBackground = 0, kPageBorder = 7;
constexpr const char* kPageCaption = "Congratulations!";

// Two robots above the name, one each side of it.
constexpr int kLeftRobotX = 188;
constexpr int kRightRobotX = Obj3DGui::omaxx - 220;
constexpr int kRobotY = 25;

constexpr int kNameColour = 14;
constexpr int kNameSize = 2;
constexpr int kNameX = Obj3DGui::omaxx / 2 - 7, kNameY = 45;
constexpr char kOpeningMark = '\xAF', kClosingMark = '\xAE';  // >> and <<

constexpr const char* kPicture = "ZMC.ZIM";
constexpr int kPictureRaise = 20;  // above the centre of the screen
constexpr int kPictureRightMargin = 6, kPictureBottomMargin = 27;
constexpr int kBelowPicture = 5;

// The fanfare: notes, rests and silences in order.
struct FanfareStep {
  enum class Kind : uint8_t { Note, Wait, Silence };
  Kind kind;
  uint16_t ticks = 0;
  uint8_t note = 0;
  bool hold = false;
};
constexpr FanfareStep Played(uint8_t note, uint16_t ticks, bool hold) {
  return {FanfareStep::Kind::Note, ticks, note, hold};
}
constexpr FanfareStep Held(uint8_t note, uint16_t ticks) {
  return Played(note, ticks, true);
}
constexpr FanfareStep Rest(uint16_t ticks) {
  return {FanfareStep::Kind::Wait, ticks};
}
constexpr FanfareStep kSilence{FanfareStep::Kind::Silence};
constexpr FanfareStep kFanfare[] = {
    Held(Muzix::C4, 2),
    Held(Muzix::D4, 2),
    Held(Muzix::E4, 2),
    Held(Muzix::F4, 2),
    Held(Muzix::G4, 2),
    Held(Muzix::A4, 2),
    Held(Muzix::B4, 2),
    Held(Muzix::C5, 2),
    Rest(2),
    kSilence,
    Rest(7),
    Held(Muzix::G4, 3),
    Played(Muzix::C5, 3, false),
    Rest(7),
    Held(Muzix::C4, 3),
    kSilence,
};

constexpr int kJumpColour = 15;
constexpr uint16_t kBeforeJumpsTicks = 10;
// One jump: up, crouched with a thump, a softer thump, and landing either
// standing or still in the air.
constexpr uint16_t kInAirTicks = 2, kThumpTicks = 1, kBetweenThumpsTicks = 5, kLandingTicks = 10;
constexpr uint16_t kThumpHertz = 40, kSoftThumpHertz = 20;

constexpr uint16_t kNoteLeft = 50, kNoteTop = 50, kNoteRight = 280, kNoteBottom = 230;
constexpr uint8_t kNoteBackground = 4, kNoteBorder = 7;
constexpr int kNoteColour = 15;
constexpr int kNoteTextTop = 5;
constexpr const char* kNoteLines[] = {
    "",
    " You are now the Zorvant",
    " Master! ",
    "",
    " You may continue playing",
    " the game; there is a bit",
    " more left. ",
    "",
    " Here's a secret:",
    "  You can warp to a higher",
    "  level from level 4.",
    " You figure out the rest!",
};
constexpr int kNoteLeastTicks = 15;

}  // namespace

EndScreen::EndScreen(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                     platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, ReadFont& font,
                     RobotObj& robot, RandomSource& random)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      kit_(kit),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      robot_(robot),
      random_(random) {}

void EndScreen::drawPage(std::string_view name) {
  Obj3DWindowHead page(gui_);
  page.Init(0, 0, Obj3DGui::omaxx, Obj3DGui::omaxy, kPageBackground, kPageBorder);
  page.SetHeader(kPageCaption);
  // Drawn over the page without saving it, and never closed: leaving the
  // page is what removes it.
  page.Opened = true;
  page.Draw();
  page.GoViewPort();

  robot_.ZRPage = kCelebrationPage;
  robot_.Put(kLeftRobotX, kRobotY, RNor);
  robot_.Put(kRightRobotX, kRobotY, RNor);

  graph_.SetColor(kNameColour);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, kNameSize);
  graph_.SetTextJustify(bgi::CenterText, bgi::CenterText);
  graph_.OutTextXY(kNameX, kNameY,
                   std::string{kOpeningMark, ' '} + Capitalize(name) + ' ' + kClosingMark);
  graph_.SetTextJustify(bgi::LeftText, bgi::TopText);
}

void EndScreen::showPicture() {
  platform::GXHEADER picture;
  gui_.LoadGXH(kPicture, picture);
  graph_.SetVisualPage(kCelebrationPage);
  kit_.fxSetEffect(platform::fxSPIRAL);
  const int w = picture.x2 - picture.x1, h = picture.y2 - picture.y1;
  gui_.GXErr(static_cast<int16_t>(kit_.fxVirtualDisplay(
      picture, 0, 0, Obj3DGui::omaxx / 2 - w / 2, Obj3DGui::omaxy / 2 - (h / 2 - kPictureRaise),
      Obj3DGui::omaxx - kPictureRightMargin, Obj3DGui::omaxy - kPictureBottomMargin,
      platform::fxOUT)));
  graph_.MoveTo(graph_.GetX(), graph_.GetY() + h + kBelowPicture);
  kit_.pcxFreeImage(picture);
}

void EndScreen::fanfare() {
  for (const FanfareStep& step : kFanfare) {
    switch (step.kind) {
      case FanfareStep::Kind::Note:
        muzix_.Muz(step.note, step.ticks, step.hold);
        break;
      case FanfareStep::Kind::Wait:
        muzix_.Timer(step.ticks);
        break;
      case FanfareStep::Kind::Silence:
        machine_.noSound();
        break;
    }
  }
}

// The thumps sound whether or not the sound is switched on.
void EndScreen::jump(int x) {
  const auto thump = [&](uint16_t hertz) {
    machine_.sound(hertz);
    muzix_.Timer(kThumpTicks);
    machine_.noSound();
  };
  const auto at = static_cast<int16_t>(x);
  robot_.Put(at, kRobotY, RJ2);
  muzix_.Timer(kInAirTicks);
  robot_.Put(at, kRobotY, RJ1);
  thump(kThumpHertz);
  muzix_.Timer(kBetweenThumpsTicks);
  thump(kSoftThumpHertz);
  robot_.Put(at, kRobotY, random_.R(2) == 0 ? RNor : RJ2);
  muzix_.Timer(kLandingTicks);
}

void EndScreen::jumpRobots() {
  graph_.SetColor(kJumpColour);
  muzix_.Timer(kBeforeJumpsTicks);
  keys_.ClrKey();
  gui_.FullPort();
  do {
    jump(kLeftRobotX);
    jump(kRightRobotX);
  } while (!keys_.KeyPressed());
  robot_.ZRPage = kGamePage;
  keys_.ReadKeyCode();
  keys_.ClrKey();
}

void EndScreen::showNote() {
  Obj3DWindowHead note(gui_);
  note.Init(kNoteLeft, kNoteTop, kNoteRight, kNoteBottom, kNoteBackground, kNoteBorder);
  note.SetHeader("* NOTE *");
  note.Select();
  graph_.SetColor(kNoteColour);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  graph_.MoveTo(0, kNoteTextTop);
  for (const char* line : kNoteLines) font_.OutTextLn(line);
  keys_.ClrKey();
  keys_.Pause(kNoteLeastTicks);
  keys_.ReadKeyCode();
  keys_.ClrKey();
  note.Close();
}

void EndScreen::EndScr(std::string_view Name) {
  graph_.SetActivePage(kCelebrationPage);
  drawPage(Name);
  showPicture();
  fanfare();
  jumpRobots();
  showNote();
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 0);
  graph_.SetVisualPage(kGamePage);
  graph_.SetActivePage(kGamePage);
}

}  // namespace game
