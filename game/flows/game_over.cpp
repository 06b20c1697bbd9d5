#include "game/flows/game_over.h"

#include "game/flows/close_duty.h"
#include "game/play/status_panel.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/screens/score_list.h"
#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/well/level.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr int kTitleColumn = 4, kTitleRow = 3;
constexpr const char* kTitle = "GAME OVER";
constexpr uint32_t kTitleMillis = 750;

constexpr int16_t kCreditsTicks = 15;
constexpr uint16_t kEndTicks = 20;

}  // namespace

GameOverFlow::GameOverFlow(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix,
                           KeyboardInput& keys, HamsObj& hams, GameState& state,
                           RandomSource& random, LetterTiles& tiles, StatusPanel& panel,
                           ScoreB& scores, ScoreLists& lists, ZSaveG& saves,
                           const std::string& UserName, CloseDuty& closeDuty)
    : gui_(gui),
      machine_(machine),
      muzix_(muzix),
      keys_(keys),
      hams_(hams),
      s_(state),
      random_(random),
      tiles_(tiles),
      panel_(panel),
      scores_(scores),
      lists_(lists),
      saves_(saves),
      userName_(UserName),
      closeDuty_(closeDuty) {}

void GameOverFlow::PieceGameOver(char& Key) {
  const bool regular = s_.ZorvRegGame;
  if (regular) {
    closeDuty_.OweWork([this] {
      enterScore();
      settleTheSave();
    });
  }
  gui_.FullPort();
  while (keys_.KeyPressed()) Key = keys_.ReadKey();
  keys_.ClrKey();
  tiles_.ShootBlockStr(kTitleColumn, kTitleRow, kTitle);
  machine_.delay(kTitleMillis);
  muzix_.HClick();
  s_.Escaped = true;
  if (regular) {
    enterScore();
    closeDuty_.OweWork([this] { settleTheSave(); });
    lists_.ToScoreList();
  }
  HHide(hams_);
  s_.GameOver = true;
  if (regular) {
    if (s_.ZGame.ContinueCred > 0) {
      panel_.FlashD(StatusPanel::NoteX, StatusPanel::NoteY, StatusPanel::NoteWidth,
                    "Continue Credits:", ToStr(s_.ZGame.ContinueCred) + " Left!", kCreditsTicks);
    }
    closeDuty_.Clear();
    settleTheSave();
  }
  muzix_.Timer(kEndTicks);
  random_.Randomize(ClockSeedOf(machine_));
  gui_.FullPort();
}

void GameOverFlow::enterScore() {
  scores_.LoadScore();
  scores_.InsertUser(userName_, s_.ZGame.GLevel, s_.ZGame.TScore);
  scores_.SaveScore();
}

void GameOverFlow::settleTheSave() {
  if (s_.ZGame.ContinueCred > 0) {
    useContinueCredit();
  } else {
    saves_.WipeGame(userName_);
  }
}

void GameOverFlow::useContinueCredit() {
  // A damaged save cannot be restored: the game ends as one without credits,
  // but the file stays for the player to see.
  if (saves_.LoadGame(userName_, s_.ZGame) == GameLoad::Damaged) return;
  SetVarByLevel(s_, random_);
  // Once more, so that every field is the saved one and not the level's own.
  saves_.LoadGame(userName_, s_.ZGame);
  --s_.ZGame.ContinueCred;
  saves_.SaveGame(s_.ZGame);
}

}  // namespace game
