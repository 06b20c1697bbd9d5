#include "game/flows/regular_game.h"

#include "game/features/control_robot.h"
#include "game/flows/close_duty.h"
#include "game/flows/falling_piece.h"
#include "game/flows/level_change.h"
#include "game/flows/music_menu.h"
#include "game/flows/row_check.h"
#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/user_scr.h"
#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "game/well/hinder.h"
#include "game/well/level.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr int16_t kCancelled = -1;
constexpr int16_t kYes = 1;
constexpr int16_t kLevelChoices[] = {1, 4, kCancelled};

constexpr uint8_t kYellow = 14;
constexpr int kFirstLineDrop = 10, kSecondLineDrop = 8;
constexpr int32_t kPointsPerStartLevel = 200;
constexpr int kFirstShapes = 15;  // the first piece is one of shapes 1..15
constexpr uint8_t kGridColour = 8;

}  // namespace

int16_t ToLevelMenu(MenuChooser& menus) {
  const int16_t choice = menus.MenuChoice(350, 185, 120, "Level:", "1|4|Cancel", 1);
  return kLevelChoices[choice - 1];
}

void RegularGame::StartAllOver() {
  GameState& s = p_.state;
  LeaveMenu();
  const int16_t level = ToLevelMenu(p_.menus);
  if (level == kCancelled) return;
  InitGame2Start(s.ZGame);
  ResetKeyDef(s.ZGame.KeyDef);
  const int16_t player = p_.users.ContinueUserInfo();
  if (player == kCancelled) return p_.users.InfoA.Close();
  if (player == UserScr::SaveExists && !mayOverwrite()) return;
  p_.keyDialog.DefineUserKey(s.ZGame.KeyDef);
  p_.MenuWin.Close();
  setUpNewGame(level);
  PlayGame();
}

bool RegularGame::mayOverwrite() {
  Obj3DWindow& box = p_.users.InfoA;
  OpenFramedBox(p_.gui, box, NoteFrameInset, Obj3DGui::LightColor);
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  p_.graph.SetColor(kYellow);
  p_.graph.MoveTo(p_.graph.GetX(), p_.graph.GetY() + kFirstLineDrop);
  p_.font.OutTextLn("       Name already exists!");
  p_.graph.MoveTo(p_.graph.GetX(), p_.graph.GetY() + kSecondLineDrop);
  p_.font.OutTextLn("       Overwrite this game?");
  p_.muzix.Muz(1, 2, false);
  p_.muzix.Muz(2, 3, false);
  const int16_t answer = p_.menus.MenuChoice(299, 243, 170, "Overwrite?", "YES|NO|Cancel", 2);
  box.Close();
  return answer == kYes;
}

void RegularGame::setUpNewGame(int16_t level) {
  GameState& s = p_.state;
  SaveGameRec& game = s.ZGame;
  game.GLevel = level;
  SetVarByLevel(s, p_.random);
  game.TScore = kPointsPerStartLevel * level;
  game.Booster = 3;
  game.Bank = 2;
  game.RBomb = 1;
  game.MBomb = 1;
  game.SBomb = 1;
  p_.entrance.ControlRobot(false);
  RandomBlock(s, p_.random, p_.well, s.BlockHeight);
  AddHinder(s, p_.random, p_.well, static_cast<int16_t>(game.GLevel));
}

void RegularGame::LeaveMenu() {
  GameState& s = p_.state;
  s.ZorvRegGame = true;
  HHide(p_.hams);
  s.GridOn = false;
  s.BankFull = false;
  p_.MenuWin.Close();
}

void RegularGame::PlayGame() {
  GameState& s = p_.state;
  p_.music.ChooseMusicByLev(s.ZGame.GLevel);
  s.ZGame.Board = s.Board;
  p_.closeDuty.Save(s.ZGame);
  p_.fallingPiece.OpenWell();
  s.NeXTShape = static_cast<int16_t>(p_.random.R(kFirstShapes) + 1);
  do {
    p_.fallingPiece.StartBlock();
    if (s.GameOver) continue;
    p_.rowCheck.CheckRow();
    if (s.NextLevel) p_.levelChange.ChangeLevel();
    if (s.GridOn) {
      p_.well.ToGameWin();
      p_.well.Grid(kGridColour);
    }
  } while (!s.Escaped && !s.GameOver);
  s.GameOver = false;
  p_.closeDuty.Clear();
}

}  // namespace game
