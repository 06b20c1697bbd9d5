#include "tests/game/shell/shell_rig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/shell/program.h"
#include "game/state/record_codec.h"
#include "game/well/well.h"
#include "platform/machine/program_exit.h"
#include "tests/support/ticks.h"

namespace game::test {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kPressPeriodMicros = 100'000;
constexpr uint64_t kTimeLimitMicros = 4ull * 3600 * 1'000'000;  // four hours of play

void CopyDataFiles(const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(ZORVANT_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "ZORVANT_II" || name == "ZINTRO") continue;
    fs::copy_file(entry.path(), to / name);
  }
}

}  // namespace

ShellRig::ShellRig(platform::HeadlessMachine::Logs logs)
    : machine(platform::HeadlessMachine::defaultSettings(), logs),
      game(machine, {.directory = directory.path(),
                     .textMirror = &console,
                     .complaints = &complaints,
                     .random = &draws}) {
  CopyDataFiles(directory);
  machine.setTimeLimit(kTimeLimitMicros);
}

int ShellRig::run(std::vector<std::string> parameters) {
  try {
    return RunZorvant(game, parameters);
  } catch (const platform::HeadlessTimeLimit& limit) {
    ADD_FAILURE() << "still running after " << limit.atMicros / 1'000'000
                  << " s of machine time, at level " << s.ZGame.GLevel;
    return -1;
  }
}

void ShellRig::type(std::initializer_list<platform::PcKey> keys) {
  for (platform::PcKey key : keys) machine.typeWhenWaiting(key);
}

void ShellRig::typeText(std::string_view text) {
  machine.typeTextWhenWaiting(text);
}

void ShellRig::atWait(int n, std::function<void()> work) {
  if (n <= 1) return atNextWait(std::move(work));
  atNextWait([this, n, work = std::move(work)]() mutable { atWait(n - 1, std::move(work)); });
}

void ShellRig::atMenu(std::function<void()> work) {
  atNextWait([this, work = std::move(work)]() mutable {
    if (game.MenuWin.Opened) return work();
    atMenu(std::move(work));
  });
}

int ShellRig::musicCalls(std::string_view prefix) const {
  int n = 0;
  for (const auto& call : machine.musicLog()) n += call.call.starts_with(prefix);
  return n;
}

void ShellRig::after(uint64_t micros, std::function<void()> work) {
  machine.at(machine.micros() + micros, std::move(work));
}

void ShellRig::stopAtWait(int n) {
  atWait(n, [] { throw platform::ProgramExit{kStoppedByTest}; });
}

void ShellRig::whenFalling(std::function<void()> work) {
  after(testsupport::kTick, [this, work = std::move(work)]() mutable {
    if (game.fallingPiece.Falling()) return work();
    whenFalling(std::move(work));
  });
}

void ShellRig::pressWhile(platform::PcKey key, std::function<bool()> condition) {
  pressTick(key, std::move(condition), false);
}

void ShellRig::pressTick(platform::PcKey key, std::function<bool()> condition, bool held) {
  after(kPressPeriodMicros, [this, key, condition = std::move(condition), held]() mutable {
    const bool holds = condition();
    if (!holds && held) return;
    if (holds) machine.pressKey(machine.micros(), key);
    pressTick(key, std::move(condition), held || holds);
  });
}

void ShellRig::pressUntilNextWait(platform::PcKey key) {
  auto waited = std::make_shared<bool>(false);
  atNextWait([waited] { *waited = true; });
  pressWhile(key, [waited] { return !*waited; });
}

void ShellRig::rowsToGo(int16_t n) {
  s.ZGame.TLine = n;
  game.panel.LineStat.Curr = n;
}

void ShellRig::drop() {
  machine.pressKey(machine.micros(), keys::PageDown);
}

void ShellRig::newGame(std::string_view name, bool atLevel4, std::function<void()> play) {
  atMenu([this, name = std::string(name), atLevel4, play = std::move(play)] {
    type({keys::Up, keys::Enter, keys::Enter});
    if (atLevel4) type({keys::Down});
    type({keys::Enter, keys::Down, keys::Enter});
    typeText(name + "\r");
    type({keys::Enter, keys::Enter});
    atWait(8 + atLevel4 + static_cast<int>(name.size()), [this, play] { whenFalling(play); });
  });
}

void ShellRig::continueGame(std::function<void()> play) {
  atMenu([this, play = std::move(play)] {
    type({keys::Enter, keys::Enter, keys::Enter, keys::Enter});
    atWait(3, [this, play] { whenFalling(play); });
  });
}

SaveGameRec ShellRig::savedGame(std::string_view name, int32_t level) {
  SaveGameRec g;
  InitGame2Start(g);
  ResetKeyDef(g.KeyDef);
  g.GLevel = level;
  g.BSpeed = 6;  // as a level's conditions set it
  g.TScore = 5000;
  g.Bank = 1;
  g.Booster = 2;
  g.TEnergy = 7;
  writeSave(name, g);
  writeFile("UINFO.Dat", std::string(name) + "\r\n");
  return g;
}

void ShellRig::finishLevel() {
  fillRow(MaxIconY);
  rowsToGo(1);
  drop();
}

void ShellRig::fillRow(int16_t y) {
  for (int16_t x = 0; x <= s.GameIconX; ++x) PlotBlock(s, game.well, x, y, 1);
}

void ShellRig::writeSave(std::string_view name, const SaveGameRec& record) {
  const auto image = encodeRecord(record);
  std::ofstream(directory.path() / (std::string(name) + ".SAV"), std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
}

std::optional<SaveGameRec> ShellRig::readSave(std::string_view name) {
  if (!fileExists(std::string(name) + ".SAV")) return std::nullopt;
  return ReadSaveFile(fileBytes(std::string(name) + ".SAV"));
}

bool ShellRig::fileExists(std::string_view name) const {
  return fs::exists(directory.path() / name);
}

std::vector<uint8_t> ShellRig::fileBytes(std::string_view name) const {
  std::ifstream in(directory.path() / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void ShellRig::writeFile(std::string_view name, std::string_view text) {
  std::ofstream(directory.path() / name, std::ios::binary) << text;
}

}  // namespace game::test
