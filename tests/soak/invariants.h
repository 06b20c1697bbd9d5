#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {
class Game;
}

namespace soak {

// What the soak player checks while it plays: the well, the counters and the
// status panel while a piece falls, and the records the game writes. Each
// check gives the faults it found, in words.
class Invariants {
 public:
  Invariants(game::Game& game, std::filesystem::path folder);

  // While a piece falls: every cell of the well a block number or empty, and
  // beyond the live width only what the level's obstacle picture put there;
  // the falling piece standing in the well in its colours; the level, the
  // score, the rows and the stock within what play can reach; the status
  // panel showing those values.
  std::vector<std::string> checkPlay();

  // The records written since the last look: the player's save holds
  // exactly the game as it is now (the game is saved and then waits before
  // it changes anything), and the high score table is one table, highest
  // score first.
  std::vector<std::string> checkFiles();
  // The harness wrote into the folder itself: take its files as they are.
  void acceptFiles();

  uint64_t savesChecked() const { return savesChecked_; }

 private:
  struct Identity {
    uint64_t inode = 0, size = 0;
    int64_t modified = 0;
    bool operator==(const Identity&) const = default;
  };
  static std::optional<Identity> identityOf(const std::filesystem::path& path);
  // The file the game reads and writes under that name: the one it finds
  // (DOS names have no case), else the one it would make.
  std::filesystem::path fileOf(const std::string& name) const;
  // Whether the file is there and changed since the last look; a file looked
  // at for the first time has not.
  bool changed(const std::filesystem::path& file);
  void checkSave(const std::string& name, std::vector<std::string>& faults);
  void checkScores(std::vector<std::string>& faults);

  void checkWell(std::vector<std::string>& faults);
  void checkCounters(std::vector<std::string>& faults);
  void checkPanel(std::vector<std::string>& faults);
  // The cells beyond the live width that the level's obstacle picture fills.
  const std::vector<std::pair<int, int>>& allowedBeyond(int32_t level, uint8_t gameIconX);

  game::Game& game_;
  std::filesystem::path folder_;
  std::optional<Identity> folderSeen_;
  std::map<std::string, std::optional<Identity>> filesSeen_;  // by path
  std::map<std::pair<uint16_t, uint8_t>, std::vector<std::pair<int, int>>> beyond_;
  uint64_t savesChecked_ = 0;
};

}  // namespace soak
