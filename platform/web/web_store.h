#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/player_store.h"

namespace platform {

// The player's files in the browser's IndexedDB, which the page opened and
// read before the program started (web_store_pre.js). Where the browser
// keeps no files for the page (private windows, storage switched off) the
// shelf keeps nothing and the page says the files last the session only.
class WebStoreShelf final : public StoreShelf {
 public:
  void put(std::string_view name, std::span<const uint8_t> bytes) override;
  void remove(std::string_view name) override;
};

// The entries the page read from the store.
std::vector<PlayerStore::Entry> StoredEntries();

// From now on the page's file system tells `store` of each file written,
// renamed or deleted.
void WatchWrites(PlayerStore& store);

// The stored files as one zip archive at `archive`; false when it cannot be
// written.
bool ZipPlayerFiles(const PlayerStore& store, const std::filesystem::path& archive);

// Brings the files of a zip archive into the store; the names of those
// refused, or none at all when the archive cannot be read.
std::optional<std::vector<std::string>> BringZip(PlayerStore& store,
                                                 const std::filesystem::path& archive);

}  // namespace platform
