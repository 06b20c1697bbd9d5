#include "game/frontend/frontend.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "game/frontend/command_line.h"
#include "game/frontend/player_files.h"
#include "game/frontend/state_dump.h"
#include "game/records/user_scr.h"
#include "platform/machine/headless_machine.h"
#include "platform/port/port_settings.h"
#include "platform/sdl/sdl_machine.h"

namespace game {

namespace {

namespace fs = std::filesystem;
using platform::MachineTape;

constexpr const char* kProgram = "ZORVANT_II";
constexpr std::string_view kArgument = "argument";
constexpr std::string_view kBusyPolls = "busy_poll_threshold";

void complain(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

// What of the machine's settings makes the program's time: a replay runs
// with the recording's.
const std::vector<std::pair<std::string_view, uint32_t platform::MachineSettings::*>>
    kTimedSettings = {
        {"tone_change_micros", &platform::MachineSettings::toneChangeMicros},
        {"empty_poll_micros", &platform::MachineSettings::emptyPollMicros},
};

MachineTape::Header recordingHeader(const platform::MachineSettings& machine,
                                    const std::vector<std::string>& dosArguments,
                                    const fs::path& directory) {
  MachineTape::Header header = {{"program", kProgram}};
  for (const auto& [name, field] : kTimedSettings) {
    header.emplace_back(name, std::to_string(machine.*field));
  }
  header.emplace_back(kBusyPolls, std::to_string(machine.busyPollThreshold));
  for (const std::string& word : dosArguments) header.emplace_back(kArgument, word);
  AddPlayerFiles(directory, header);
  return header;
}

// A number of the recording's header, if it has that line.
std::optional<uint32_t> headerNumber(const MachineTape& tape, std::string_view name) {
  const auto value = tape.headerValue(name);
  if (!value) return std::nullopt;
  uint32_t n = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), n);
  if (error != std::errc{} || end != value->data() + value->size()) {
    throw platform::TapeUnreadable("the recording's " + std::string(name) + " is not a number");
  }
  return n;
}

platform::MachineSettings recordedSettings(const MachineTape& tape,
                                           platform::MachineSettings machine) {
  for (const auto& [name, field] : kTimedSettings) {
    if (const auto value = headerNumber(tape, name)) machine.*field = *value;
  }
  if (const auto value = headerNumber(tape, kBusyPolls)) machine.busyPollThreshold = int(*value);
  return machine;
}

std::vector<std::string> recordedArguments(const MachineTape& tape) {
  std::vector<std::string> words;
  for (const auto& [name, value] : tape.header()) {
    if (name == kArgument) words.push_back(value);
  }
  return words;
}

// Everything a run needs besides the Game, in the order it is built.
struct Run {
  std::optional<std::ifstream> replayFile;
  std::optional<std::ofstream> recordFile;
  std::optional<MachineTape> tape;
  std::unique_ptr<ReplayFolder> replayFolder;
  std::unique_ptr<platform::Machine> machine;
  platform::SdlMachine* window = nullptr;
  fs::path directory;
  std::vector<std::string> dosArguments;
};

// Builds the run; a message when it cannot be.
std::optional<std::string> prepare(const GameOptions& options, const platform::PortPaths& paths,
                                   Run& run) {
  platform::SdlSettings sdl;
  platform::MachineSettings machine;
  const platform::PortSettings port = PortSettingsFor(options, paths.settings, std::cerr);
  const platform::WindowMemory last =
      options.headless ? platform::WindowMemory{} : platform::LoadWindowMemory(paths.windowPlace);
  platform::ApplyTo(port, machine);
  platform::ApplyTo(port, last, sdl);
  run.directory = fs::current_path();
  run.dosArguments = GameWords(options.dosArguments, port);
  if (options.replay) {
    run.replayFile.emplace(*options.replay, std::ios::binary);
    if (!*run.replayFile) return "cannot read " + options.replay->string();
    run.tape = MachineTape::replayFrom(*run.replayFile, options.replay->string());
    machine = recordedSettings(*run.tape, machine);
    machine.durableWrites = false;  // the replay's folder goes when it ends
    run.dosArguments = recordedArguments(*run.tape);
    run.replayFolder = std::make_unique<ReplayFolder>(run.directory, run.tape->header(),
                                                      fs::temp_directory_path());
    run.directory = run.replayFolder->path();
  } else if (options.record) {
    run.recordFile.emplace(*options.record, std::ios::binary | std::ios::trunc);
    if (!*run.recordFile) return "cannot write " + options.record->string();
    run.tape = MachineTape::recordTo(*run.recordFile,
                                     recordingHeader(machine, run.dosArguments, run.directory));
  }
  if (options.headless) {
    run.machine = std::make_unique<platform::HeadlessMachine>(
        machine, platform::HeadlessMachine::Logs::Dropped);
  } else {
    auto window = std::make_unique<platform::SdlMachine>(sdl, machine);
    run.window = window.get();
    run.machine = std::move(window);
  }
  if (run.tape) run.machine->useTape(&*run.tape);
  return std::nullopt;
}

// The tape's last word: a recording notes the end, a replay checks it.
void closeTape(MachineTape& tape, int code) {
  if (tape.replaying()) {
    tape.expectExit(code);
    return;
  }
  tape.record({.kind = platform::TapeEntry::Kind::Exit, .value = static_cast<uint64_t>(code)});
  tape.finish();
}

// A replay runs with the data files of the folder it starts in, linked
// into its own: without them it could only diverge at once.
std::optional<std::string> replayWithoutData(const Game& game) {
  const auto missing = MissingDataFile(game.dos);
  if (!missing) return std::nullopt;
  return "cannot replay: the data file " + std::string(*missing) + " is missing from " +
         fs::current_path().string() +
         ", where a replay takes the game's data files from; start it in the game's folder";
}

void dumpState(const GameState& state, const fs::path& file) {
  std::ofstream out(file, std::ios::trunc);
  out << DumpState(state);
  if (!out.flush()) complain("cannot write " + file.string());
}

}  // namespace

platform::PortSettings PortSettingsFor(const GameOptions& options, const fs::path& file,
                                       std::ostream& complaints) {
  return platform::LoadPortSettings(kProgram, file, true, options.settings, complaints);
}

std::vector<std::string> GameWords(std::span<const std::string> words,
                                   const platform::PortSettings& port) {
  std::vector<std::string> game(words.begin(), words.end());
  if (!port.title && !game.empty()) game.emplace_back("/T");
  return game;
}

int GameMain(int argc, char** argv, const GameProgram& program) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const platform::PortPaths paths = platform::PortPathsOfEnvironment();
  const auto parsed = ParseGameCommandLine(args, paths.settings);
  if (const auto* answer = std::get_if<platform::ProgramAnswer>(&parsed)) {
    std::fputs(answer->text.c_str(), answer->exitCode == 0 ? stdout : stderr);
    return answer->exitCode;
  }
  const GameOptions& options = std::get<GameOptions>(parsed);
  platform::Machine::CloseOnTerminationSignals();
  Run run;
  try {
    if (const auto problem = prepare(options, paths, run)) {
      complain(*problem);
      return 1;
    }
  } catch (const std::exception& error) {
    complain(error.what());
    return 1;
  }

  int code = 1;
  std::optional<Game> game;
  try {
    game.emplace(*run.machine, GameSetup{.directory = run.directory});
    if (const auto problem = options.replay ? replayWithoutData(*game) : std::nullopt) {
      complain(*problem);
      return 1;
    }
    code = program(*game, run.dosArguments);
    if (run.tape && run.machine->replayStoppedByHost()) {
      complain("the replay was stopped at line " + std::to_string(run.tape->lineNumber()) + " of " +
               options.replay->string());
    } else if (run.tape) {
      closeTape(*run.tape, code);
    }
  } catch (const platform::ReplayDiverged& diverged) {
    complain(diverged.what());
    code = 1;
  } catch (const std::exception& error) {
    complain(error.what());
    code = 1;
  }
  if (run.tape) run.machine->useTape(nullptr);
  if (options.dumpState && game) dumpState(game->state, *options.dumpState);
  if (run.window) {
    platform::SaveWindowMemory(paths.windowPlace,
                               {run.window->windowPlace(), run.window->fullscreen()});
  }
  return code;
}

}  // namespace game
