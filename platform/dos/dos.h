#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/observation.h"

namespace platform {

class Machine;

struct DosDate {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t dayOfWeek;  // 0 Sunday
};

// Procedures run when the program ends, however it ends, last added first.
class ExitChain {
 public:
  void add(std::function<void()> procedure) { procedures_.push_back(std::move(procedure)); }
  void run();

 private:
  std::vector<std::function<void()>> procedures_;
};

// A name that stays inside the working directory: no separators, no drive,
// not "." or "..", printable, at most 255 bytes.
bool isPlainFileName(std::string_view name);

// The DOS services of the program: files of the working directory, found by
// name without regard to case as DOS did, program execution, the date, and
// the exit chain.
class Dos {
 public:
  static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

  Dos(Machine& machine, std::filesystem::path workingDirectory);

  const std::filesystem::path& workingDirectory() const { return workingDirectory_; }

  // The plain file of that name, if there is one.
  std::optional<std::filesystem::path> findFile(std::string_view name) const;
  bool fileExists(std::string_view name) const { return findFile(name).has_value(); }
  // The file's bytes; nothing when it is missing or cannot be read.
  std::optional<std::vector<uint8_t>> readFile(std::string_view name) const;
  // Creates or replaces the file, whole or not at all: the bytes go into a new
  // file beside it, synced to the disk, which is then renamed over the old
  // one, so whenever the program stops the folder holds the old file or the
  // new one. A read-only file is replaced too, as DOS did once it had cleared
  // the attribute. Where the folder takes no new file but the old one exists,
  // the old one is made writable and rewritten in place. A name that is a
  // symbolic link is neither written through nor replaced. False when the
  // bytes could not be written.
  bool writeFile(std::string_view name, std::span<const uint8_t> bytes);
  // Cuts the file to nothing, creating it when missing. A read-only file is
  // left as it is (false), as DOS refused to truncate one, and so is a
  // symbolic link and what it points to.
  bool emptyFile(std::string_view name);
  bool deleteFile(std::string_view name);
  // Moves the file out of the way under the first name of `name` + `suffix`,
  // then with 2, 3 ... appended, that no file or folder has yet. The new name,
  // or nothing when the file is missing or could not be renamed.
  std::optional<std::string> renameAside(std::string_view name, std::string_view suffix);

  // Runs a program with arguments, without a shell, and waits for it. Its exit
  // code, or nothing when it could not be started.
  std::optional<int> execute(const std::filesystem::path& program,
                             const std::vector<std::string>& args);

  DosDate today() const;

  ExitChain& exitChain() { return exitChain_; }

 private:
  bool writeWhole(std::string_view name, std::span<const uint8_t> bytes);
  bool truncate(std::string_view name);
  // Reports a file written or deleted to the machine's observer; `done`.
  bool reported(Observation::Kind kind, std::string_view name, bool done);
  // Where a new file of that name goes: an existing file of any case, else the
  // name as given.
  std::optional<std::filesystem::path> pathForWriting(std::string_view name) const;
  bool nameTaken(std::string_view name) const;
  bool rewriteInPlace(const std::filesystem::path& path, std::span<const uint8_t> bytes) const;

  Machine& machine_;
  std::filesystem::path workingDirectory_;
  ExitChain exitChain_;
};

}  // namespace platform
