#pragma once

#include <filesystem>
#include <string_view>

#include "platform/machine/tape.h"

namespace game {

// The files the game keeps for its players in its folder: UINFO.Dat, the
// saved games (*.SAV) and the score tables (SCORE.HSC, SG.HS1, ...), by
// name in any case.
bool IsPlayerFile(std::string_view name);

// The players' files of `directory` as a recording's header holds them:
// one "file" line each, its name and its bytes in hex.
void AddPlayerFiles(const std::filesystem::path& directory, platform::MachineTape::Header& header);

// The folder a replay runs in, zorvant-replay-PID-XXXXXX under `under` (the
// host's folder of temporary files): every file of the game's folder but
// the players' (linked), and the players' files as the recording began with
// them, so the replay finds what the recorded run found and leaves the
// player's own files alone. It goes when the replay ends; those that
// replays killed before their end left behind go when the next begins.
// Removes the replay folders under `under` that are this user's and whose
// replay has ended: a folder of that name whose process is gone. Links,
// other files, other users' folders and those of running replays stay.
void RemoveStaleReplayFolders(const std::filesystem::path& under);

class ReplayFolder {
 public:
  // Throws platform::TapeUnreadable for a "file" line that is not one, and
  // std::filesystem::filesystem_error when the folder cannot be made.
  ReplayFolder(const std::filesystem::path& gameDirectory,
               const platform::MachineTape::Header& header, const std::filesystem::path& under);
  ~ReplayFolder();
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace game
