#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game/toolkit/windows.h"

namespace platform {
class Graph;
class Machine;
class PictureKit;
class Worx;
}  // namespace platform

namespace game {

struct GameState;
class HamsObj;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class ReadFont;

// The layout tables of the screens, kept with their drawing.
namespace info_screens {
struct BoxShape;
struct HelpLine;
struct Cue;
}  // namespace info_screens

// What the help pages need of the well: while they are open during play the
// grid and the falling piece are taken off the well, and put back afterwards.
class HelpWellHooks {
 public:
  virtual ~HelpWellHooks() = default;
  // The grid lines of the well in that colour.
  virtual void Grid(uint8_t colour) = 0;
  // Off the well (screen and board) at its place, and back on it.
  virtual void EraseFallingPiece() = 0;
  virtual void DrawFallingPiece() = 0;
};

// The small fixed screens that tell the player about the game: the two key
// help pages, the about and ordering boxes of the main menu, the title box
// The maker's web site, where the about, ordering and closing boxes send the
// player.
inline constexpr std::string_view PublisherWebAddress = "www.ombrelune.example";

// and the typewriter text of the level messages.
class InfoScreens {
 public:
  InfoScreens(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
              platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, HamsObj& hams,
              ReadFont& font, GameState& state, RandomSource& random, platform::Worx& worx,
              HelpWellHooks& well);

  // The default-keys page, then the laptop-keys page beside it, each until a
  // key or a click. `noGame` false (a game is in play) hides the grid and the
  // falling piece meanwhile. The screen is left as it was.
  void ToHelp(bool noGame);
  void ToLaptopHelp();
  // Shown until a key or a click; the screen is left as it was.
  void ToAbout();
  void ToOrderInfo();
  // The title picture in a caption window with its top-left corner at (X, Y),
  // which stays on the screen. A and B are not used.
  void ShowST(int16_t X, int16_t Y, int16_t A, int16_t B);
  // S typed out letter by letter at the current position, "|" breaking the
  // line. A waiting key (never read) drops the pauses.
  void CrazyText(std::string_view S);

  Obj3DWindowHead VerWin;  // the title box

 private:
  using BoxShape = info_screens::BoxShape;
  using HelpLine = info_screens::HelpLine;
  using Cue = info_screens::Cue;

  // Waits for the mouse buttons to be up, opens the window and frames its
  // client area.
  void openBox(Obj3DWindow& box, const BoxShape& shape);
  // Opens the page, writes its lines and waits for a key or a click.
  void showHelpPage(Obj3DWindow& page, const BoxShape& shape, std::span<const HelpLine> lines);
  // Lines centred on centreX from the top of the box, each some rows below the
  // one before, with the colours, pauses and sounds between them; then the
  // box stays until a key or a click.
  void tell(int centreX, std::span<const Cue> cues);
  // Closes the box, shows the mouse cursor and sets the text left-aligned.
  void closeBox(Obj3DWindow& box);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  ReadFont& font_;
  GameState& state_;
  RandomSource& random_;
  platform::Worx& worx_;
  HelpWellHooks& well_;
};

}  // namespace game
