#include "game/toolkit/menu_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/windows.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr int kPitch = 14;  // from one button to the next
constexpr int kTitleHeight = 27;
constexpr int kListMargin = 15;
constexpr uint8_t kBackGround = 3;
constexpr uint8_t kBorder = 7;
constexpr int kTitleBarColour = 7;
constexpr int kTitleShadeColour = 8;
constexpr int kTextColour = 15;
constexpr int8_t kHighlightColour = 1;
constexpr uint16_t kHighlightClick = 10000;
constexpr char kEnter = 13;
constexpr uint8_t kUpScan = 72;
constexpr uint8_t kDownScan = 80;

std::vector<std::string_view> splitChoices(std::string_view choices) {
  std::vector<std::string_view> texts;
  for (size_t start = 0;;) {
    const size_t bar = choices.find('|', start);
    texts.push_back(choices.substr(start, bar - start));
    if (bar == std::string_view::npos) return texts;
    start = bar + 1;
  }
}

// One call of the chooser: its window, buttons and highlight.
class Menu {
 public:
  Menu(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix, KeyboardInput& keys, HamsObj& hams,
       int16_t& lastHighlighted, int x, int y, int w, std::string_view choices, int current)
      : gui_(gui),
        graph_(graph),
        muzix_(muzix),
        keys_(keys),
        hams_(hams),
        lastHighlighted_(lastHighlighted),
        texts_(splitChoices(choices)),
        n_(static_cast<int>(texts_.size())),
        w_(w),
        current_(std::clamp(current, 1, n_)),
        window_(gui) {
    const int height = kPitch * n_ + kListMargin;
    left_ = std::abs(x - w / 2);
    top_ = std::abs(y - (height / 2 + kTitleHeight));
    window_.Init(static_cast<uint16_t>(left_), static_cast<uint16_t>(top_),
                 static_cast<uint16_t>(left_ + w),
                 static_cast<uint16_t>(top_ + height + kTitleHeight), kBackGround, kBorder);
  }

  void open(std::string_view title);
  int16_t choose();

 private:
  void drawButton(int i);
  void highlight();
  void unhighlight();
  int cursorX() const { return left_ + mouseX_; }
  int cursorY() const { return top_ + kTitleHeight + kPitch * current_ - 2; }
  // Hides the cursor, moves the highlight to `next`, shows the cursor again.
  void moveHighlight(int next);
  void keyboardStep();
  void mouseStep();

  Obj3DGui& gui_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  int16_t& lastHighlighted_;
  std::vector<std::string_view> texts_;
  int n_;
  int w_;
  int current_;
  Obj3DWindow window_;
  int left_ = 0;
  int top_ = 0;
  int textX_ = 0;
  int mouseX_ = 0;
  char lastKey_ = 0;
};

void Menu::drawButton(int i) {
  gui_.Draw3dBlock(3, 28 + kPitch * i, w_ - 11, 40 + kPitch * i);
  gui_.Draw3dBlock(4, 29 + kPitch * i, w_ - 12, 39 + kPitch * i);
}

void Menu::highlight() {
  if (current_ != lastHighlighted_) {
    muzix_.SClick(kHighlightClick);
    lastHighlighted_ = static_cast<int16_t>(current_);
  }
  gui_.PushBlock(3, 28 + kPitch * (current_ - 1), w_ - 11, 26 + kPitch * current_,
                 kHighlightColour);
}

void Menu::unhighlight() {
  highlight();
  drawButton(current_ - 1);
}

void Menu::open(std::string_view title) {
  window_.Select();
  window_.PopOut();
  const int maxX = window_.GetMaxX();
  gui_.ClearIn(2, 2, maxX - 2, 25, kTitleBarColour);
  gui_.InvFrame3D(4, 19, maxX - 4, 20, kTextColour);
  graph_.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 1);
  textX_ = maxX / 2 + 4;
  graph_.SetColor(kTitleShadeColour);
  graph_.OutTextXY(textX_, 10, title);
  graph_.SetColor(kTextColour);
  graph_.OutTextXY(textX_ - 1, 9, title);
  mouseX_ = w_ / 2 + textX_ - 17;

  hams_.Hide();
  graph_.SetColor(kTextColour);
  for (int i = 0; i < n_; ++i) {
    drawButton(i);
    graph_.OutTextXY(textX_, 17 + kPitch * (i + 1),
                     std::string(texts_[static_cast<size_t>(i)]) + " ");
  }
  highlight();
  hams_.Move(cursorX(), cursorY());
  hams_.Show();
}

void Menu::moveHighlight(int next) {
  hams_.Hide();
  unhighlight();
  current_ = next;
  highlight();
}

void Menu::keyboardStep() {
  if (!keys_.KeyPressed()) return;
  lastKey_ = keys_.ReadKey();
  if (lastKey_ != 0) return;  // of the character keys only Enter acts, by ending the loop
  lastKey_ = keys_.ReadKey();
  int next = current_;
  if (static_cast<uint8_t>(lastKey_) == kUpScan) next = current_ == 1 ? n_ : current_ - 1;
  if (static_cast<uint8_t>(lastKey_) == kDownScan) next = current_ == n_ ? 1 : current_ + 1;
  moveHighlight(next);
  if (hams_.HamsterInstalled()) hams_.Move(cursorX(), cursorY());
  hams_.Show();
}

void Menu::mouseStep() {
  if (!hams_.HamsterInstalled() || !hams_.Moved()) return;
  const int top = top_ + kTitleHeight;
  const int bottom = static_cast<int>(window_.PY2) + 17;
  int16_t motionX, motionY;
  hams_.MotionXY(motionX, motionY);
  const int y = hams_.getY();
  if (motionX != 0) hams_.Move(cursorX(), y);
  if (y < top + 5) hams_.Move(cursorX(), top + 5);
  if (y > bottom - 30) hams_.Move(cursorX(), bottom - 30);
  // At most one button per movement, so the highlight may lag a fast mouse.
  if (y < top + 4 + kPitch * (current_ - 1)) {
    moveHighlight(std::max(current_ - 1, 1));
  } else if (y > top - 11 + kPitch * (current_ + 1)) {
    moveHighlight(std::min(current_ + 1, n_));
  }
  hams_.Move(cursorX(), hams_.getY());
  hams_.Show();
}

int16_t Menu::choose() {
  while (lastKey_ != kEnter && !hams_.AnyKey()) {
    keyboardStep();
    mouseStep();
  }
  hams_.Hide();
  highlight();
  muzix_.HClick();
  window_.Close();
  return static_cast<int16_t>(current_);
}

}  // namespace

int16_t MenuChooser::MenuChoice(int16_t X, int16_t Y, int16_t W, std::string_view Title,
                                std::string_view Choices, int16_t Default) {
  // The click that called the menu must not choose in it.
  while (hams_.Left()) machine_.pollIdle();
  while (hams_.Right()) machine_.pollIdle();
  while (hams_.Both()) machine_.pollIdle();

  Menu menu(gui_, graph_, muzix_, keys_, hams_, LastHighlighted, X, Y, W, Choices, Default);
  menu.open(Title);
  return menu.choose();
}

}  // namespace game
