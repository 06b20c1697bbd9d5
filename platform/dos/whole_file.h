#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/machine/machine.h"

namespace platform {

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  // Closes now; false when the system reports an error of the file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// How a file was written whole or not at all.
enum class WholeWrite : uint8_t {
  Written,
  Failed,       // the file is as it was
  NoFreshFile,  // no new file could be made beside it (a folder without
                // write permission); the file is as it was
};

// Writes `bytes` over `path` whole or not at all: into a new file beside it
// (".NAME.new"), synced to the disk, renamed over it, and the rename synced
// with the folder's entry. A crash or a full disk at any moment leaves the old
// file or the new one, never a part. `faults` are a test machine's; a folder
// thrown away after its run (a test's, a replay's) does without the syncs
// (`durable` false): a kill still leaves a whole file.
WholeWrite WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                          const Faults& faults = {}, bool durable = true);

// The bytes into the open file from its start, the file cut to their length
// and, when `durable`, synced to the disk.
bool WriteInto(int fd, std::span<const uint8_t> bytes, const Faults& faults = {},
               bool durable = true);

}  // namespace platform
