#include "game/flows/main_menu.h"

#include <algorithm>
#include <array>

#include "game/flows/continue_game.h"
#include "game/flows/regular_game.h"
#include "game/flows/short_game.h"
#include "game/flows/shutdown.h"
#include "game/play/status_panel.h"
#include "game/screens/info_screens.h"
#include "game/screens/score_list.h"
#include "game/sound/muzix.h"
#include "game/sound/zsb.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "game/well/well_drawing.h"
#include "intro/intro.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr std::array<std::string_view, kMenuItems> kItemTexts = {
    "About the Program", "ORDER!", "\xF9 Start New Game \xF9", "Continue Saved Game", "High Scores",
    "Sound: On \x11",    "Exit",
};
constexpr std::string_view kSoundOffText = "Sound: OFF \x11";

// Item k's strip, in the menu window's client area.
constexpr int kItemPitch = 17;
constexpr int kItemLeft = 3, kItemRight = 183;
constexpr int ItemTop(int k) {
  return kItemPitch * (k - 1) + 2;
}
constexpr int ItemBottom(int k) {
  return kItemPitch * k - 2;
}
constexpr int kTextCentre = 93, kTextDrop = 3;
constexpr int kSoundStripX1 = 5, kSoundStripY1 = 89, kSoundStripX2 = 181, kSoundStripY2 = 98;
constexpr uint8_t kSoundStripColour = 3;
constexpr uint8_t kItemTextColour = 15;
constexpr int8_t kHighlightFill = 1;
constexpr uint16_t kHighlightClick = 10000;

// The pointer stays on the column of the items, between the first and the
// last; the highlight follows it by one item per movement.
constexpr int kPointerX = 300;
constexpr int kPointerTop = 108, kPointerBottom = 222;
constexpr int PointerY(int item) {
  return kItemPitch * item + 100;
}
constexpr int AboveItem(int item) {
  return kItemPitch * item + 87;
}
constexpr int BelowItem(int item) {
  return kItemPitch * item + 106;
}

constexpr uint8_t kUpScan = 72, kDownScan = 80;
constexpr char kEnter = 13;

// The title box, the status window and the screen's frame.
constexpr int16_t kTitleX = 364, kTitleY = 5;
constexpr uint8_t kStatusOpening = 5;
constexpr const char* kStatusCaption = "GAME STATUS";
constexpr const char* kHelpCaption = "PUSH \"F1\" FOR HELP";
constexpr uint8_t kFrameColour = 2;
constexpr int8_t kFrameBevel = 10;
constexpr int kFrameInset = 3;

constexpr const char* kMenuTune = "GMENU.SQC";

}  // namespace

std::string_view MenuItemText(uint8_t item, bool soundOn) {
  if (item == SoundItem && !soundOn) return kSoundOffText;
  return kItemTexts[item - 1];
}

void MainMenu::Run(bool SkipTitle) {
  p_.keys.ClrKey();
  ETS(SkipTitle);
  p_.keys.ClrKey();
  drawScreen();
  p_.random.Randomize(ClockSeedOf(p_.machine));
  openStatusWindow();
  p_.SB.Loop();
  playMenuTune();
  for (;;) {
    ToMain();
    dispatch(p_.state.GlbBar);
    p_.keys.ClrKey();
    while (p_.hams.AnyKey()) {
    }
  }
}

void MainMenu::drawScreen() {
  p_.gui.FullPort();
  HHide(p_.hams);
  p_.screens.ShowST(kTitleX, kTitleY, 7, 4);
  HHide(p_.hams);
  p_.font.Shadow = true;
  p_.well.InitGameWin();
  p_.well.ToGameWin();
  p_.well.RefreshScr();
}

void MainMenu::openStatusWindow() {
  Obj3DWindowHead& status = p_.panel.Status;
  status.Opened = true;
  status.SetHeader(kStatusCaption);
  status.DrawOpen(kStatusOpening);
  status.Draw();
  p_.gui.FullPort();
  status.SetHeader(kHelpCaption);
}

void MainMenu::playMenuTune() {
  p_.SB.Load(kMenuTune);
  p_.SB.PlayMID();
}

void MainMenu::dispatch(uint8_t item) {
  switch (item) {
    case AboutItem:
      return p_.screens.ToAbout();
    case OrderItem:
      return p_.screens.ToOrderInfo();
    case StartNewItem:
      StartNew();
      return playMenuTune();
    case ContinueItem:
      p_.continueGame.ContinueSavedGame();
      return playMenuTune();
    case HighScoresItem:
      HHide(p_.hams);
      return p_.lists.ToScoreList();
    case SoundItem: {
      p_.muzix.SoundToggle = p_.muzix.SoundToggle == SOn ? SOff : SOn;
      return p_.muzix.HClick();
    }
    case ExitItem:
      return p_.shutdown.ToQuit();
  }
}

void MainMenu::ToMain() {
  drawMenu();
  bool chosen = false;
  while (!chosen) {
    if (p_.muzix.SoundToggle != SOn) p_.SB.Stop();
    keyboardStep(chosen);
    mouseStep();
    chosen = chosen || p_.hams.AnyKey();
  }
  HHide(p_.hams);
  unhighlight(p_.state.GlbBar);
  p_.muzix.HClick();
}

void MainMenu::drawMenu() {
  HHide(p_.hams);
  p_.MenuWin.Select();
  for (uint8_t k = 1; k <= kMenuItems; ++k) drawItemBevels(k);
  p_.graph.SetColor(kItemTextColour);
  p_.graph.SetTextJustify(bgi::CenterText, bgi::TopText);
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  const bool soundOn = p_.muzix.SoundToggle == SOn;
  for (uint8_t k = 1; k <= kMenuItems; ++k) {
    if (k == SoundItem) {
      p_.gui.ClearIn(kSoundStripX1, kSoundStripY1, kSoundStripX2, kSoundStripY2, kSoundStripColour);
    }
    p_.graph.OutTextXY(kTextCentre, ItemTop(k) + kTextDrop, MenuItemText(k, soundOn));
  }
  p_.graph.SetTextJustify(bgi::LeftText, bgi::TopText);
  highlight(p_.state.GlbBar);
  p_.hams.Move(kPointerX, PointerY(p_.state.GlbBar));
  HShow(p_.hams);
  p_.keys.ClrKey();
}

void MainMenu::drawItemBevels(uint8_t item) {
  p_.gui.Draw3dBlock(kItemLeft, ItemTop(item), kItemRight, ItemBottom(item));
  p_.gui.Draw3dBlock(kItemLeft + 1, ItemTop(item) + 1, kItemRight - 1, ItemBottom(item) - 1);
}

// A character key is only remembered (Enter chooses); the arrow keys move
// the highlight round the menu.
void MainMenu::keyboardStep(bool& chosen) {
  if (!p_.keys.KeyPressed()) return;
  const char key = p_.keys.ReadKey();
  if (key != 0) {
    chosen = key == kEnter;
    return;
  }
  const uint8_t scan = static_cast<uint8_t>(p_.keys.ReadKey());
  HHide(p_.hams);
  uint8_t& bar = p_.state.GlbBar;
  unhighlight(bar);
  if (scan == kUpScan) bar = bar == 1 ? kMenuItems : bar - 1;
  if (scan == kDownScan) bar = bar == kMenuItems ? 1 : bar + 1;
  highlight(bar);
  if (p_.hams.HamsterInstalled()) p_.hams.Move(kPointerX, PointerY(bar));
  HShow(p_.hams);
}

// The pointer keeps to the items' column; it never wraps round.
void MainMenu::mouseStep() {
  if (!p_.hams.HamsterInstalled() || !p_.hams.Moved()) return;
  int16_t motionX, motionY;
  p_.hams.MotionXY(motionX, motionY);
  if (motionX != 0) p_.hams.Move(kPointerX, p_.hams.getY());
  const int y = p_.hams.getY();
  if (y < kPointerTop) p_.hams.Move(kPointerX, kPointerTop);
  if (y > kPointerBottom) p_.hams.Move(kPointerX, kPointerBottom);
  const uint8_t bar = p_.state.GlbBar;
  if (y < AboveItem(bar)) {
    moveHighlight(static_cast<uint8_t>(std::max(bar - 1, 1)));
  } else if (y > BelowItem(bar)) {
    moveHighlight(static_cast<uint8_t>(std::min(bar + 1, int{kMenuItems})));
  }
  p_.hams.Move(kPointerX, p_.hams.getY());
}

void MainMenu::moveHighlight(uint8_t item) {
  HHide(p_.hams);
  unhighlight(p_.state.GlbBar);
  p_.state.GlbBar = item;
  highlight(item);
  HShow(p_.hams);
}

void MainMenu::highlight(uint8_t item) {
  if (item != clicked_) {
    p_.muzix.SClick(kHighlightClick);
    clicked_ = item;
    p_.muzix.SClick(kHighlightClick);
  }
  p_.gui.PushBlock(kItemLeft, ItemTop(item), kItemRight, ItemBottom(item), kHighlightFill);
}

void MainMenu::unhighlight(uint8_t item) {
  p_.gui.PushBlock(kItemLeft, ItemTop(item), kItemRight, ItemBottom(item), kHighlightFill);
  drawItemBevels(item);
}

void MainMenu::StartNew() {
  p_.MenuWin.Close();
  const int16_t choice =
      p_.menus.MenuChoice(300, 190, 250, "Play which game?", "Start Game!|Simple Games|Cancel", 1);
  if (choice == 1) p_.regularGame.StartAllOver();
  if (choice == 2) p_.shortGame.PlayShortGame();
}

void MainMenu::ETS(bool SkipTitle) {
  if (!SkipTitle) {
    // The title program runs on this p_.machine, in this window, as a program
    // started directly: it cannot fail to start, and what it does itself is
    // not looked at.
    p_.graph.RestoreCrtMode();
    intro::RunIntro(p_.machine, p_.dos, p_.console);
    p_.graph.SetGraphMode(p_.graph.GetGraphMode());
  }
  HHide(p_.hams);
  p_.font.ShadowWidth = 2;
  p_.font.GlbEffect = EffectType::None;
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  p_.graph.SetTextJustify(bgi::LeftText, bgi::TopText);
  p_.machine.noSound();
  drawFrame();
}

void MainMenu::drawFrame() {
  const int maxX = p_.graph.GetMaxX(), maxY = p_.graph.GetMaxY();
  p_.gui.ClearArea(0, 0, maxX - 1, maxY, kFrameColour);
  p_.gui.Frame3D(0, 0, maxX - 1, maxY, kFrameBevel);
  p_.gui.ClearArea(kFrameInset, kFrameInset, maxX - 1 - kFrameInset, maxY - kFrameInset, 0);
  p_.gui.InvFrame3D(kFrameInset, kFrameInset, maxX - 1 - kFrameInset, maxY - kFrameInset,
                    kFrameBevel);
  p_.gui.FullPort();
}

}  // namespace game
