// headless-ratio [SECONDS]: how much faster than its own time the headless
// machine runs the game's code. Until a whole level runs, the work is a busy
// scripted loop of the toolkit: a captioned window opens with its animation,
// a menu pops up over it and the player moves the highlight with the arrow
// keys at a brisk human pace (a key every 120 ms, each move clicking on the
// speaker) and chooses with Enter, the window closes; again and again for
// SECONDS of virtual time (default 600). The last line is "ratio X": virtual
// time over the host's wall time.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "game/shell/game.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/headless_machine.h"

namespace {

constexpr platform::PcKey kDown{0x50, true};
constexpr platform::PcKey kEnter{0x1C, false};
constexpr uint64_t kKeyMicros = 120'000;
constexpr int kMovesPerMenu = 5;

// One round: the window, the menu and the player's keys, from machine time `at`.
void oneRound(game::Game& game, platform::HeadlessMachine& machine) {
  game::Obj3DWindowHead window(game.gui);
  window.Init(120, 60, 520, 290, 1, 7);
  window.SetHeader("High Scores");
  window.Select();
  window.PopOut();
  const uint64_t at = machine.micros();
  for (int move = 1; move <= kMovesPerMenu; ++move) machine.pressKey(at + move * kKeyMicros, kDown);
  machine.pressKey(at + (kMovesPerMenu + 1) * kKeyMicros, kEnter);
  game.menus.MenuChoice(320, 175, 160, "Pick", "One|Two|Three|Four", 1);
  window.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc == 2 ? std::atof(argv[1]) : 600.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: headless-ratio [SECONDS]\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::ostringstream text;
  platform::HeadlessMachine machine;
  game::Game game(machine, {.directory = folder, .textMirror = &text});
  int driver = platform::bgi::EGA, mode = platform::bgi::EGAHi;
  game.graph.InitGraph(driver, mode, "");
  game.kit.gxSetDisplay(platform::gxEGA_10);
  game.kit.gxInstallDMM("", 0);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const uint64_t virtualStart = machine.micros();
  long rounds = 0;
  while (static_cast<double>(machine.micros() - virtualStart) < seconds * 1e6) {
    oneRound(game, machine);
    ++rounds;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double virtualSeconds = static_cast<double>(machine.micros() - virtualStart) / 1e6;
  std::printf("rounds %ld, %.1f s of virtual time in %.3f s\n", rounds, virtualSeconds, wall);
  std::printf("ratio %.0f\n", virtualSeconds / wall);
  return 0;
}
