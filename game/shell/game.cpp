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
      entrance(gui, font, state, robot, panel, well, typeThroughTypewriter()),
      GMSG(gui),
      Verif(gui),
      InfoWin(gui),
      users(gui, font, menus, dos, console),
      saves(dos, users.UserName),
      scores(gui, font, dos),
      scoreLists(gui, font, state, scores, users.UserName, InfoWin),
      pieceSounds(muzix, weapon),
      arithmetic(gui, font, random),
      energy(state, panel, menus),
      warps(state, panel, menus, muzix),
      rowCheck(gui, state, random, well, panel, robot, arithmetic, energy, warps),
      bombs(gui, state, random, panel, robot, well, rowCheck),
      currentGameSave(gui, font, state, Verif, saves),
      playKeys(gui, state, random, well, panel, robot, bombs, screens, SB, currentGameSave, GMSG,
               setup.debugSwitch),
      gameOver(gui, state, random, tiles, panel, scores, scoreLists, saves, users.UserName),
      fallingPiece(gui, state, random, well, robot, pieceSounds, playKeys, rowCheck, gameOver) {
  defineFixedWindows();
}

void Game::defineFixedWindows() {
  GMSG.Init(135, 150, 280, 170, 0, 7);
  Verif.Init(233, 167, 403, 237, 0, 7);
  Verif.SetHeader("STATUS");
  Verif.HW = 6;
  InfoWin.Init(65, 30, 502, 200, 0, 7);
  InfoWin.SetHeader("INFORMATION");
}

}  // namespace game
