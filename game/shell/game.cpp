#include "game/shell/game.h"

namespace game {

Game::Game(platform::Machine& machine_, const GameSetup& setup)
    : machine(machine_),
      dos(machine, setup.directory),
      graph(machine),
      kit(machine, dos, graph),
      worx(machine, dos),
      console(machine, *setup.textMirror),
      random(setup.random != nullptr ? *setup.random : pascalRandom),
      muzix(machine, random),
      weapon(machine, random),
      SB(worx, machine),
      hams(machine),
      keys(machine, muzix, hams),
      gui(machine, graph, kit, muzix, weapon, keys, hams, console),
      font(graph, keys, hams),
      tiles(gui, font),
      menus(gui),
      well(gui, state, console),
      panel(gui, font, state, typeThroughTypewriter()),
      robot(gui, random),
      helpHooks(state, well),
      screens(gui, font, state, random, worx, helpHooks),
      entrance(gui, font, state, robot, panel, well, typeThroughTypewriter()) {}

}  // namespace game
