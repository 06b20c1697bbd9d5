#pragma once

#include <string>
#include <string_view>

#include "game/records/score_b.h"
#include "game/state/score_rec.h"

namespace platform {
class Graph;
}  // namespace platform

namespace game {

struct GameState;
class HamsObj;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class Obj3DWindowHead;
class ObjWindow;
class ReadFont;

// S fitted to width W: spaces make up what it lacks, after it when W is more
// than 7 (left-aligned), before it otherwise; a longer S is not cut.
std::string FS(std::string_view S, int W);

// The two high score screens: a ruled grid of the table's 12 shown entries
// and a line about the last game, until a key or a click.
class ScoreLists final : public ScoreObjDisplay {
 public:
  // `InfoWin` is the shared information window; `UserName` the current
  // player.
  ScoreLists(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix, KeyboardInput& keys,
             HamsObj& hams, ReadFont& font, const GameState& state, ScoreB& scores,
             const std::string& UserName, Obj3DWindowHead& InfoWin);

  // The regular games' table, read from SCORE.HSC; the last game is summed
  // up while it is marked as ended (Escaped). A table that the last SaveScore
  // could not write is reported once the list is closed.
  void ToScoreList();
  // ScoreObj.Display: a short-game table, read again from its file, with the
  // entry just made, hissing while it waits.
  void Display(ScoreObj& table) override;

 private:
  enum class LevelCell { Worlds, Number };

  void drawGrid(const ScoreBType& table, LevelCell levels);
  void drawRow(int place, const PlayerInfo& entry, LevelCell levels);
  void drawLevel(uint16_t level, LevelCell levels);
  // Down to the next line, lines exactly 8 pixels apart.
  void lineStep();
  // The summary line starts a line below the grid, in yellow, in the 8x8 font.
  void startSummary();
  // Until a key or a mouse button (a key already waiting is dropped), with
  // `hiss` sounding meanwhile; then the window closes.
  void waitThenClose(ObjWindow& window, bool hiss);

  Obj3DGui& gui_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  ReadFont& font_;
  const GameState& state_;
  ScoreB& scores_;
  const std::string& userName_;
  Obj3DWindowHead& infoWin_;
};

}  // namespace game
