#pragma once

#include <cstdint>
#include <string_view>

namespace platform {
class Dos;
class Graph;
class Machine;
class TextConsole;
}  // namespace platform

namespace game {

struct GameState;
class HamsObj;
class InfoScreens;
class KeyboardInput;
class MenuChooser;
class Muzix;
class Obj3DGui;
class Obj3DWindowHead;
class RandomSource;
class ReadFont;
class RegularGame;
class SBCls;
class SavedGameContinue;
class ScoreLists;
class ShortGame;
class Shutdown;
class StatusPanel;
class WellDrawing;

// The items of the main menu, 1..7 from the top.
enum MenuItem : uint8_t {
  AboutItem = 1,
  OrderItem,
  StartNewItem,
  ContinueItem,
  HighScoresItem,
  SoundItem,
  ExitItem,
};
inline constexpr uint8_t kMenuItems = 7;

// The text of a menu item; the sound item's follows the sound switch.
std::string_view MenuItemText(uint8_t item, bool soundOn);

// The main menu: the program's resting state, from the title program at its
// start to the Exit that ends it.
class MainMenu {
 public:
  struct Parts {
    Obj3DGui& gui;
    platform::Machine& machine;
    platform::Graph& graph;
    Muzix& muzix;
    KeyboardInput& keys;
    HamsObj& hams;
    ReadFont& font;
    GameState& state;
    RandomSource& random;
    platform::Dos& dos;
    platform::TextConsole& console;
    SBCls& SB;
    MenuChooser& menus;
    Obj3DWindowHead& MenuWin;
    WellDrawing& well;
    StatusPanel& panel;
    InfoScreens& screens;
    ScoreLists& lists;
    RegularGame& regularGame;
    ShortGame& shortGame;
    SavedGameContinue& continueGame;
    Shutdown& shutdown;
  };
  explicit MainMenu(Parts parts) : p_(parts) {}

  // The title program unless `SkipTitle`, the screen of the menu and its
  // tune, then the menu for ever; the program ends in its Exit.
  [[noreturn]] void Run(bool SkipTitle);
  // Shows the menu until an item is chosen with Enter or a mouse button; the
  // item is GlbBar.
  void ToMain();
  // "Play which game?": a regular game or a short one.
  void StartNew();
  // The title program on the game's own machine with graphics closed; then
  // the screen's frame in the graphics mode, cleared.
  void ETS(bool SkipTitle);

 private:
  void drawScreen();
  void openStatusWindow();
  void playMenuTune();
  void dispatch(uint8_t item);
  void drawMenu();
  void drawItemBevels(uint8_t item);
  void keyboardStep(bool& chosen);
  void mouseStep();
  void moveHighlight(uint8_t item);
  void highlight(uint8_t item);
  void unhighlight(uint8_t item);
  void pointAt(uint8_t item);
  void drawFrame();

  Parts p_;
  uint8_t clicked_ = 0;  // the item highlighted when the click last sounded
};

}  // namespace game
