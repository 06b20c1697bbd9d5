#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/host/window_place.h"
#include "platform/machine/machine.h"
#include "platform/music/opl_emulator.h"

namespace platform {

// What Print Screen saves.
enum class Screenshots : uint8_t {
  // The picture as the player sees it, corrected to 4:3 (640x350 becomes
  // 640x480), and beside it the game's own pixels.
  Both,
  Corrected,
  Raw,
};

// Frames of each buffer the audio device asks for, unless set otherwise. 960
// (20 ms): each buffer wakes the audio thread, and its cost is the whole cost
// of an open device while all is silent. A whole number of milliseconds, so
// that drivers which pace themselves by millisecond sleeps (SDL's dummy and
// disk drivers) keep the sample rate.
inline constexpr int kDefaultAudioBufferFrames = 960;

// The port's own settings: how the window, the sound and the pads behave.
// No rule of the game is set here.
struct PortSettings {
  std::optional<bool> fullscreen;  // none: as the game was when it last ended
  int scale = 0;                   // the window as a multiple of 640x480; 0: its size last time
  Filter filter = Filter::Nearest;
  bool aspect4x3 = true;
  int musicVolume = 100;                        // percent
  int speakerVolume = 100;                      // percent
  int audioBuffer = kDefaultAudioBufferFrames;  // sample frames
  bool gamepad = true;
  Renderer renderer = Renderer::Auto;
  OplEmulator opl = kDefaultOplEmulator;
  bool pauseOnFocusLoss = true;
  Screenshots screenshots = Screenshots::Both;
  bool title = true;  // off: the game starts as with /T
  bool operator==(const PortSettings&) const = default;
};

// A line of a settings file that was skipped, and why.
struct SettingsProblem {
  int line;
  std::string message;
};

// `key = value` lines; "#" starts a comment, blank lines are nothing.
struct KeyValueLine {
  int line;
  std::string key;
  std::string value;
};
std::vector<KeyValueLine> ParseKeyValues(std::string_view text,
                                         std::vector<SettingsProblem>& problems);

// Sets `key` from `value`; the reason when the key or the value is not one.
std::optional<std::string> ApplySetting(PortSettings& settings, std::string_view key,
                                        std::string_view value);
// Reads settings over `settings`; bad lines are skipped and reported.
std::vector<SettingsProblem> ReadSettings(std::string_view text, PortSettings& settings);
// The settings file with its defaults and a comment on each key.
std::string DefaultSettingsText();

// A setting as a command-line option: "--" and its key with a value
// ("--scale 3", "--music-volume 50": a key's "_" is written "-"), or one of
// the flags that fix a value ("--fullscreen", "--window").
struct SettingOption {
  std::string option;
  std::string key;
  std::optional<std::string> fixedValue;  // none: the option takes a value
  std::string help;
  std::string values;  // what the value may be, for the help
};
const std::vector<SettingOption>& SettingOptions();
const SettingOption* FindSettingOption(std::string_view option);

// Where the port keeps its files: the settings in $XDG_CONFIG_HOME/zorvant
// (~/.config/zorvant), what it remembers between runs in
// $XDG_STATE_HOME/zorvant (~/.local/state/zorvant). Relative XDG paths
// count as unset, as the XDG rules say.
struct PortPaths {
  std::filesystem::path settings;
  std::filesystem::path windowPlace;
};
PortPaths PortPathsFrom(const char* xdgConfigHome, const char* xdgStateHome, const char* home);
PortPaths PortPathsOfEnvironment();

// Reads the settings file; when there is none, writes one with the defaults
// (when `writeDefaults`) and takes them. Problems are the file's bad lines,
// or that it could not be written.
struct LoadedSettings {
  PortSettings settings;
  std::vector<SettingsProblem> problems;
  bool written = false;
};
LoadedSettings LoadSettings(const std::filesystem::path& file, bool writeDefaults);

// What the window was when the game last ended: where it was as an ordinary
// window, and whether it was in full screen.
struct WindowMemory {
  std::optional<WindowPlace> place;
  bool fullscreen = false;
  bool operator==(const WindowMemory&) const = default;
};
// The window of the last run, as it was kept (nothing where nothing was);
// and keeping it.
WindowMemory LoadWindowMemory(const std::filesystem::path& file);
bool SaveWindowMemory(const std::filesystem::path& file, const WindowMemory& memory);

// The port's settings for a run of `program`: the settings file's (when
// there is none, written with its defaults first if `writeDefaults`), with
// `overrides` (the command line's settings, key and value) over them. Each
// problem of the file is told on `complaints` in a line of its own, which
// names the program, the file and the line.
PortSettings LoadPortSettings(std::string_view program, const std::filesystem::path& file,
                              bool writeDefaults,
                              std::span<const std::pair<std::string, std::string>> overrides,
                              std::ostream& complaints);

// The machine's settings these settings give.
void ApplyTo(const PortSettings& port, MachineSettings& machine);

}  // namespace platform
