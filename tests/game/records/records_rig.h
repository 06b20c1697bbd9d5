#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/records/user_scr.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/pc_keys.h"

namespace game::test {

// The records on the toolkit rig, their files in `directory`.
struct RecordsRig : GuiRig {
  explicit RecordsRig(const std::filesystem::path& directory) : GuiRig(directory) {}

  std::ostringstream complaints;  // standard error's plain lines
  UserScr users{gui, machine, graph, muzix, keys, font, namePage, menus, dos, console, complaints};
  ZSaveG saves{dos, users.UserName};
  ScoreB scores{messages, dos};
  KeyDefinition keyDialog{gui, graph, muzix, keys, font, menus};
};

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Keys of the grey cursor block and the function keys.

}  // namespace game::test
