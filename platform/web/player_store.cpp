/*
 * Mirrors the program's files between its folder and the shelf. The constructor must run once the
 * data files are in the folder and before restore, because what it finds there counts as data
 * files. After that, noteTouched collects names and flush compares each with the folder, so
 * several writes of one file between flushes cost one put.
 */
#include "platform/web/player_store.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/dos/dos.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::vector<uint8_t>> readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

PlayerStore::PlayerStore(fs::path folder, StoreShelf& shelf)
    : folder_(std::move(folder)), shelf_(shelf) {
  // With the error code a missing folder gives an empty listing, not an exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    if (entry.is_regular_file(ec)) dataFiles_.insert(entry.path().filename().string());
  }
}

std::vector<std::string> PlayerStore::restore(std::span<const Entry> entries) {
  std::vector<std::string> skipped;
  for (const Entry& entry : entries) {
    if (!isPlainFileName(entry.name) || !entry.bytes ||
        !writeIntoFolder(entry.name, *entry.bytes)) {
      skipped.push_back(entry.name);
      continue;
    }
    stored_.insert(entry.name);
  }
  // Restoring is not the program's writing.
  touched_.clear();
  return skipped;
}

std::optional<std::string> PlayerStore::nameInFolder(const fs::path& path) const {
  // Files in subfolders are not kept. The folder is compared as it was given, so it must be in
  // normal form, without a trailing separator.
  if (path.parent_path() != folder_) return std::nullopt;
  std::string name = path.filename().string();
  if (!isPlainFileName(name)) return std::nullopt;
  return name;
}

void PlayerStore::noteTouched(const fs::path& path) {
  if (auto name = nameInFolder(path.lexically_normal())) touched_.insert(std::move(*name));
}

void PlayerStore::flush() {
  for (const std::string& name : touched_) {
    std::error_code ec;
    const fs::path path = folder_ / name;
    // What counts is the file's state now, not what was done to it: a rename touches two names, of
    // which the new one is put and the old one removed.
    const auto bytes = fs::is_regular_file(path, ec) ? readWhole(path) : std::nullopt;
    if (bytes) {
      shelf_.put(name, *bytes);
      stored_.insert(name);
    } else if (stored_.erase(name)) {
      shelf_.remove(name);
    }
  }
  touched_.clear();
}

bool PlayerStore::bring(std::string_view name, std::span<const uint8_t> bytes) {
  const std::string plain(name);
  if (!isPlainFileName(plain) || dataFiles_.contains(plain)) return false;
  if (!writeIntoFolder(plain, bytes)) return false;
  touched_.insert(plain);
  flush();
  return true;
}

bool PlayerStore::writeIntoFolder(const std::string& name, std::span<const uint8_t> bytes) const {
  std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing before the test brings out write errors that the stream's buffer would still hide.
  return static_cast<bool>(out.flush());
}

}  // namespace platform
