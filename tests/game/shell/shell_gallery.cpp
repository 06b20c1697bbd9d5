#include "tests/game/shell/shell_gallery.h"

#include <string>

#include "game/state/game_state.h"
#include "platform/machine/program_exit.h"
#include "tests/game/shell/shell_rig.h"

namespace game::test {

namespace {

namespace fs = std::filesystem;

struct Pictures {
  fs::path directory;
  bool written = true;
  void keep(ShellRig& rig, const std::string& name) {
    written &= rig.machine.savePng(directory / (name + ".png"));
  }
};

void MenuAndClosingBox(Pictures& pictures) {
  ShellRig rig;
  rig.atMenu([&] {
    pictures.keep(rig, "main_menu");
    rig.type({keys::Down, keys::Down, keys::Down, keys::Enter, keys::Enter});
    rig.atWait(5, [&] {
      pictures.keep(rig, "closing_box");
      rig.typeText(" ");
    });
  });
  rig.run();
}

void FirstLevelChange(Pictures& pictures) {
  ShellRig rig;
  rig.newGame("ALICE", false, [&] {
    rig.finishLevel();
    rig.type({keys::Space, keys::Space, keys::Space});
    rig.atWait(1, [&] { pictures.keep(rig, "rest_hint_bombs"); });
    rig.atWait(2, [&] { pictures.keep(rig, "rest_hint"); });
    rig.atWait(3, [&] {
      pictures.keep(rig, "announcement");
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  rig.run();
}

void EndOfWorldOne(Pictures& pictures) {
  ShellRig rig;
  rig.savedGame("BOB", MaxLevel);
  rig.continueGame([&] {
    rig.finishLevel();
    rig.type({keys::Space});
    rig.atWait(1, [&] { rig.pressUntilNextWait(keys::Escape); });
    rig.atWait(2, [&] {
      pictures.keep(rig, "world_one_message");
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  rig.run();
}

void FinalSequence(Pictures& pictures) {
  ShellRig rig;
  rig.savedGame("EVE", MaxW2Level);
  rig.continueGame([&] {
    rig.finishLevel();
    rig.type({keys::Space});
    rig.atWait(2, [&] {
      pictures.keep(rig, "final_sequence");
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  rig.run();
}

}  // namespace

bool WriteShellGallery(const fs::path& directory) {
  fs::create_directories(directory);
  Pictures pictures{directory};
  MenuAndClosingBox(pictures);
  FirstLevelChange(pictures);
  EndOfWorldOne(pictures);
  FinalSequence(pictures);
  return pictures.written;
}

}  // namespace game::test
