#include "game/frontend/player_files.h"

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace game {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileHeader = "file";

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

ReplayFolder::ReplayFolder(const fs::path& gameDirectory,
                           const platform::MachineTape::Header& header) {
  std::string pattern = (fs::temp_directory_path() / "zorvant-replay-XXXXXX").string();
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
