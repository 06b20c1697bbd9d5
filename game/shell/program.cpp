#include "game/shell/program.h"

#include "game/shell/game.h"
#include "platform/machine/program_exit.h"

namespace game {

int RunZorvant(Game& game, std::span<const std::string> parameters) {
  // Also when something unforeseen is thrown: the kit holds the music card.
  struct ExitChainRun {
    platform::ExitChain& chain;
    ~ExitChainRun() { chain.run(); }
  } exitChain{game.dos.exitChain()};
  try {
    game.startUp.Start(parameters);
  } catch (const platform::ProgramExit& exit) {
    return exit.code;
  }
}

}  // namespace game
