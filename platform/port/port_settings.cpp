#include "platform/port/port_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/dos/whole_file.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxScale = 8;
constexpr int kMinAudioBuffer = 256, kMaxAudioBuffer = 8192;

std::string_view trim(std::string_view s) {
  const size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = s.find_last_not_of(" \t\r");
  return s.substr(start, end - start + 1);
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<int> integer(std::string_view s) {
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

using Result = std::optional<std::string>;

Result onOff(bool& field, std::string_view value) {
  const std::string v = lower(value);
  if (v == "on" || v == "yes" || v == "true" || v == "1") {
    field = true;
  } else if (v == "off" || v == "no" || v == "false" || v == "0") {
    field = false;
  } else {
    return "\"" + std::string(value) + "\" is not on or off";
  }
  return std::nullopt;
}

Result number(int& field, std::string_view value, int min, int max) {
  const auto n = integer(value);
  if (!n || *n < min || *n > max) {
    return "\"" + std::string(value) + "\" is not a number from " + std::to_string(min) + " to " +
           std::to_string(max);
  }
  field = *n;
  return std::nullopt;
}

std::string onOffText(bool on) {
  return on ? "on" : "off";
}

// A setting that is one of a few names.
template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};
constexpr Named<Filter> kFilterNames[] = {{"nearest", Filter::Nearest}, {"smooth", Filter::Smooth}};
constexpr Named<Renderer> kRendererNames[] = {
    {"auto", Renderer::Auto}, {"gpu", Renderer::Gpu}, {"software", Renderer::Software}};
constexpr Named<OplEmulator> kOplNames[] = {{"woody", OplEmulator::Woody},
                                            {"nuked", OplEmulator::Nuked}};
constexpr Named<Screenshots> kScreenshotNames[] = {
    {"both", Screenshots::Both}, {"4:3", Screenshots::Corrected}, {"raw", Screenshots::Raw}};

// "a, b or c"
template <typename Value, size_t N>
std::string listed(const Named<Value> (&names)[N]) {
  std::string list(names[0].name);
  for (size_t i = 1; i < N; ++i) list += (i + 1 == N ? " or " : ", ") + std::string(names[i].name);
  return list;
}

template <typename Value, size_t N>
Result choice(Value& field, std::string_view value, const Named<Value> (&names)[N]) {
  const auto found = std::ranges::find(names, lower(value), &Named<Value>::name);
  if (found == std::end(names)) return "\"" + std::string(value) + "\" is not " + listed(names);
  field = found->value;
  return std::nullopt;
}

template <typename Value, size_t N>
std::string nameOf(Value value, const Named<Value> (&names)[N]) {
  return std::string(std::ranges::find(names, value, &Named<Value>::value)->name);
}

// One key of the file: how it reads and writes its value, and what it is.
struct Key {
  std::string_view name;
  std::string_view values;   // for the option's help
  std::string_view summary;  // for the option's help
  std::string_view comment;
  std::function<Result(PortSettings&, std::string_view)> read;
  std::function<std::string(const PortSettings&)> write;
};

const std::vector<Key>& keys() {
  static const std::vector<Key> table = {
      {"fullscreen", "on|off|auto", "start in full screen, in a window, or as last time",
       "Start in full screen: on, off, or auto: as the game was when it last ended.\n"
       "# Alt+Enter switches while playing.",
       [](PortSettings& s, std::string_view v) -> Result {
         if (lower(v) == "auto") {
           s.fullscreen.reset();
           return std::nullopt;
         }
         bool on = false;
         Result r = onOff(on, v);
         if (r)
           *r = "\"" + std::string(v) + "\" is not on, off or auto";
         else
           s.fullscreen = on;
         return r;
       },
       [](const PortSettings& s) {
         return s.fullscreen ? onOffText(*s.fullscreen) : std::string("auto");
       }},
      {"scale", "N|auto", "the window's size as a multiple of 640x480",
       "The window's size as a multiple of 640x480, 1 to 8, or auto: the size it had last\n"
       "# time (at first the largest that fits the desktop).",
       [](PortSettings& s, std::string_view v) -> Result {
         if (lower(v) == "auto") {
           s.scale = 0;
           return std::nullopt;
         }
         Result r = number(s.scale, v, 1, kMaxScale);
         if (r) *r = "\"" + std::string(v) + "\" is not auto or a number from 1 to 8";
         return r;
       },
       [](const PortSettings& s) { return s.scale ? std::to_string(s.scale) : "auto"; }},
      {"filter", "nearest|smooth", "crisp or soft pixels",
       "How the pixels are enlarged: nearest (crisp, every pixel the same size) or smooth\n"
       "# (soft, as on a monitor of the time).",
       [](PortSettings& s, std::string_view v) { return choice(s.filter, v, kFilterNames); },
       [](const PortSettings& s) { return nameOf(s.filter, kFilterNames); }},
      {"aspect", "on|off", "a 4:3 picture, or square pixels",
       "A 4:3 picture, the shape of the monitors of the time: on, or off for square pixels.",
       [](PortSettings& s, std::string_view v) { return onOff(s.aspect4x3, v); },
       [](const PortSettings& s) { return onOffText(s.aspect4x3); }},
      {"music_volume", "0-100", "the music's volume", "The music's volume, 0 to 100.",
       [](PortSettings& s, std::string_view v) { return number(s.musicVolume, v, 0, 100); },
       [](const PortSettings& s) { return std::to_string(s.musicVolume); }},
      {"speaker_volume", "0-100", "the PC speaker's volume", "The PC speaker's volume, 0 to 100.",
       [](PortSettings& s, std::string_view v) { return number(s.speakerVolume, v, 0, 100); },
       [](const PortSettings& s) { return std::to_string(s.speakerVolume); }},
      {"audio_buffer", "FRAMES", "the sound card's buffer",
       "The sound card's buffer in sample frames (48000 a second), 256 to 8192: larger\n"
       "# when the sound stutters, smaller for sound closer to the picture.",
       [](PortSettings& s, std::string_view v) {
         return number(s.audioBuffer, v, kMinAudioBuffer, kMaxAudioBuffer);
       },
       [](const PortSettings& s) { return std::to_string(s.audioBuffer); }},
      {"gamepad", "on|off", "game pads", "Game pads: on or off.",
       [](PortSettings& s, std::string_view v) { return onOff(s.gamepad, v); },
       [](const PortSettings& s) { return onOffText(s.gamepad); }},
      {"renderer", "auto|gpu|software", "what draws the picture",
       "What draws the picture: gpu, software (SDL's own drawing), or auto: the gpu where\n"
       "# the machine has a graphics device, software elsewhere.",
       [](PortSettings& s, std::string_view v) { return choice(s.renderer, v, kRendererNames); },
       [](const PortSettings& s) { return nameOf(s.renderer, kRendererNames); }},
      {"opl", "woody|nuked", "the FM chip's emulation for the music",
       "The FM chip's emulation for the music: woody (DOSBox's, light on the CPU) or nuked\n"
       "# (exact to the real chip, about three times the CPU).",
       [](PortSettings& s, std::string_view v) { return choice(s.opl, v, kOplNames); },
       [](const PortSettings& s) { return nameOf(s.opl, kOplNames); }},
      {"pause_on_focus_loss", "on|off", "pause when the window loses the focus",
       "Pause the game when its window loses the focus or is minimised while a piece\n"
       "# falls, as the pause key does: on or off.",
       [](PortSettings& s, std::string_view v) { return onOff(s.pauseOnFocusLoss, v); },
       [](const PortSettings& s) { return onOffText(s.pauseOnFocusLoss); }},
      {"screenshot", "both|4:3|raw", "what Print Screen saves",
       "What Print Screen saves: 4:3 (the picture as you see it, 640x350 made 640x480),\n"
       "# raw (the game's own pixels) or both.",
       [](PortSettings& s, std::string_view v) {
         return choice(s.screenshots, v, kScreenshotNames);
       },
       [](const PortSettings& s) { return nameOf(s.screenshots, kScreenshotNames); }},
      {"title", "on|off", "the title program before the menu",
       "The title program before the menu: on, or off to start at the menu, as /T does.",
       [](PortSettings& s, std::string_view v) { return onOff(s.title, v); },
       [](const PortSettings& s) { return onOffText(s.title); }},
  };
  return table;
}

const Key* findKey(std::string_view name) {
  const std::string wanted = lower(name);
  const auto& table = keys();
  const auto found = std::ranges::find(table, wanted, &Key::name);
  return found == table.end() ? nullptr : &*found;
}

std::string optionOf(std::string_view key) {
  std::string option = "--" + std::string(key);
  std::ranges::replace(option, '_', '-');
  return option;
}

bool writeFile(const fs::path& file, std::string_view text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // Whole or not at all: a file cut short by a full disk would lose settings.
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return WriteWholeFile(file, bytes) == WholeWrite::Written;
}

std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path xdgDirectory(const char* xdg, const char* home, const char* fallback) {
  if (xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "zorvant";
  return fs::path(home ? home : ".") / fallback / "zorvant";
}

// The window's memory file: where SDL opens the window, the picture area's
// size, the frame around it, and whether the game was in full screen.
constexpr std::string_view kPlaceKeys[] = {"x", "y", "width", "height"};
constexpr std::string_view kFrameKeys[] = {"frame_left", "frame_top", "frame_right",
                                           "frame_bottom"};
constexpr std::string_view kFullscreenKey = "fullscreen";

}  // namespace

std::vector<KeyValueLine> ParseKeyValues(std::string_view text,
                                         std::vector<SettingsProblem>& problems) {
  std::vector<KeyValueLine> lines;
  int number = 0;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problems.push_back({number, "\"" + std::string(line) + "\" is not key = value"});
      continue;
    }
    lines.push_back({number, std::string(trim(line.substr(0, equals))),
                     std::string(trim(line.substr(equals + 1)))});
  }
  return lines;
}

std::optional<std::string> ApplySetting(PortSettings& settings, std::string_view key,
                                        std::string_view value) {
  const Key* k = findKey(key);
  if (!k) return "there is no setting \"" + std::string(key) + "\"";
  if (auto problem = k->read(settings, value)) return std::string(k->name) + ": " + *problem;
  return std::nullopt;
}

std::vector<SettingsProblem> ReadSettings(std::string_view text, PortSettings& settings) {
  std::vector<SettingsProblem> problems;
  for (const KeyValueLine& line : ParseKeyValues(text, problems)) {
    if (auto problem = ApplySetting(settings, line.key, line.value)) {
      problems.push_back({line.line, *problem});
    }
  }
  std::ranges::sort(problems, {}, &SettingsProblem::line);
  return problems;
}

std::string DefaultSettingsText() {
  const PortSettings defaults;
  std::string text =
      "# Zorvant II: the settings of the port (the window, the sound, the pads).\n"
      "# Each line is key = value; a line starting with # is a comment. Options on\n"
      "# the command line override these for one run (see ZORVANT_II --help).\n";
  for (const Key& key : keys()) {
    text += "\n# " + std::string(key.comment) + "\n";
    text += std::string(key.name) + " = " + key.write(defaults) + "\n";
  }
  return text;
}

const std::vector<SettingOption>& SettingOptions() {
  static const std::vector<SettingOption> options = [] {
    std::vector<SettingOption> out = {
        {"--fullscreen", "fullscreen", "on", "start in full screen", ""},
        {"--window", "fullscreen", "off", "start in a window", ""},
    };
    for (const Key& key : keys()) {
      // The flags stand for the key of the same name.
      if (std::ranges::find(out, optionOf(key.name), &SettingOption::option) != out.end()) continue;
      out.push_back({optionOf(key.name), std::string(key.name), std::nullopt,
                     std::string(key.summary), std::string(key.values)});
    }
    return out;
  }();
  return options;
}

const SettingOption* FindSettingOption(std::string_view option) {
  const auto& options = SettingOptions();
  const auto found = std::ranges::find(options, option, &SettingOption::option);
  return found == options.end() ? nullptr : &*found;
}

PortPaths PortPathsFrom(const char* xdgConfigHome, const char* xdgStateHome, const char* home) {
  return {xdgDirectory(xdgConfigHome, home, ".config") / "zorvant.conf",
          xdgDirectory(xdgStateHome, home, ".local/state") / "window.conf"};
}

PortPaths PortPathsOfEnvironment() {
  return PortPathsFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_STATE_HOME"),
                       std::getenv("HOME"));
}

LoadedSettings LoadSettings(const fs::path& file, bool writeDefaults) {
  LoadedSettings loaded;
  if (const auto text = readFile(file)) {
    loaded.problems = ReadSettings(*text, loaded.settings);
  } else if (writeDefaults) {
    loaded.written = writeFile(file, DefaultSettingsText());
    if (!loaded.written) loaded.problems.push_back({0, "the file could not be written"});
  }
  return loaded;
}

WindowMemory LoadWindowMemory(const fs::path& file) {
  WindowMemory memory;
  const auto text = readFile(file);
  if (!text) return memory;
  std::vector<SettingsProblem> problems;
  std::optional<int> place[std::size(kPlaceKeys)];
  int frame[std::size(kFrameKeys)] = {};
  for (const KeyValueLine& line : ParseKeyValues(*text, problems)) {
    if (const auto* key = std::ranges::find(kPlaceKeys, line.key); key != std::end(kPlaceKeys)) {
      place[key - std::begin(kPlaceKeys)] = integer(line.value);
    } else if (const auto* side = std::ranges::find(kFrameKeys, line.key);
               side != std::end(kFrameKeys)) {
      frame[side - std::begin(kFrameKeys)] = integer(line.value).value_or(0);
    } else if (line.key == kFullscreenKey) {
      onOff(memory.fullscreen, line.value);
    }
  }
  if (std::ranges::all_of(place, [](const auto& v) { return v.has_value(); })) {
    memory.place = WindowPlace{
        *place[0], *place[1], *place[2], *place[3], {frame[0], frame[1], frame[2], frame[3]}};
  }
  return memory;
}

bool SaveWindowMemory(const fs::path& file, const WindowMemory& memory) {
  std::string text = "# The game's window when the game last ended.\n";
  text += std::string(kFullscreenKey) + " = " + onOffText(memory.fullscreen) + "\n";
  if (const auto& p = memory.place) {
    const int place[] = {p->x, p->y, p->w, p->h};
    const int frame[] = {p->frame.left, p->frame.top, p->frame.right, p->frame.bottom};
    for (size_t i = 0; i < std::size(kPlaceKeys); ++i) {
      text += std::string(kPlaceKeys[i]) + " = " + std::to_string(place[i]) + "\n";
    }
    for (size_t i = 0; i < std::size(kFrameKeys); ++i) {
      text += std::string(kFrameKeys[i]) + " = " + std::to_string(frame[i]) + "\n";
    }
  }
  return writeFile(file, text);
}

void ApplyTo(const PortSettings& port, MachineSettings& machine) {
  machine.pauseOnFocusLoss = port.pauseOnFocusLoss;
  machine.musicVolume = static_cast<float>(port.musicVolume) / 100.0f;
  machine.oplEmulator = port.opl;
  // 100 % is the machine's own balance of the speaker's square wave against the music.
  machine.speakerVolume =
      MachineSettings{}.speakerVolume * static_cast<float>(port.speakerVolume) / 100.0f;
}

PortSettings LoadPortSettings(std::string_view program, const fs::path& file, bool writeDefaults,
                              std::span<const std::pair<std::string, std::string>> overrides,
                              std::ostream& complaints) {
  LoadedSettings loaded = LoadSettings(file, writeDefaults);
  for (const auto& problem : loaded.problems) {
    complaints << program << ": " << file.string();
    if (problem.line) complaints << ':' << problem.line;
    complaints << ": " << problem.message << (problem.line ? "; the line is skipped" : "") << '\n';
  }
  for (const auto& [key, value] : overrides) ApplySetting(loaded.settings, key, value);
  return loaded.settings;
}

}  // namespace platform
