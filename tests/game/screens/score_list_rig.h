#pragma once

#include <filesystem>

#include "game/screens/score_list.h"
#include "game/state/game_state.h"
#include "game/toolkit/windows.h"
#include "tests/game/records/records_rig.h"

namespace game::test {

// The score lists over the records, with the shared information window as
// the start-up builds it.
struct ScoreListRig : RecordsRig {
  explicit ScoreListRig(const std::filesystem::path& directory) : RecordsRig(directory) {
    InfoWin.Init(65, 30, 502, 200, 0, 7);
    InfoWin.SetHeader("INFORMATION");
  }

  GameState state;
  Obj3DWindowHead InfoWin{gui};
  ScoreLists lists{gui, graph, muzix, keys, hams, font, state, scores, users.UserName, InfoWin};
};

// Pictures of the key dialog, the player's name dialog refusing a name, a
// full score list, a short-game list and the text screen of a missing data
// file, as PNG files in `directory`. Returns false when a file could not be
// written.
bool WriteRecordsGallery(const std::filesystem::path& directory);

}  // namespace game::test
