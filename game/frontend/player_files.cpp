#include "game/frontend/player_files.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace game {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileHeader = "file";
constexpr std::string_view kReplayFolderPrefix = "zorvant-replay-";

// The process a replay folder's name gives, zorvant-replay-PID-XXXXXX.
std::optional<pid_t> replayProcess(std::string_view name) {
  if (!name.starts_with(kReplayFolderPrefix)) return std::nullopt;
  name.remove_prefix(kReplayFolderPrefix.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  const std::string_view rest(end, static_cast<size_t>(name.data() + name.size() - end));
  if (error != std::errc{} || pid <= 0 || rest.size() != 7 || rest[0] != '-') return std::nullopt;
  return pid;
}

std::string upper(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string unhex(std::string_view digits) {
  if (digits.size() % 2)
    throw platform::TapeUnreadable("a file's bytes are not pairs of hex digits");
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    uint8_t b = 0;
    const auto [end, error] = std::from_chars(digits.data() + i, digits.data() + i + 2, b, 16);
    if (error != std::errc{} || end != digits.data() + i + 2) {
      throw platform::TapeUnreadable("a file's bytes are not hex digits");
    }
    out += static_cast<char>(b);
  }
  return out;
}

}  // namespace

bool IsPlayerFile(std::string_view name) {
  const std::string n = upper(name);
  if (n == "UINFO.DAT" || n == "SCORE.HSC") return true;
  if (n.ends_with(".SAV")) return true;
  return n.size() == 6 && n.starts_with("SG.HS");
}

void AddPlayerFiles(const fs::path& directory, platform::MachineTape::Header& header) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (entry.is_regular_file() && IsPlayerFile(entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  std::ranges::sort(files);
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    header.emplace_back(kFileHeader, file.filename().string() + " " + hex(bytes.str()));
  }
}

void RemoveStaleReplayFolders(const fs::path& under) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(under, error)) {
    const auto pid = replayProcess(entry.path().filename().string());
    struct stat info {};
    if (!pid || ::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
      continue;
    }
    if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;  // running, or another user's
    fs::remove_all(entry.path(), error);                   // the links, not what they point to
  }
}

ReplayFolder::ReplayFolder(const fs::path& gameDirectory,
                           const platform::MachineTape::Header& header, const fs::path& under) {
  RemoveStaleReplayFolders(under);
  std::string pattern =
      (under / (std::string(kReplayFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
  if (!::mkdtemp(pattern.data())) {
    throw fs::filesystem_error("cannot make a folder for the replay", pattern,
                               std::error_code(errno, std::generic_category()));
  }
  path_ = pattern;
  try {
    for (const auto& entry : fs::directory_iterator(gameDirectory)) {
      const fs::path name = entry.path().filename();
      if (IsPlayerFile(name.string())) continue;
      fs::create_symlink(fs::absolute(entry.path()), path_ / name);
    }
    for (const auto& [field, value] : header) {
      if (field != kFileHeader) continue;
      const size_t space = value.find(' ');
      const std::string name = value.substr(0, space);
      if (space == std::string::npos || !IsPlayerFile(name) ||
          name.find('/') != std::string::npos) {
        throw platform::TapeUnreadable("\"" + name + "\" is not a player's file");
      }
      std::ofstream(path_ / name, std::ios::binary)
          << unhex(std::string_view(value).substr(space + 1));
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw;
  }
}

ReplayFolder::~ReplayFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);  // the links, not what they point to
}

}  // namespace game
