#include "game/flows/continue_game.h"

#include "game/features/control_robot.h"
#include "game/flows/regular_game.h"
#include "game/records/key_def.h"
#include "game/records/record_messages.h"
#include "game/records/saved_games.h"
#include "game/records/user_scr.h"
#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/well/level.h"

namespace game {

namespace {

constexpr int16_t kNoSave = 0;

constexpr uint8_t kYellow = 14, kWhite = 15;
constexpr MessageLine kNameNotFound[] = {
    {kYellow, " "}, {kYellow, "  Your name is not found!"},     {kYellow, "  Can't continue!"},
    {kYellow, ""},  {kWhite, "  Use \"Start New Game menu.\""},
};

}  // namespace

void SavedGameContinue::ContinueSavedGame() {
  GameState& s = p_.state;
  p_.regularGame.LeaveMenu();
  const int16_t player = p_.users.ContinueUserInfo();
  if (player == kNoSave) return sayNameNotFound();
  if (player != UserScr::SaveExists) return;
  switch (loadSavedGame()) {
    case GameLoad::Loaded:
      break;
    case GameLoad::NewGame:  // the file went away meanwhile
      return sayNameNotFound();
    case GameLoad::Damaged:
      return p_.messages.SaySaveDamaged(p_.users.InfoA);
  }
  p_.keyDialog.DefineUserKey(s.ZGame.KeyDef);
  s.Board = s.ZGame.Board;
  p_.entrance.ControlRobot(true);
  p_.regularGame.PlayGame();
}

void SavedGameContinue::sayNameNotFound() {
  p_.messages.InfoMessage(p_.users.InfoA, kNameNotFound);
}

GameLoad SavedGameContinue::loadSavedGame() {
  GameState& s = p_.state;
  SaveGameRec& game = s.ZGame;
  const GameLoad found = p_.saves.LoadGame(p_.users.UserName, game);
  if (found != GameLoad::Loaded) return found;
  SetVarByLevel(s, p_.random);
  // The level's conditions changed what the save holds.
  p_.saves.LoadGame(p_.users.UserName, game);
  if (CarriesItsWell(game)) {
    s.GameIconX = game.Width;
    s.GlbDelay = game.BSpeed;
    s.rbuf = game.RBuf;
  }
  return GameLoad::Loaded;
}

}  // namespace game
