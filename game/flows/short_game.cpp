#include "game/flows/short_game.h"

#include "game/features/control_robot.h"
#include "game/flows/falling_piece.h"
#include "game/flows/music_menu.h"
#include "game/flows/row_check.h"
#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/menu_choice.h"
#include "game/well/hinder.h"
#include "game/well/level.h"
#include "game/well/well_drawing.h"

namespace game {

namespace {

constexpr int32_t kFirstShortLevel = 1000;
constexpr int16_t kCancel = 4;
constexpr int16_t kEntered = 1;
constexpr uint8_t kGridColour = 8;

}  // namespace

std::string ShortGameTable(int32_t level) {
  return "SG.HS" + std::to_string(level - kFirstShortLevel);
}

void ShortGame::PlayShortGame() {
  GameState& s = p_.state;
  s.ZorvRegGame = false;
  const int16_t choice =
      p_.menus.MenuChoice(350, 185, 120, "Level:", "A (1001)|B (1002)|C (1003)|Cancel", 1);
  if (choice == kCancel) return;
  setUp(kFirstShortLevel + choice);
  p_.keyDialog.DefineUserKey(s.ZGame.KeyDef);
  // The music menu opens on its own first item, NO MUSIC. The short game of
  // the original passes the number 10 here, which could be read as opening
  // on "Random"; the menu's own default is kept: every music question of the
  // game opens on silence, and no tune starts unless the player asks for it.
  p_.music.ChooseMusic();
  play();
  enterScore();
  s.ZorvRegGame = true;
  s.NextLevel = false;
}

void ShortGame::setUp(int32_t level) {
  GameState& s = p_.state;
  SaveGameRec& game = s.ZGame;
  InitGame2Start(game);
  ResetKeyDef(game.KeyDef);
  game.Booster = 1;
  game.Bank = 2;
  game.RBomb = 0;
  game.GLevel = level;
  SetVarByLevel(s, p_.random);
  p_.entrance.ControlRobot(false);
  RandomBlock(s, p_.random, p_.well, s.BlockHeight);
  AddHinder(s, p_.random, p_.well, static_cast<int16_t>(game.GLevel));
  p_.fallingPiece.OpenWell();
}

void ShortGame::play() {
  GameState& s = p_.state;
  do {
    p_.fallingPiece.StartBlock();
    if (s.GameOver) continue;
    p_.rowCheck.CheckRow();
    if (s.GridOn) {
      p_.well.ToGameWin();
      p_.well.Grid(kGridColour);
    }
  } while (!s.Escaped && !s.GameOver && !s.NextLevel);
  s.GameOver = false;
}

void ShortGame::enterScore() {
  const SaveGameRec& game = p_.state.ZGame;
  ScoreObj table(p_.gui, p_.machine, p_.muzix, p_.namePage, p_.dos, p_.lists,
                 ShortGameTable(game.GLevel));
  if (table.Insert(game.GLevel, game.TScore) == kEntered) table.Display();
}

}  // namespace game
