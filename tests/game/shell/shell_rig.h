#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/game.h"
#include "game/state/random.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/pc_keys.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_directory.h"

namespace game::test {

namespace keys = testsupport::keys;

// The exit code with which a test stops the program where it has seen enough.
inline constexpr int kStoppedByTest = 99;

// ZORVANT_II on the headless machine, in a folder of the test's own that
// holds the build's data files; the machine keeps its logs unless told.
struct ShellRig {
  explicit ShellRig(platform::HeadlessMachine::Logs logs = platform::HeadlessMachine::Logs::Kept);

  // The program with these parameters, until it ends; its exit code.
  int run(std::vector<std::string> parameters = {"PLAY", "/T"});

  // Keys given one at a time, one each time the program waits for the
  // player; text is typed on a US keyboard.
  void type(std::initializer_list<platform::PcKey> keys);
  void typeText(std::string_view text);
  // `work` at the next wait for the player, before the key typed for it.
  void atNextWait(std::function<void()> work) { machine.whenWaiting(std::move(work)); }
  // The same at the n-th wait from now (1: the next).
  void atWait(int n, std::function<void()> work);
  // `work` at the first wait at which the main menu is up. The title box
  // before it waits on the sequencer's countdown, which the machine takes
  // for a wait for the player: keys are typed from here on.
  void atMenu(std::function<void()> work);
  // `work` once the machine's time has run on by `micros` from now.
  void after(uint64_t micros, std::function<void()> work);
  // Ends the program (kStoppedByTest) at the next wait for the player / at
  // the n-th.
  void stopAtNextWait() { stopAtWait(1); }
  void stopAtWait(int n);
  // `work` at the first moment from now at which a piece falls in the well,
  // looked for tick by tick.
  void whenFalling(std::function<void()> work);

  // For the games that look at the keyboard between their own waits, as the
  // bonus games and the end screen do: presses `key` every tenth of a second
  // once `condition` holds, while it holds.
  void pressWhile(platform::PcKey key, std::function<bool()> condition);
  // The same from now until the program next waits for the player.
  void pressUntilNextWait(platform::PcKey key);

  // From the menu: "Start New Game", a regular game at level 1 or 4, the
  // player's name typed, the keys kept and no music; then `play` once the
  // first piece falls.
  void newGame(std::string_view name, bool atLevel4, std::function<void()> play);
  // From the menu: "Continue Saved Game" with the name UINFO.Dat offers,
  // the keys kept and no music; then `play` once the first piece falls.
  void continueGame(std::function<void()> play);
  // A saved game of `name` at `level`, with a score, banks, boosters and
  // energy, which UINFO.Dat names as the last player.
  SaveGameRec savedGame(std::string_view name, int32_t level);
  // The falling piece ends the level: the floor row full, one row to go.
  void finishLevel();

  // Every live column of well row y holds a block, as drawn.
  void fillRow(int16_t y);
  // The level's row target, as the panel counts it too.
  void rowsToGo(int16_t n);
  // Drops the falling piece now.
  void drop();
  // A save file of `name` holding `game`.
  void writeSave(std::string_view name, const SaveGameRec& game);
  std::optional<SaveGameRec> readSave(std::string_view name);
  bool fileExists(std::string_view name) const;
  std::vector<uint8_t> fileBytes(std::string_view name) const;
  void writeFile(std::string_view name, std::string_view text);
  std::string text() const { return console.str(); }
  // The sequencer calls so far that start with `prefix`.
  int musicCalls(std::string_view prefix) const;
  uint8_t pixel(int x, int y) { return machine.video().page(0)[static_cast<size_t>(y * 640 + x)]; }

  testsupport::TestDirectory directory;

  platform::HeadlessMachine machine;
  PascalRandom random{1};
  testsupport::ForwardingRandom draws{random};  // the game's R(n): `random` unless redirected
  std::ostringstream console;
  std::ostringstream complaints;  // standard error's plain lines
  Game game;
  GameState& s = game.state;

 private:
  void pressTick(platform::PcKey key, std::function<bool()> condition, bool held);
};

}  // namespace game::test
