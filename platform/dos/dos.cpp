#include "platform/dos/dos.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/dos/whole_file.h"
#include "platform/machine/machine.h"

extern char** environ;

namespace platform {

namespace {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool isReadOnly(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

// A symbolic link may point anywhere, out of the game's folder too: the
// program neither writes through one nor replaces one.
bool isLink(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(path, ec);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void ExitChain::run() {
  // Each procedure runs once even if a later one ends the program again.
  while (!procedures_.empty()) {
    auto procedure = std::move(procedures_.back());
    procedures_.pop_back();
    procedure();
  }
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
  });
}

Dos::Dos(Machine& machine, std::filesystem::path workingDirectory)
    : machine_(machine), workingDirectory_(std::move(workingDirectory)) {}

std::optional<std::filesystem::path> Dos::findFile(std::string_view name) const {
  if (!isPlainFileName(name)) return std::nullopt;
  std::error_code ec;
  const auto exact = workingDirectory_ / std::string(name);
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(workingDirectory_, ec)) {
    if (entry.is_regular_file(ec) && sameNameIgnoringCase(entry.path().filename().string(), name)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> Dos::readFile(std::string_view name) const {
  const auto path = findFile(name);
  if (!path || machine_.faults().readsRefused) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxFileSize) return std::nullopt;
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::filesystem::path> Dos::pathForWriting(std::string_view name) const {
  if (!isPlainFileName(name)) return std::nullopt;
  if (auto existing = findFile(name)) return existing;
  return workingDirectory_ / std::string(name);
}

bool Dos::nameTaken(std::string_view name) const {
  std::error_code ec;
  return findFile(name) || std::filesystem::exists(workingDirectory_ / std::string(name), ec);
}

bool Dos::rewriteInPlace(const std::filesystem::path& path, std::span<const uint8_t> bytes) const {
  // The file itself, never what a link in its place points to: it is made
  // writable through a descriptor of its own, then opened again for writing,
  // and must still be the same file.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat found {};
  if (!file.open() || ::fstat(file.get(), &found) != 0 || !S_ISREG(found.st_mode)) return false;
  if ((found.st_mode & S_IWUSR) == 0 && ::fchmod(file.get(), found.st_mode | S_IWUSR) != 0)
    return false;
  // Not cut first: a record of the same size overwrites the old one.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  return fd.open() && ::fstat(fd.get(), &opened) == 0 && sameFile(found, opened) &&
         WriteInto(fd.get(), bytes, machine_.faults(), machine_.settings().durableWrites) &&
         fd.close();
}

bool Dos::writeFile(std::string_view name, std::span<const uint8_t> bytes) {
  return reported(Observation::Kind::FileWritten, name, writeWhole(name, bytes));
}

bool Dos::writeWhole(std::string_view name, std::span<const uint8_t> bytes) {
  if (machine_.faults().writesRefused) return false;
  const auto path = pathForWriting(name);
  if (!path || isLink(*path)) return false;
  switch (WriteWholeFile(*path, bytes, machine_.faults(), machine_.settings().durableWrites)) {
    case WholeWrite::Written:
      return true;
    case WholeWrite::Failed:
      return false;
    case WholeWrite::NoFreshFile:
      return rewriteInPlace(*path, bytes);
  }
  return false;
}

bool Dos::emptyFile(std::string_view name) {
  return reported(Observation::Kind::FileEmptied, name, truncate(name));
}

bool Dos::truncate(std::string_view name) {
  if (machine_.faults().writesRefused) return false;
  const auto path = pathForWriting(name);
  if (!path || isLink(*path)) return false;
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(*path, ec);
  if (exists ? isReadOnly(*path) : machine_.faults().folderReadOnly) return false;
  Descriptor fd(::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  return fd.open() && fd.close();
}

bool Dos::deleteFile(std::string_view name) {
  if (machine_.faults().writesRefused || machine_.faults().folderReadOnly) return false;
  const auto path = findFile(name);
  std::error_code ec;
  return reported(Observation::Kind::FileDeleted, name, path && std::filesystem::remove(*path, ec));
}

bool Dos::reported(Observation::Kind kind, std::string_view name, bool done) {
  if (done && machine_.observed()) machine_.report({.kind = kind, .text = std::string(name)});
  return done;
}

std::optional<std::string> Dos::renameAside(std::string_view name, std::string_view suffix) {
  const auto path = findFile(name);
  if (!path || machine_.faults().writesRefused || machine_.faults().folderReadOnly) {
    return std::nullopt;
  }
  const std::string stem = std::string(name) + std::string(suffix);
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? stem : stem + std::to_string(n);
    if (!isPlainFileName(candidate)) return std::nullopt;
    if (nameTaken(candidate)) continue;
    std::error_code ec;
    std::filesystem::rename(*path, workingDirectory_ / candidate, ec);
    if (ec) return std::nullopt;
    return candidate;
  }
}

std::optional<int> Dos::execute(const std::filesystem::path& program,
                                const std::vector<std::string>& args) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, workingDirectory_.c_str());
  pid_t pid = 0;
  const int started =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return std::nullopt;
}

DosDate Dos::today() const {
  // The PC's clock kept local time.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday), static_cast<uint8_t>(local.tm_wday)};
}

}  // namespace platform
