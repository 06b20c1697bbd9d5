#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the page keeps the player's files between visits: the browser's
// storage, by file name. Its writes may fail later (the storage is full);
// the page says so, the game goes on.
class StoreShelf {
 public:
  virtual ~StoreShelf() = default;
  virtual void put(std::string_view name, std::span<const uint8_t> bytes) = 0;
  virtual void remove(std::string_view name) = 0;
};

// The files the program writes in its folder, kept on a shelf: restored
// into the folder before the program starts, and each file the program
// writes, renames or deletes put on the shelf (or taken off it) at the next
// flush, which the machine makes before it gives the browser a turn, so that
// a closed tab or a reload loses nothing. Data files the page brings are
// stored only once the program rewrites them.
class PlayerStore {
 public:
  // An entry as the shelf gave it back; no bytes when its value was not a
  // file's (a damaged entry), which then counts as a missing file.
  struct Entry {
    std::string name;
    std::optional<std::vector<uint8_t>> bytes;
  };

  PlayerStore(std::filesystem::path folder, StoreShelf& shelf);

  // Writes the entries into the folder. Entries whose name is not a plain
  // file name, or whose value is damaged, are skipped; their names are
  // returned for the page to report.
  std::vector<std::string> restore(std::span<const Entry> entries);

  // A path the program wrote, renamed (both of its names) or deleted.
  void noteTouched(const std::filesystem::path& path);
  bool pending() const { return !touched_.empty(); }
  // Puts the touched files that exist on the shelf, takes the stored ones
  // that are gone off it.
  void flush();

  const std::filesystem::path& folder() const { return folder_; }
  // The files kept on the shelf, by name.
  const std::set<std::string>& names() const { return stored_; }

  // A file the player brings (a save moved from the desktop build): written
  // into the folder and onto the shelf; false for a name that is not a
  // plain file name or that is one of the page's own data files, or when
  // it cannot be written.
  bool bring(std::string_view name, std::span<const uint8_t> bytes);

 private:
  std::optional<std::string> nameInFolder(const std::filesystem::path& path) const;
  bool writeIntoFolder(const std::string& name, std::span<const uint8_t> bytes) const;

  std::filesystem::path folder_;
  StoreShelf& shelf_;
  std::set<std::string> dataFiles_;  // in the folder before any was restored
  std::set<std::string> stored_;
  std::set<std::string> touched_;
};

}  // namespace platform
