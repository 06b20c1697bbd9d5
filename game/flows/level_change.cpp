#include "game/flows/level_change.h"

#include <array>
#include <span>

#include "game/features/bombs.h"
#include "game/features/control_robot.h"
#include "game/features/energy.h"
#include "game/features/hidden_images_game.h"
#include "game/features/robot.h"
#include "game/features/sequence_game.h"
#include "game/flows/close_duty.h"
#include "game/flows/music_menu.h"
#include "game/records/record_messages.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/screens/end_screen.h"
#include "game/screens/score_list.h"
#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "game/well/hinder.h"
#include "game/well/level.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr uint8_t kWhite = 15;
constexpr int32_t kFirstLevelOfWorld2 = MaxLevel + 1;
constexpr int32_t kAfterTheLastLevel = MaxW2Level + 1;
constexpr int32_t kFirstLevelWithBankBonus = kFirstLevelOfWorld2 + 1;
constexpr int32_t kBombPageLevel = 2;
constexpr int16_t kPresetBonusPoints = 320;
constexpr int32_t kFinalPenalty = 100;

constexpr const char* kGoodJob = "Good Job!";
constexpr uint8_t kNoteHigh = Muzix::E4, kNoteLow = Muzix::G4;  // notes 24 and 26
constexpr uint16_t kNoteTicks = 2;
constexpr uint16_t kBeforeKeyTicks = 7;

// The bonus game of each level that has one, by the level entered.
struct BonusEntry {
  int32_t level;
  LevelBonus bonus;
};
constexpr BonusEntry kLevelBonuses[] = {
    {3, {LevelBonusGame::SequenceMemory, 4}},   {8, {LevelBonusGame::SequenceMemory, 8}},
    {16, {LevelBonusGame::SequenceMemory, 16}}, {6, {LevelBonusGame::HiddenImages, 6}},
    {10, {LevelBonusGame::HiddenImages, 10}},   {13, {LevelBonusGame::HiddenImages, 13}},
    {20, {LevelBonusGame::HiddenImages, 20}},   {23, {LevelBonusGame::HiddenImages, 23}},
};

// The rest hint's window.
constexpr uint16_t kHintX1 = 115, kHintY1 = 70, kHintX2 = 437, kHintY2 = 255;
constexpr uint8_t kHintBackGround = 0, kHintBorder = 7;

// Lines of the rest hint's pages; an empty string is an empty line.
constexpr std::string_view kBombPage[] = {
    "",
    "           TRY USING BOMBS!",
    "",
    "       Press  #1 for Regular Bomb. ",
    "        Press #2 for Match Bomb.   ",
    "        Press #3 for Super Bomb.   ",
    "",
    "        Press a key to continue...",
};
constexpr int kBombPageTop = 9;
constexpr std::string_view kRestPage[] = {
    " Stretch, try to focus your eyes at",
    " other objects around your room away",
    " from the screen.",
    "",
    "",
    " -------------------------------------",
    "",
    "             < REMEMBER >",
    "",
    " You  can  always  save your  game by",
    " pressing  <ESC>.   You may  continue",
    " the  rest of  the game by  selecting",
    " \"continue\" in the main menu.    ",
};
constexpr int kRestPageTop = 5;

// The save message clears the panel's side of the screen.
constexpr int kPanelX1 = 360, kPanelY1 = 135, kPanelX2 = 633, kPanelY2 = 344;
constexpr int kSaveTextDrop = 5;

// The robot's announcement and its rings.
constexpr int kPromptDX = -10, kPromptDY1 = 50, kPromptDY2 = 65;
constexpr int kRings = 25;
constexpr int kRingStep = 3;
constexpr int kRingLeft = 2, kRingTop = 2, kRingRight = 31, kRingBottom = 41;
constexpr uint32_t kRingToneMillis = 1, kRingGapMillis = 2, kRingsShownMillis = 50,
                   kRingEraseMillis = 3;

// The final sequence: groups of lines, each group followed by a pause.
constexpr uint16_t kFinalX1 = 20, kFinalY1 = 70, kFinalX2 = 214, kFinalY2 = 250;
struct FinalGroup {
  std::array<std::string_view, 3> lines;  // empty entries end the group
  uint32_t pauseMillis;
};
constexpr FinalGroup kFinalGroups[] = {
    {{" You have finished", " Zorvant II GOLD...!"}, 1200},
    {{" Are you amazing or", " are you obsessed? "}, 1200},
    {{" You must be seeing", " Zorvant blocks in ", " your sleep."}, 1200},
    {{" THANK YOU FOR PLAYING", " ZORVANT II GOLD."}, 1200},
    {{" You are the ULTIMATE", " ZORVANT MASTER!"}, 1500},
};

bool SoundOn(const Muzix& muzix) {
  return muzix.SoundToggle == SOn;
}

}  // namespace

LevelBonus LevelBonusFor(int32_t newLevel) {
  for (const BonusEntry& entry : kLevelBonuses) {
    if (entry.level == newLevel) return entry.bonus;
  }
  return {};
}

bool EndsAWorld(int32_t level) {
  return level == MaxLevel || level == MaxW2Level;
}

void LevelChange::ChangeLevel() {
  GameState& s = p_.state;
  s.NextLevel = false;
  p_.bombs.ZapScr();
  if (SoundOn(p_.muzix)) p_.weapon.Wind();
  if (EndsAWorld(s.ZGame.GLevel)) recordWorldScore();
  if (s.Escaped) return;
  AddWrapping(s.ZGame.GLevel, 1);
  payBonuses();
  if (s.ZGame.GLevel == kFirstLevelOfWorld2) sayWorldOneDone();
  if (s.ZGame.GLevel == kAfterTheLastLevel) return endTheGame();
  saveMessage();
  restHint();
  announce();
  buildLevel();
  if (s.ZGame.GLevel >= kFirstLevelWithBankBonus) {
    p_.panel.UpdateBank(1);
    p_.panel.UpdateBank(1);
    p_.muzix.CEG();
  }
  p_.well.ToGameWin();
  saveGame();
}

void LevelChange::recordWorldScore() {
  const SaveGameRec& game = p_.state.ZGame;
  p_.scores.LoadScore();
  p_.scores.InsertUser(p_.UserName, game.GLevel, game.TScore);
  p_.scores.SaveScore();
  // The last level's score is in: the game is over, whatever comes before
  // its end.
  if (game.GLevel == MaxW2Level && !p_.state.Escaped) {
    p_.closeDuty.OweWork([this] { p_.saves.WipeGame(p_.UserName); });
  }
  p_.lists.ToScoreList();
  HHide(p_.hams);
}

void LevelChange::payBonuses() {
  SaveGameRec& game = p_.state.ZGame;
  p_.energy.Energy2Score();
  p_.keys.ClrKey();
  int16_t points = kPresetBonusPoints, energy = 0;
  if (!playBonusGame(points, energy)) points = energy = 0;
  AddWrapping(game.TEnergy, energy);
  p_.energy.Ener2Weap();
  AddWrapping(game.TScore, points);
  p_.panel.UpdateScore();
}

bool LevelChange::playBonusGame(int16_t& points, int16_t& energy) {
  const LevelBonus bonus = LevelBonusFor(p_.state.ZGame.GLevel);
  switch (bonus.game) {
    case LevelBonusGame::SequenceMemory:
      p_.sequenceGame.BrainGame2(points, energy, static_cast<int8_t>(bonus.argument));
      return true;
    case LevelBonusGame::HiddenImages:
      p_.hiddenImages.BrainGame3(points, energy, bonus.argument);
      return true;
    case LevelBonusGame::None:
      break;
  }
  return false;
}

void LevelChange::sayWorldOneDone() {
  showGoodJob({" There are more", " levels in World 2!"});
  noteAndKey();
  showGoodJob({" You have finished", " Zorvant World I!"});
  noteAndKey();
  p_.endScreen.EndScr(p_.UserName);
}

void LevelChange::showGoodJob(std::initializer_list<std::string_view> lines) {
  p_.Verif.SetHeader(kGoodJob);
  p_.Verif.Select();
  p_.graph.SetColor(kWhite);
  p_.font.Shadow = false;
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  for (std::string_view line : lines) typeLine(line);
}

void LevelChange::noteAndKey() {
  p_.muzix.Muz(kNoteHigh, kNoteTicks, false);
  p_.muzix.Muz(kNoteLow, kNoteTicks, false);
  p_.muzix.Timer(kBeforeKeyTicks);
  p_.keys.ClrKey();
  p_.keys.ReadKey();
  p_.keys.ClrKey();
  p_.Verif.Close();
}

void LevelChange::endTheGame() {
  finalSequence();
  SaveGameRec& game = p_.state.ZGame;
  game.GLevel = MaxW2Level;
  AddWrapping(game.TScore, -kFinalPenalty);
  p_.closeDuty.Clear();
  p_.saves.WipeGame(p_.UserName);
}

void LevelChange::finalSequence() {
  Obj3DWindow box(p_.gui);
  box.Init(kFinalX1, kFinalY1, kFinalX2, kFinalY2, 0, 7);
  OpenFramedBox(p_.gui, box, NoteFrameInset, Obj3DGui::LightColor);
  p_.graph.SetColor(kWhite);
  p_.font.Shadow = false;
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  p_.font.OutTextLn("");
  for (const FinalGroup& group : kFinalGroups) {
    for (std::string_view line : group.lines) {
      if (!line.empty()) typeLine(line);
    }
    p_.font.OutTextLn("");
    p_.machine.delay(group.pauseMillis);
  }
  p_.muzix.Muz(kNoteHigh, kNoteTicks, false);
  p_.muzix.Muz(kNoteLow, kNoteTicks, false);
  // With the pointer shown, until a key or a click and its release; the
  // keyboard is left empty and the pointer hidden.
  p_.keys.AwaitKeyOrClick();
  box.Close();
  p_.keys.ClrKey();
  p_.state.Escaped = true;
}

void LevelChange::saveMessage() {
  oweTheSave();
  p_.gui.FullPort();
  p_.gui.ClearArea(kPanelX1, kPanelY1, kPanelX2, kPanelY2, 0);
  p_.robot.Move(p_.robot.RX, p_.robot.RY, false, 1);
  p_.robot.Talk(p_.robot.RX, p_.robot.RY, 2);
  p_.Verif.SetHeader(kGoodJob);
  p_.Verif.Select();
  p_.graph.MoveTo(p_.graph.GetX(), p_.graph.GetY() + kSaveTextDrop);
  typeLine(" Saving Current");
  typeLine(" Game...");
  p_.muzix.HClick();
  p_.muzix.SClick(12);
  p_.muzix.EDC();
  if (!saveGame()) p_.messages.SayNotSaved();
  p_.keys.ClrKey();
  p_.Verif.Close();
  p_.font.Shadow = true;
}

void LevelChange::restHint() {
  Obj3DWindowHead& window = p_.CLWin;
  window.Init(kHintX1, kHintY1, kHintX2, kHintY2, kHintBackGround, kHintBorder);
  window.SetHeader("WARNING");
  window.Select();
  p_.graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  if (p_.state.ZGame.GLevel == kBombPageLevel) bombPage();
  p_.graph.MoveTo(0, kRestPageTop);
  for (std::string_view line : kRestPage) p_.font.OutTextLn(line);
  p_.gui.FullPort();
  p_.robot.Talk(p_.robot.RX, p_.robot.RY, 4);
  p_.keys.ReadKey();
  p_.keys.ClrKey();
  window.Close();
}

void LevelChange::bombPage() {
  p_.graph.MoveTo(0, kBombPageTop);
  for (std::string_view line : kBombPage) p_.font.OutTextLn(line);
  p_.muzix.EDC();
  p_.keys.ClrKey();
  p_.keys.ReadKey();
  p_.keys.ClrKey();
  p_.CLWin.ClearAll();
}

void LevelChange::announce() {
  p_.robot.Move(p_.robot.RX, p_.robot.RY, false, 2);
  p_.robot.Hop(p_.robot.RX, p_.robot.RY, 3);
  p_.robot.Move(p_.robot.RX, p_.robot.RY, true, 2);
  p_.robot.Talk(p_.robot.RX, p_.robot.RY, 1);
  p_.graph.SetColor(kWhite);
  p_.graph.MoveTo(p_.robot.RX + kPromptDX, p_.robot.RY + kPromptDY1);
  p_.crazyText(" Press AnyKey To");
  p_.graph.MoveTo(p_.robot.RX + kPromptDX, p_.robot.RY + kPromptDY2);
  p_.crazyText(" Go to Next Level!");
  p_.keys.ReadKeyCode();
  // Exclusive-or: the rings drawn a second time go again.
  p_.graph.SetWriteMode(bgi::XORPut);
  const bool sounding = SoundOn(p_.muzix);
  for (int i = 1; i <= kRings; ++i) {
    if (sounding) p_.muzix.Effect(static_cast<uint16_t>(i * i));
    p_.graph.SetColor(i);
    p_.machine.delay(kRingToneMillis);
    p_.machine.noSound();
    p_.machine.delay(kRingGapMillis);
    drawRing(i);
  }
  p_.machine.noSound();
  p_.machine.delay(kRingsShownMillis);
  for (int i = 1; i <= kRings; ++i) {
    p_.graph.SetColor(i);
    drawRing(i);
    p_.machine.delay(kRingEraseMillis);
  }
  p_.graph.SetWriteMode(bgi::CopyPut);
}

void LevelChange::drawRing(int i) {
  const int x = p_.robot.RX, y = p_.robot.RY, d = kRingStep * i;
  p_.graph.Rectangle(x - kRingLeft - d, y - kRingTop - d, x + kRingRight + d, y + kRingBottom + d);
}

void LevelChange::buildLevel() {
  GameState& s = p_.state;
  HHide(p_.hams);
  SetVarByLevel(s, p_.random);
  p_.entrance.ControlRobot(false);
  p_.music.ChooseMusicByLev(s.ZGame.GLevel);
  p_.well.InitGameWin();
  RandomBlock(s, p_.random, p_.well, s.BlockHeight);
  AddHinder(s, p_.random, p_.well, static_cast<int16_t>(s.ZGame.GLevel));
}

bool LevelChange::saveGame() {
  p_.state.ZGame.Board = p_.state.Board;
  return p_.closeDuty.Save(p_.state.ZGame);
}

void LevelChange::oweTheSave() {
  SaveGameRec game = p_.state.ZGame;
  game.Board = p_.state.Board;
  p_.closeDuty.OweSave(game);
}

void LevelChange::typeLine(std::string_view line) {
  p_.crazyText(line);
  p_.font.OutTextLn("");
}

}  // namespace game
