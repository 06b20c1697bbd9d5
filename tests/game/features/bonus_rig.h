#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "tests/game/play/panel_rig.h"

namespace game::test {

// Stand-ins for the strips of the bonus games, 40 x 31 frames side by side
// where frame F is shown from column 40F + 1: every shown column of a frame
// has the frame's colour.
inline constexpr uint8_t KeyLitColour = 14;  // BG2.ZIM frame 0
inline constexpr uint8_t KeyRestColour = 1;  // BG2.ZIM frame 1
constexpr uint8_t CardColour(int frame) {    // BG3.ZIM: cover 1, pictures 2..9
  return static_cast<uint8_t>(frame + 1);
}
// And for the end screen, ZMC.ZIM: a plain picture of this size and colour.
inline constexpr int CelebrationWidth = 100, CelebrationHeight = 60;
inline constexpr uint8_t CelebrationColour = 13;
bool WriteBonusPictures(const std::filesystem::path& directory);

// The note numbers of the speaker's tones, in order, that are notes of the
// note table and sounded at least a millisecond: the tunes, without the
// sweeps and hisses around them.
std::vector<int> NotesHeard(const platform::HeadlessMachine& machine);
// Whether `part` occurs in `notes` as a run, and how often.
int TimesPlayed(const std::vector<int>& notes, const std::vector<int>& part);

// Calls `look` every `every` microseconds of machine time from `from` on,
// until it returns true.
void WatchUntil(PanelRig& rig, uint64_t from, std::function<bool()> look, uint64_t every = 1000);

// Presses the keys one after another from machine time `from`, `gap` apart;
// returns the time after the last. "^", "v", "<" and ">" are the grey arrow
// keys, "\x1b" is Escape, "\r" Enter; other characters as typed on a US
// keyboard.
uint64_t PressKeys(platform::HeadlessMachine& machine, uint64_t from, std::string_view keys,
                   uint64_t gap);

// The keys that take the hidden images game's cursor from one cell to
// another with the digit keys, then pick there with the space bar.
std::string CursorPath(int from, int to);

// Pictures of both bonus games, as PNG files in `directory`: a key lit in the
// sequence, the pictures' preview and a game under way. The pictures come
// from `gameDirectory` when it holds them, else from the stand-ins. False
// when a file was not written.
bool WriteBonusGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory = {});
// A folder with the pictures of the bonus games and the end screen: the game
// directory when it holds them all, else `spare` with the stand-ins written;
// empty when they could not be written.
std::filesystem::path BonusPictures(const std::filesystem::path& gameDirectory,
                                    const std::filesystem::path& spare);

}  // namespace game::test
