#include "game/frontend/command_line.h"

#include <algorithm>
#include <iterator>

#include "platform/port/port_settings.h"

namespace game {

namespace {

using platform::ProgramAnswer;

constexpr std::string_view kProgram = "ZORVANT_II";

// The options of recorded games: each names a file.
struct FileOption {
  std::string_view option;
  std::optional<std::filesystem::path> GameOptions::*file;
  std::string_view help;
};
constexpr FileOption kFileOptions[] = {
    {"--record", &GameOptions::record, "write every input and clock read of this run to FILE"},
    {"--replay", &GameOptions::replay, "play FILE back exactly, in place of the player"},
    {"--dump-state", &GameOptions::dumpState, "write the game's state to FILE at the end"},
};
constexpr std::string_view kHeadless = "--headless";

ProgramAnswer failure(const std::string& message) {
  return {1, std::string(kProgram) + ": " + message + " (" + std::string(kProgram) +
                 " --help lists the options)\n"};
}

// An option and its description: the description in its column, or on a
// line of its own when the option reaches into it.
std::string column(std::string left, std::string_view right) {
  constexpr size_t kWidth = 28, kGap = 2;
  if (left.size() + kGap > kWidth) {
    left += "\n  " + std::string(kWidth, ' ');
  } else {
    left.resize(kWidth, ' ');
  }
  return "  " + left + std::string(right) + "\n";
}

}  // namespace

std::string GameHelp(const std::filesystem::path& settingsFile) {
  std::string help =
      "Usage: ZORVANT_II [OPTION]... WORD...\n"
      "Zorvant II, the falling-block puzzle game. The launcher zorvant starts it in\n"
      "the player's game folder with the word it needs.\n\n"
      "The game's own command line: at least one word, and any of these switches:\n" +
      column("/S", "speaker effects off, the menu's tune stopped") +
      column("/T", "the title program is not shown") + column("/V", "the 640x480 VGA mode") +
      "\nThe port's settings, for this run (the file " + settingsFile.string() +
      "\nkeeps them for every run):\n";
  for (const auto& o : platform::SettingOptions()) {
    help += column(o.option + (o.fixedValue ? "" : " " + o.values), o.help);
  }
  help += "\nRecorded games:\n";
  for (const auto& o : kFileOptions) help += column(std::string(o.option) + " FILE", o.help);
  help += column(std::string(kHeadless), "replay without a window, as fast as it can");
  help += "\n" + column("--help", "show this and end") +
          column("--version", "show the version and end");
  return help;
}

std::variant<GameOptions, ProgramAnswer> ParseGameCommandLine(
    std::span<const std::string> args, const std::filesystem::path& settingsFile) {
  GameOptions options;
  bool longOptions = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!longOptions || !arg.starts_with("--")) {
      options.dosArguments.push_back(arg);
      continue;
    }
    if (arg == "--") {
      longOptions = false;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = arg.substr(equals + 1);
    // The option's value: after "=", or the next word.
    const auto value = [&]() -> std::optional<std::string> {
      if (attached) return attached;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    if (name == "--help") return ProgramAnswer{0, GameHelp(settingsFile)};
    if (name == "--version") return ProgramAnswer{0, platform::VersionText(kProgram)};
    if (name == kHeadless && !attached) {
      options.headless = true;
      continue;
    }
    if (const auto* o = std::ranges::find(kFileOptions, name, &FileOption::option);
        o != std::end(kFileOptions)) {
      const auto file = value();
      if (!file || file->empty()) return failure(name + " needs a file");
      options.*(o->file) = *file;
      continue;
    }
    if (const auto* setting = platform::FindSettingOption(name)) {
      if (setting->fixedValue && attached) return failure(name + " takes no value");
      const auto given = setting->fixedValue ? setting->fixedValue : value();
      if (!given) return failure(name + " needs a value (" + setting->values + ")");
      platform::PortSettings check;
      if (auto problem = platform::ApplySetting(check, setting->key, *given)) {
        return failure(name + ": " + problem->substr(problem->find(": ") + 2));
      }
      options.settings.emplace_back(setting->key, *given);
      continue;
    }
    return failure("unknown option " + name);
  }
  if (options.headless && !options.replay)
    return failure("--headless only replays: give --replay FILE");
  if (options.record && options.replay) return failure("--record and --replay cannot go together");
  return options;
}

}  // namespace game
