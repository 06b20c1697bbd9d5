#include "platform/dos/dos.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <system_error>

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
  if (!path) return std::nullopt;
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

bool Dos::writeFile(std::string_view name, std::span<const uint8_t> bytes) {
  if (machine_.faults().writesRefused) return false;
  const auto path = pathForWriting(name);
  if (!path) return false;
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool Dos::deleteFile(std::string_view name) {
  if (machine_.faults().writesRefused) return false;
  const auto path = findFile(name);
  std::error_code ec;
  return path && std::filesystem::remove(*path, ec);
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
