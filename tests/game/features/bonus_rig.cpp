#include "tests/game/features/bonus_rig.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "game/sound/muzix.h"
#include "platform/machine/keyboard.h"
#include "tests/game/toolkit/picture_rig.h"

namespace game::test {

namespace {

constexpr int kFrameWidth = 40, kFrameHeight = 31;
constexpr int kKeyFrames = 2, kCardFrames = 9;

// Column 0 is never shown; column c shows frame (c - 1) / 40.
int FrameOfColumn(int x) {
  return x == 0 ? -1 : (x - 1) / kFrameWidth;
}

}  // namespace

bool WriteBonusPictures(const std::filesystem::path& directory) {
  WritePicture(directory / "BG2.ZIM", kKeyFrames * kFrameWidth + 1, kFrameHeight, [](int x, int) {
    const int frame = FrameOfColumn(x);
    return frame == 0 ? KeyLitColour : frame == 1 ? KeyRestColour : uint8_t{0};
  });
  WritePicture(directory / "BG3.ZIM", kCardFrames * kFrameWidth + 1, kFrameHeight, [](int x, int) {
    const int frame = FrameOfColumn(x);
    return frame < 0 ? uint8_t{0} : CardColour(frame);
  });
  WritePicture(directory / "ZMC.ZIM", CelebrationWidth, CelebrationHeight,
               [](int, int) { return CelebrationColour; });
  return WriteRobotFixture(directory);
}

std::vector<int> NotesHeard(const platform::HeadlessMachine& machine) {
  constexpr uint64_t kShortest = 1000;
  const auto& log = machine.toneLog();
  std::vector<int> notes;
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i + 1].atMicros - log[i].atMicros < kShortest) continue;
    const auto note = std::ranges::find(NoteTable, log[i].hertz);
    if (log[i].hertz > 1 && note != NoteTable.end()) {
      notes.push_back(static_cast<int>(std::distance(NoteTable.begin(), note)));
    }
  }
  return notes;
}

int TimesPlayed(const std::vector<int>& notes, const std::vector<int>& part) {
  int times = 0;
  for (auto from = notes.begin();;) {
    const auto found = std::search(from, notes.end(), part.begin(), part.end());
    if (found == notes.end()) return times;
    ++times;
    from = found + static_cast<std::ptrdiff_t>(part.size());
  }
}

namespace {

// Looks once, and unless satisfied asks to look again `every` later.
struct Watcher {
  PanelRig& rig;
  std::function<bool()> look;
  uint64_t every;
  void operator()() const {
    if (!look()) rig.at(rig.now() + every, *this);
  }
};

}  // namespace

void WatchUntil(PanelRig& rig, uint64_t from, std::function<bool()> look, uint64_t every) {
  rig.at(from, Watcher{rig, std::move(look), every});
}

std::string CursorPath(int from, int to) {
  std::string keys;
  const int dx = (to - 1) % 4 - (from - 1) % 4, dy = (to - 1) / 4 - (from - 1) / 4;
  keys.append(static_cast<size_t>(std::abs(dx)), dx < 0 ? '4' : '6');
  keys.append(static_cast<size_t>(std::abs(dy)), dy < 0 ? '8' : '2');
  return keys + " ";
}

std::filesystem::path BonusPictures(const std::filesystem::path& gameDirectory,
                                    const std::filesystem::path& spare) {
  const bool complete =
      !gameDirectory.empty() &&
      std::ranges::all_of(
          std::initializer_list<const char*>{"BG2.ZIM", "BG3.ZIM", "ZMC.ZIM", "ROBOT.ZIM"},
          [&](const char* name) { return std::filesystem::exists(gameDirectory / name); });
  if (complete) return gameDirectory;
  std::filesystem::create_directories(spare);
  return WriteBonusPictures(spare) ? spare : std::filesystem::path{};
}

uint64_t PressKeys(platform::HeadlessMachine& machine, uint64_t from, std::string_view keys,
                   uint64_t gap) {
  struct Named {
    char name;
    platform::PcKey key;
  };
  constexpr Named kNamed[] = {
      {'^', {0x48, true}}, {'v', {0x50, true}},     {'<', {0x4B, true}},
      {'>', {0x4D, true}}, {'\x1b', {0x01, false}}, {'\r', {0x1C, false}},
  };
  uint64_t at = from;
  for (const char c : keys) {
    const auto named = std::ranges::find(kNamed, c, &Named::name);
    if (named != std::end(kNamed)) {
      machine.pressKey(at, named->key);
    } else if (const auto chord = platform::usKeyFor(c)) {
      machine.pressKey(at, chord->key, chord->mods);
    }
    at += gap;
  }
  return at;
}

}  // namespace game::test
