// headless-level [SECONDS]: how much faster than its own time the headless
// machine runs a whole level of ZORVANT_II. From the start with /T the game
// goes to its menu, a new game at level 1 starts, and while the pieces fall
// the player moves and turns them at an unhurried pace (a key every 400 ms)
// for SECONDS of virtual time (default 90, about as long as the
// pieces take to fill the well where they fall); then the level's last row is
// filled, the pages between levels are passed and the run ends once the
// first piece of level 2 falls. The lines say how long the game's own waits
// before its menu last, in virtual time, and end with "ratio X": virtual time
// over the host's wall time for the whole run.

#include <chrono>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc == 2 ? std::atof(argv[1]) : 90.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: headless-level [SECONDS]\n");
    return 2;
  }
  const auto playMicros = static_cast<uint64_t>(seconds * 1e6);
  ShellRig rig;
  uint64_t menuAt = 0, playFrom = 0;
  bool nextLevel = false;
  rig.atMenu([&] { menuAt = rig.machine.micros(); });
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
    playFrom = rig.machine.micros();
    schedulePlay(rig, playMicros);
    rig.after(playMicros, [&] { rig.whenFalling(finishLevel); });
  });

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  rig.run();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double virtualSeconds = static_cast<double>(rig.machine.micros()) / 1e6;
  std::printf("waits before the menu: %.3f s of virtual time\n", static_cast<double>(menuAt) / 1e6);
  std::printf("level 1 in play from %.1f s, %s at level %d\n", static_cast<double>(playFrom) / 1e6,
              nextLevel ? "ended with level 2's first piece" : "ended early",
              static_cast<int>(rig.s.ZGame.GLevel));
  std::printf("%.1f s of virtual time in %.3f s\n", virtualSeconds, wall);
  std::printf("ratio %.0f\n", virtualSeconds / wall);
  return nextLevel ? 0 : 1;
}
