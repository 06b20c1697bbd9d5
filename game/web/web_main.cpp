// ZORVANT_II in a web page: the game on the web machine, in a folder of the
// page's file system that holds the data files the page brought and the
// player's files from the browser's store. The page's address gives the
// DOS command line (?args=/T+/V); the title program plays first, as on the
// desktop.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/game.h"
#include "game/shell/program.h"
#include "platform/web/web_machine.h"
#include "platform/web/web_store.h"

extern "C" {
// In platform/web/web_machine.js: the page's callbacks.
void zv_tell(const char* what, const char* state, const char* detail);
void zv_page_ready(void* machine, void* store);
}

namespace {

// Where the page's file system holds the data files.
constexpr const char* kGameFolder = "/zorvant";

void tell(const char* what, const char* state, const std::string& detail = {}) {
  zv_tell(what, state, detail.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> dosArguments(argv + std::min(argc, 1), argv + argc);
  int code = 1;
  try {
    platform::WebStoreShelf shelf;
    platform::PlayerStore store(kGameFolder, shelf);
    for (const std::string& name : store.restore(platform::StoredEntries())) {
      tell("Store", "damaged", name);
    }
    platform::WatchWrites(store);
    platform::WebMachine machine({}, {}, store);
    zv_page_ready(&machine, &store);
    game::Game game(machine, {.directory = kGameFolder});
    code = game::RunZorvant(game, dosArguments);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ZORVANT_II: %s\n", error.what());
    tell("Game", "failed", error.what());
    return 1;
  }
  tell("Game", "ended", std::to_string(code));
  return code;
}
