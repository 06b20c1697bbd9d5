/*
 * Carries the player's files between the program, the page's store and zip archives. The shelf and
 * StoredEntries call functions the page supplies, while the exported functions at the end let the
 * page call in with the PlayerStore pointer it passes. Both import routes end in the store's
 * bring, which decides whether a file is accepted; an export reads the files from the store's
 * folder.
 */
#include "platform/web/web_store.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <minizip/unzip.h>
#include <minizip/zip.h>

extern "C" {
// The page's side, in web_machine.js.
void zv_store_put(const char* name, const uint8_t* bytes, size_t size);
void zv_store_remove(const char* name);
void zv_store_watch(void* store);
int zv_store_entries();
int zv_store_entry_size(int index);  // -1 for an entry that is not a file's bytes
int zv_store_entry_name(int index, char* name, int capacity);
void zv_store_entry_bytes(int index, uint8_t* bytes);
}

namespace platform {

namespace {

// Far more than any of the game's files, far less than a page's memory.
constexpr size_t kMaxBroughtFile = 1 << 20;
constexpr int kMaxNameBytes = 256;

}  // namespace

void WebStoreShelf::put(std::string_view name, std::span<const uint8_t> bytes) {
  // A string_view need not end in a zero byte, so the name is copied into a string first. That
  // temporary dies with this statement, so the pointer is good only during the call.
  zv_store_put(std::string(name).c_str(), bytes.data(), bytes.size());
}

void WebStoreShelf::remove(std::string_view name) {
  zv_store_remove(std::string(name).c_str());
}

std::vector<PlayerStore::Entry> StoredEntries() {
  std::vector<PlayerStore::Entry> entries;
  for (int i = 0; i < zv_store_entries(); ++i) {
    char name[kMaxNameBytes];
    const int length = zv_store_entry_name(i, name, kMaxNameBytes);
    PlayerStore::Entry entry{std::string(name, static_cast<size_t>(std::max(length, 0))), {}};
    const int size = zv_store_entry_size(i);
    // A negative size leaves bytes unset but still keeps the named entry; size 0 gives a present,
    // empty vector. The size comes first because the buffer must exist before the page fills it.
    if (size >= 0) {
      entry.bytes.emplace(static_cast<size_t>(size));
      zv_store_entry_bytes(i, entry.bytes->data());
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void WatchWrites(PlayerStore& store) {
  // Only the address is handed over, so the store must outlive the page's use of it.
  zv_store_watch(&store);
}

bool ZipPlayerFiles(const PlayerStore& store, const std::filesystem::path& archive) {
  zipFile zip = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool written = true;
  for (const std::string& name : store.names()) {
    std::ifstream in(store.folder() / name, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    zip_fileinfo info{};
    // Once one file fails, the short circuit adds no further ones, but the loop still runs out so
    // that zipClose below releases the handle on every path.
    written =
        written && in && !in.bad() &&
        zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) == ZIP_OK &&
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
        zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && written;
}

std::optional<std::vector<std::string>> BringZip(PlayerStore& store,
                                                 const std::filesystem::path& archive) {
  const std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen(archive.c_str()), &unzClose);
  if (!zip) return std::nullopt;
  std::vector<std::string> refused;
  for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
    unz_file_info info{};
    char name[kMaxNameBytes];
    if (unzGetCurrentFileInfo(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
      // Files brought in by earlier rounds stay in the store.
      return std::nullopt;
    }
    // The declared size is checked before memory is set aside for it: 1,048,576 bytes still pass,
    // one more is refused.
    if (info.uncompressed_size > kMaxBroughtFile || unzOpenCurrentFile(zip.get()) != UNZ_OK) {
      refused.emplace_back(name);
      continue;
    }
    std::vector<uint8_t> bytes(info.uncompressed_size);
    const int read =
        unzReadCurrentFile(zip.get(), bytes.data(), static_cast<unsigned>(bytes.size()));
    // Closing also compares the checksum once all the bytes are read, so damaged contents are
    // refused even when the length is right.
    const bool whole = unzCloseCurrentFile(zip.get()) == UNZ_OK && read == int(bytes.size());
    if (!whole || !store.bring(name, bytes)) refused.emplace_back(name);
  }
  return refused;
}

}  // namespace platform

// --- What the page calls.

extern "C" {

EMSCRIPTEN_KEEPALIVE void zv_web_file_touched(platform::PlayerStore* store, const char* path) {
  store->noteTouched(path);
}

EMSCRIPTEN_KEEPALIVE int zv_web_zip(platform::PlayerStore* store, const char* archive) {
  return platform::ZipPlayerFiles(*store, archive);
}

// The number of files refused, or -1 when the archive cannot be read.
EMSCRIPTEN_KEEPALIVE int zv_web_bring_zip(platform::PlayerStore* store, const char* archive) {
  const auto refused = platform::BringZip(*store, archive);
  return refused ? static_cast<int>(refused->size()) : -1;
}

// Gives 1 for a file taken and 0 for one refused, unlike zv_web_bring_zip, where 0 means that
// nothing was refused.
EMSCRIPTEN_KEEPALIVE int zv_web_bring(platform::PlayerStore* store, const char* name,
                                      const uint8_t* bytes, size_t size) {
  return store->bring(name, {bytes, size});
}
}
