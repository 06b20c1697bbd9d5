#include "platform/dos/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The rename itself reaches the disk only with the folder's own entry.
void syncFolder(const std::filesystem::path& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.open()) ::fsync(fd.get());
}

// A new file for writing, replacing a stale one of that name; -1 when the
// folder takes none.
int createFresh(const std::filesystem::path& path, const Faults& faults) {
  if (faults.folderReadOnly) return -1;
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

bool WriteInto(int fd, std::span<const uint8_t> bytes, const Faults& faults, bool durable) {
  if (faults.diskFull) return false;
  return writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         (!durable || ::fsync(fd) == 0);
}

WholeWrite WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                          const Faults& faults, bool durable) {
  const auto folder = path.parent_path();
  const auto fresh = folder / ("." + path.filename().string() + ".new");
  Descriptor fd(createFresh(fresh, faults));
  if (!fd.open()) return WholeWrite::NoFreshFile;
  if (WriteInto(fd.get(), bytes, faults, durable) && fd.close() &&
      ::rename(fresh.c_str(), path.c_str()) == 0) {
    if (durable) syncFolder(folder.empty() ? "." : folder);
    return WholeWrite::Written;
  }
  ::unlink(fresh.c_str());
  return WholeWrite::Failed;
}

}  // namespace platform
