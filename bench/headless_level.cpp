// headless-level [--logs] [SECONDS]: how much faster than its own time the headless
// machine runs a whole level of ZORVANT_II. From the start with /T the game
// goes to its menu, a new game at level 1 starts, and while the pieces fall
// the player moves and turns them at an unhurried pace (a key every 400 ms)
// for SECONDS of virtual time (default 90, about as long as the
// pieces take to fill the well where they fall); then the level's last row is
// filled, the pages between levels are passed and the run ends once the
// first piece of level 2 falls. The lines say how long the game's own waits
// before its menu last, in virtual time, and end with "ratio X": virtual time
// over the host's wall time for the whole run. The machine runs as a replay
// runs it, without logs of its tones and music calls; with --logs it keeps
// them, as the tests' machines do (a level's 200 000 tone changes fill 3 MB).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/machine/program_exit.h"
#include "tests/game/shell/shell_rig.h"

namespace {

using game::test::ShellRig;
namespace keys = game::test::keys;

constexpr uint64_t kKeyMicros = 400'000;
constexpr platform::PcKey kPlayerKeys[] = {keys::Left,  keys::Up, keys::Right,
                                           keys::Right, keys::Up, keys::Left};

// The player's keys from now for `micros` of virtual time.
void schedulePlay(ShellRig& rig, uint64_t micros) {
  const uint64_t from = rig.machine.micros();
  int n = 0;
  for (uint64_t at = from + kKeyMicros; at < from + micros; at += kKeyMicros, ++n)
    rig.machine.pressKey(at, kPlayerKeys[n % std::size(kPlayerKeys)]);
}

// One run of the level: the machine's own figures, and virtual time over wall
// time; none when the level did not end as it should.
struct LevelRun {
  double menuAt = 0, playFrom = 0, virtualSeconds = 0, wall = 0;
  int level = 0;
};

std::optional<LevelRun> RunLevel(platform::HeadlessMachine::Logs logs, uint64_t playMicros) {
  ShellRig rig(logs);
  LevelRun run;
  bool nextLevel = false;
  rig.atMenu([&] { run.menuAt = static_cast<double>(rig.machine.micros()) / 1e6; });
  // The level's last row, then the bomb page, the rest hint, the
  // announcement and "Play Music?"; the run ends as level 2's first piece falls.
  const auto finishLevel = [&] {
    rig.finishLevel();
    rig.type({keys::Space, keys::Space, keys::Space, keys::Enter});
    rig.atWait(4, [&] {
      rig.whenFalling([&] {
        nextLevel = true;
        throw platform::ProgramExit{game::test::kStoppedByTest};
      });
    });
  };
  rig.newGame("BENCH", false, [&] {
    run.playFrom = static_cast<double>(rig.machine.micros()) / 1e6;
    schedulePlay(rig, playMicros);
    rig.after(playMicros, [&] { rig.whenFalling(finishLevel); });
  });

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  rig.run();
  run.wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.virtualSeconds = static_cast<double>(rig.machine.micros()) / 1e6;
  run.level = rig.s.ZGame.GLevel;
  if (!nextLevel) return std::nullopt;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  using Logs = platform::HeadlessMachine::Logs;
  const bool logs = argc >= 2 && std::string_view(argv[1]) == "--logs";
  const int rest = logs ? 2 : 1;
  const double seconds = argc == rest + 1 ? std::atof(argv[rest]) : 90.0;
  if (seconds <= 0 || argc > rest + 1) {
    std::fprintf(stderr, "usage: headless-level [--logs] [SECONDS]\n");
    return 2;
  }
  const auto run =
      RunLevel(logs ? Logs::Kept : Logs::Dropped, static_cast<uint64_t>(seconds * 1e6));
  if (!run) {
    std::fprintf(stderr, "headless-level: the level did not end with level 2's first piece\n");
    return 1;
  }
  std::printf("waits before the menu: %.3f s of virtual time\n", run->menuAt);
  std::printf("level 1 in play from %.1f s, ended with level 2's first piece\n", run->playFrom);
  std::printf("%.1f s of virtual time in %.4f s, %s\n", run->virtualSeconds, run->wall,
              logs ? "the logs of tones and music kept as the tests keep them"
                   : "without the tests' logs of tones and music, as a replay runs");
  std::printf("ratio %.0f\n", run->virtualSeconds / run->wall);
  return 0;
}
