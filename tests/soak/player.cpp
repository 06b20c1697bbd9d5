#include "tests/soak/player.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "game/flows/main_menu.h"
#include "game/shell/game.h"
#include "tests/soak/placement.h"
#include "tests/soak/soak_machine.h"

namespace soak {

namespace {

using game::KeyDefRec;

// How long the player takes between its keys of play, and between the odd
// keys it presses while something else runs than a falling piece (a pause,
// the aiming of a bomb, a message), in milliseconds on average.
constexpr double kPlayMillis = 70, kOddKeyMillis = 1500;
constexpr uint64_t kClickMicros = 80'000;
constexpr double kSteer = 0.65, kDrop = 0.8;

// The debug switch's keys, and the debug letters other than the level skip.
constexpr uint8_t kDebugFirst = 247;
constexpr char kDebugSecond = '#', kNextLevel = 'n';
constexpr char kDebugLetters[] = {'b', 'j', 'e'};
// The debug key that raises the level and nothing else: the status panel
// keeps showing the level it was drawn for, so the player never types it.
constexpr char kLevelUp = 'm';

bool Delivers(const Press& press, char c) {
  const auto stroke = platform::biosKeystroke(press.key, press.mods);
  return stroke && stroke->character == static_cast<uint8_t>(c);
}

template <class T>
const T& Pick(std::mt19937_64& random, const std::vector<std::pair<double, T>>& table) {
  std::vector<double> weights;
  for (const auto& [weight, value] : table) weights.push_back(weight);
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  return table[pick(random)].second;
}

using Field = game::KDStrType KeyDefRec::*;
// Every key of the player's table, by how often the player presses it when
// it does not steer.
const std::vector<std::pair<double, Field>> kBoundKeys{
    {3.0, &KeyDefRec::KDLeft},   {3.0, &KeyDefRec::KDRight}, {3.0, &KeyDefRec::KDDown},
    {2.0, &KeyDefRec::KDDrop},   {3.0, &KeyDefRec::KDRot},   {1.2, &KeyDefRec::KDBoost},
    {2.0, &KeyDefRec::KDBank},   {0.4, &KeyDefRec::KDGrid},  {0.25, &KeyDefRec::KDSound},
    {0.15, &KeyDefRec::KDPause}, {0.8, &KeyDefRec::KDWB},    {0.5, &KeyDefRec::KDMB},
    {0.3, &KeyDefRec::KDSB},
};
// The keys of play that no one can redefine, and those the handler looks at
// when nothing is bound to them: help, the three that turn the piece (L,
// Enter, space) and the pad's 5 with Num Lock off, and any other key.
enum class Unbound { Help, TurnL, TurnEnter, TurnSpace, Pad5, Other };
const std::vector<std::pair<double, Unbound>> kUnboundKeys{
    {0.08, Unbound::Help},     {0.1, Unbound::TurnL}, {0.1, Unbound::TurnEnter},
    {0.1, Unbound::TurnSpace}, {0.1, Unbound::Pad5},  {0.06, Unbound::Other},
};

// Answers to whatever waits for the player.
enum class Answer {
  Enter,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Space,
  Digit,
  Letter,
  YesNoReset,
  Back,
  Help,
  Tab,
  Page,
  Click,
  Any
};
const std::vector<std::pair<double, Answer>> kAnswers{
    {30, Answer::Enter}, {2.5, Answer::Escape},   {7, Answer::Up},    {7, Answer::Down},
    {4, Answer::Left},   {4, Answer::Right},      {4, Answer::Space}, {12, Answer::Digit},
    {9, Answer::Letter}, {5, Answer::YesNoReset}, {3, Answer::Back},  {0.5, Answer::Help},
    {1, Answer::Tab},    {2, Answer::Page},       {3, Answer::Click}, {3, Answer::Any},
};

// The main menu's items by how often the player goes for them: mostly games, now and then the
// screens and the sound, seldom Exit.
const std::vector<std::pair<double, uint8_t>> kMenuItems{
    {3, game::AboutItem},     {3, game::OrderItem},      {38, game::StartNewItem},
    {38, game::ContinueItem}, {6, game::HighScoresItem}, {8, game::SoundItem},
    {1.5, game::ExitItem},
};
constexpr int kMenuItemCount = game::kMenuItems;
constexpr double kMenuByMouse = 0.1, kMenuAtRandom = 0.1;
constexpr int kMenuPointerX = 300;
int MenuPointerY(int item) {
  return 17 * item + 100;
}

constexpr int kScreenWidth = 640, kScreenHeight = 350;

}  // namespace

Player::Player(SoakMachine& machine, game::Game& game, std::mt19937_64& random, PlayerHabits habits,
               Hooks hooks)
    : machine_(machine), game_(game), random_(random), habits_(habits), hooks_(std::move(hooks)) {}

uint64_t Player::pause(double meanMillis) {
  return static_cast<uint64_t>(std::exponential_distribution<double>(1.0 / meanMillis)(random_) *
                               1000.0);
}

char Player::letter(bool upper) {
  for (;;) {
    const char c = static_cast<char>((upper ? 'A' : 'a') + below(26));
    if (c != kLevelUp) return c;
  }
}

void Player::tap(const Press& press) {
  hooks_.beforeInput();
  machine_.tap(press.key, press.mods);
}

void Player::service() {
  const uint64_t now = machine_.micros();
  if (mouseUpAt_ && now >= *mouseUpAt_) {
    machine_.mouseButton(mouseButton_, false);
    mouseUpAt_.reset();
  }
  if (game_.fallingPiece.Falling()) {
    if (now < nextPlayAt_) return;
    playStep();
    nextPlayAt_ = now + pause(kPlayMillis);
  } else if (now >= nextOddKeyAt_) {
    nextOddKeyAt_ = now + pause(kOddKeyMillis);
    anyAnswer();
  }
}

void Player::newPiece(bool levelPlayed) {
  skipLevel_ = skipLevel_ || chance(levelPlayed ? habits_.skipPlayedLevel : habits_.skipLevel);
  leaveGame_ = leaveGame_ || chance(habits_.leaveGame);
  if (chance(habits_.debugLetter)) debugLetter_ = kDebugLetters[below(std::size(kDebugLetters))];
  switchDebugOff_ = chance(habits_.debugOff);
}

// --- While a piece falls

void Player::playStep() {
  const game::GameState& s = game_.state;
  if (leaveGame_) {
    leaveGame_ = false;
    return tap(keys::Escape);
  }
  if (skipLevel_ || debugLetter_) {
    if (!s.DebugZ) return typeDebugSwitch();
    if (skipLevel_) {
      skipLevel_ = false;
      return tap(PressOf(kNextLevel));
    }
    const char letter = *std::exchange(debugLetter_, std::nullopt);
    return tap(PressOf(letter));
  }
  if (switchDebugOff_ && s.DebugZ) {
    switchDebugOff_ = false;
    return typeDebugSwitch();
  }
  if (chance(kSteer)) return steer();
  anyKeyOfPlay();
}

void Player::typeDebugSwitch() {
  hooks_.beforeInput();
  machine_.typeCode(kDebugFirst);
  const Press second = PressOf(kDebugSecond);
  machine_.tap(second.key, second.mods);
}

void Player::steer() {
  const game::GameState& s = game_.state;
  const auto target = BestPlacement(s);
  if (!target) return pressBound(&KeyDefRec::KDDrop);
  if (s.Phase != target->phase) return pressBound(&KeyDefRec::KDRot);
  if (s.ZX < target->x) return pressBound(&KeyDefRec::KDRight);
  if (s.ZX > target->x) return pressBound(&KeyDefRec::KDLeft);
  pressBound(chance(kDrop) ? &KeyDefRec::KDDrop : &KeyDefRec::KDDown);
}

void Player::pressBound(Field field) {
  if (const auto press = PressFor((game_.state.ZGame.KeyDef.*field).text())) tap(*press);
}

void Player::anyKeyOfPlay() {
  double bound = 0, unbound = 0;
  for (const auto& [weight, field] : kBoundKeys) bound += weight;
  for (const auto& [weight, key] : kUnboundKeys) unbound += weight;
  if (!chance(unbound / (bound + unbound))) return pressBound(Pick(random_, kBoundKeys));
  switch (Pick(random_, kUnboundKeys)) {
    case Unbound::Help:
      return tap(keys::F1);
    case Unbound::TurnL:
      return tap(PressOf('L'));
    case Unbound::TurnEnter:
      return tap(keys::Enter);
    case Unbound::TurnSpace:
      return tap(keys::Space);
    case Unbound::Pad5:
      return tap({{0x4C, false}});
    case Unbound::Other:
      return tap(PressOf(letter(false)));
  }
}

// --- Everything else

void Player::answer() {
  if (game_.MenuWin.Opened && !chance(kMenuAtRandom)) return menuAnswer();
  anyAnswer();
}

void Player::menuAnswer() {
  if (!menuTarget_) {
    menuTarget_ = Pick(random_, kMenuItems);
    hooks_.onMenuTarget(*menuTarget_);
  }
  const int at = game_.state.GlbBar;
  if (at != *menuTarget_) {
    // The shorter way round: the menu wraps at both ends.
    const int down = (*menuTarget_ - at + kMenuItemCount) % kMenuItemCount;
    return tap(down <= kMenuItemCount / 2 ? keys::Down : keys::Up);
  }
  menuTarget_.reset();
  if (!chance(kMenuByMouse)) return tap(keys::Enter);
  machine_.moveMouse(kMenuPointerX, MenuPointerY(at));
  pressMouse(0);
}

void Player::clickSomewhere() {
  machine_.moveMouse(below(kScreenWidth), below(kScreenHeight));
  pressMouse(below(4) == 0 ? 1 : 0);
}

void Player::pressMouse(int button) {
  if (mouseUpAt_) return;
  mouseButton_ = button;
  hooks_.beforeInput();
  machine_.mouseButton(button, true);
  mouseUpAt_ = machine_.micros() + kClickMicros;
}

void Player::anyAnswer() {
  static constexpr std::string_view kYesNoReset = "yYnNrR";
  static constexpr std::array<Press, 4> kPages{keys::PageUp, keys::PageDown, keys::Home, keys::End};
  switch (Pick(random_, kAnswers)) {
    case Answer::Enter:
      return tap(keys::Enter);
    case Answer::Escape:
      return tap(keys::Escape);
    case Answer::Up:
      return tap(keys::Up);
    case Answer::Down:
      return tap(keys::Down);
    case Answer::Left:
      return tap(keys::Left);
    case Answer::Right:
      return tap(keys::Right);
    case Answer::Space:
      return tap(keys::Space);
    case Answer::Digit:
      return tap(PressOf(static_cast<char>('0' + below(10))));
    case Answer::Letter:
      return tap(PressOf(letter(chance(0.2))));
    case Answer::YesNoReset:
      return tap(PressOf(kYesNoReset[static_cast<size_t>(below(kYesNoReset.size()))]));
    case Answer::Back:
      return tap(keys::Back);
    case Answer::Help:
      return tap(keys::F1);
    case Answer::Tab:
      return tap(keys::Tab);
    case Answer::Page:
      return tap(kPages[static_cast<size_t>(below(kPages.size()))]);
    case Answer::Click:
      return clickSomewhere();
    case Answer::Any: {
      const auto presses = AllPresses();
      const Press& press = presses[static_cast<size_t>(below(static_cast<int>(presses.size())))];
      if (Delivers(press, kLevelUp)) return;
      return tap(press);
    }
  }
}

}  // namespace soak
