#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string_view>

#include "game/state/save_game_rec.h"
#include "tests/soak/keys.h"

namespace game {
class Game;
}

namespace soak {

class SoakMachine;

// How often the player does the rarer things, per piece.
struct PlayerHabits {
  double skipLevel = 0.02;       // the debug keys to the next level...
  double skipPlayedLevel = 0.1;  // ...from a level played long enough already
  double leaveGame = 0.004;      // Escape, which saves the game
  double debugLetter = 0.03;     // one of the other debug keys
  double debugOff = 0.01;        // the debug mode switched off again
};

// A player of random habits: while a piece falls it mostly steers it to the
// best place it sees and otherwise presses any key of play, the bombs, the
// bank, the pause, the sound, help and the debug keys included; every
// question, menu and dialog it answers at random, keys and mouse. All its
// choices come from one generator, so a seed replays a run.
class Player {
 public:
  // What the harness hears of the player.
  struct Hooks {
    // Before every key and mouse button the player presses.
    std::function<void()> beforeInput;
    // Which item of the main menu the player goes for, before it gets there.
    std::function<void(uint8_t)> onMenuTarget;
  };
  Player(SoakMachine& machine, game::Game& game, std::mt19937_64& random, PlayerHabits habits,
         Hooks hooks);

  // From every service of the machine: the keys of play while a piece falls,
  // an odd key now and then while anything else runs.
  void service();
  // The program waits for the player: an answer.
  void answer();
  // A new piece has come: what to do with it. `levelPlayed`: its level has
  // had its share of the run's pieces.
  void newPiece(bool levelPlayed);

 private:
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  uint64_t pause(double meanMillis);
  // A letter of the alphabet, any but the one that only raises the level.
  char letter(bool upper);

  void playStep();
  void steer();
  void anyKeyOfPlay();
  // The key the player's table binds to the field, when the keyboard has it.
  void pressBound(game::KDStrType game::KeyDefRec::*field);
  void typeDebugSwitch();

  void anyAnswer();
  void menuAnswer();
  void clickSomewhere();
  // A mouse button held for a moment.
  void pressMouse(int button);
  void tap(const Press& press);

  SoakMachine& machine_;
  game::Game& game_;
  std::mt19937_64& random_;
  PlayerHabits habits_;
  uint64_t nextPlayAt_ = 0;
  uint64_t nextOddKeyAt_ = 0;
  std::optional<uint64_t> mouseUpAt_;
  int mouseButton_ = 0;
  bool skipLevel_ = false;
  bool leaveGame_ = false;
  std::optional<char> debugLetter_;
  bool switchDebugOff_ = false;
  std::optional<uint8_t> menuTarget_;
  Hooks hooks_;
};

}  // namespace soak
