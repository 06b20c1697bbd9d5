// Saves the player's records over and over, as the game does, until it is
// killed: records_writer FOLDER FIRST_GENERATION [COUNT].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game/records/kill_records.h"
#include "tests/game/records/records_rig.h"

namespace {

class NoDisplay final : public game::ScoreObjDisplay {
 public:
  void Display(game::ScoreObj&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s FOLDER FIRST_GENERATION [COUNT]\n", argv[0]);
    return 2;
  }
  using namespace game;
  test::RecordsRig rig(argv[1]);
  NoDisplay display;
  ScoreObj shortGame(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, display, "SG.HS1");
  rig.users.UserName = "KILL";
  const auto first = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const unsigned long count = argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 0;
  for (uint32_t g = first; count == 0 || g - first < count; ++g) {
    const std::string line = test::NameOfGeneration(g) + "\r\n";
    rig.scores.ScoreData = test::TableOfGeneration(g);
    shortGame.SData = test::TableOfGeneration(g);
    const bool saved =
        rig.saves.SaveGame(test::SaveOfGeneration(g)) && rig.scores.SaveScore() &&
        shortGame.Save() &&
        rig.dos.writeFile(UserScr::InfoFile,
                          {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
    if (!saved) return 1;
  }
  return 0;
}
