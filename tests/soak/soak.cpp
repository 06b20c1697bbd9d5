// The soak player: plays ZORVANT_II on the headless machine for as many
// pieces as asked, whole regular, continued and short games by random keys,
// and checks after every piece that the game is still sound.
//   soak [--seed N] [--pieces N] [--folder DIR] [--all-levels] [--progress N]
// A failing run prints its seed and the piece it failed at; the same seed
// replays it. Without --seed the seed is drawn and printed. --all-levels
// fails a run that has not played every level of both worlds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/features/warp.h"
#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/user_scr.h"
#include "game/shell/game.h"
#include "game/shell/program.h"
#include "game/state/record_codec.h"
#include "platform/machine/program_exit.h"
#include "tests/soak/invariants.h"
#include "tests/soak/player.h"
#include "tests/soak/prepared.h"
#include "tests/soak/soak_machine.h"

namespace soak {

namespace {

namespace fs = std::filesystem;

constexpr int kStopped = 98, kFailed = 97;  // exit codes of a run the soak player ended
// The records are looked at before every input the player gives and now and
// then besides: the game waits for a clock tick at least between writing a
// record and changing the state it wrote by itself.
constexpr uint64_t kFilesEveryMicros = 20'000;
// Longer than any stretch of play without a new piece: the menus, the
// dialogs and the bonus games between two games take minutes at most.
constexpr uint64_t kStuckMicros = 6ull * 3600 * 1'000'000;
constexpr double kPrepareContinue = 0.5;  // a prepared save before "Continue Saved Game"
constexpr double kSoundOff = 0.2, kVgaMode = 0.15;
constexpr const char* kFirstPlayer = "SOAK";
// A level has had its share of the run's pieces, and the player soon moves
// on, once it has had more than the run's pieces spread over every level of
// both worlds and the short games, and more than a few.
constexpr uint64_t kLevels = game::MaxW2Level + 3, kFewPieces = 12;

struct Options {
  uint64_t seed = 0;
  uint64_t pieces = 3000;
  std::optional<fs::path> folder;
  bool allLevels = false;
  uint64_t progress = 0;
};

// R(n) of the game from the run's seed: the game's own generator, its
// re-seeding from the clock mixed with the seed.
class SeededRandom final : public game::RandomSource {
 public:
  explicit SeededRandom(uint64_t seed) : mix_(static_cast<uint32_t>(seed ^ (seed >> 32))) {
    draws_.Randomize(mix_);
  }
  int R(int n) override { return draws_.R(n); }
  void Randomize(uint32_t seed) override { draws_.Randomize(seed ^ mix_); }

 private:
  uint32_t mix_;
  game::PascalRandom draws_;
};

// A line of the kernel's account of this process in KiB, such as VmRSS.
uint64_t MemoryKiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::strtoull(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return 0;
}

// The folder the game runs in: the built data files, and the name of the
// first player.
fs::path MakeFolder(const std::optional<fs::path>& wanted) {
  fs::path folder;
  if (wanted) {
    folder = *wanted;
    fs::create_directories(folder);
  } else {
    std::string pattern = (fs::temp_directory_path() / "zorvant-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder for the run");
    folder = pattern;
  }
  for (const auto& entry : fs::directory_iterator(ZORVANT_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "ZORVANT_II" || name == "ZINTRO") continue;
    fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
  }
  std::ofstream(folder / game::UserScr::InfoFile, std::ios::binary) << kFirstPlayer << "\r\n";
  return folder;
}

// What a run went through, as the checks see it from one piece to the next
// and while the player answers.
struct Tally {
  std::set<int32_t> levels;
  uint64_t lastNewLevelAt = 0;  // the piece at which the last of levels 1..23 was first played
  uint64_t shortGamePieces = 0;
  uint64_t redefinedKeyPieces = 0;  // played with keys other than the defaults
  uint64_t levelChanges = 0;
  uint64_t gameOvers = 0;
  uint64_t warpOffers = 0, warpsTaken = 0;
  uint64_t banks = 0, boosters = 0, bombs = 0;  // uses seen between two pieces
};

struct Fault {
  uint64_t piece;
  int32_t level;
  std::vector<std::string> what;
};

// One run: sessions of the program, each until the player quits it, until
// enough pieces have been played or something fails.
class Run {
 public:
  Run(const Options& options, fs::path folder)
      : options_(options),
        folder_(std::move(folder)),
        random_(options.seed),
        gameRandom_(options.seed) {}

  int play();

 private:
  int session();
  std::vector<std::string> parameters();
  void watch(SoakMachine& machine, game::Game& game, Invariants& invariants, Player& player);
  void countPiece(const game::GameState& s);
  void countAnswer(const game::GameState& s);
  // Before "Continue Saved Game", now and then a prepared save for the
  // player named in UINFO.Dat, written as the game writes its own.
  void prepareFor(uint8_t menuItem, game::Game& game, Invariants& invariants);
  // The records written since the last look; also before every input, since
  // input is what changes a game between its save and its next wait.
  void checkFiles(SoakMachine& machine, game::Game& game, Invariants& invariants);
  [[noreturn]] void fail(game::Game& game, SoakMachine& machine, std::vector<std::string> what);
  void report() const;

  const Options& options_;
  fs::path folder_;
  std::mt19937_64 random_;
  SeededRandom gameRandom_;

  uint64_t pieces_ = 0;  // pieces played in the whole run
  uint64_t sessions_ = 0;
  uint64_t prepared_ = 0;
  uint64_t savesChecked_ = 0;
  Tally tally_;
  std::map<int32_t, uint64_t> levelPieces_;
  uint64_t residentAtStart_ = 0, residentAtEnd_ = 0;  // KiB, at the first and the last piece
  std::optional<Fault> fault_;

  // Per session.
  std::optional<game::SaveGameRec> lastGame_;  // at the last piece
  bool gameOverSeen_ = false;
  const game::WarpOffer* offerSeen_ = nullptr;
  uint32_t lastPiece_ = 0;
  uint64_t lastPieceAt_ = 0, lastFilesAt_ = 0;
};

std::vector<std::string> Run::parameters() {
  std::vector<std::string> parameters{"PLAY", "/T"};
  if (std::bernoulli_distribution(kSoundOff)(random_)) parameters.push_back("/S");
  if (std::bernoulli_distribution(kVgaMode)(random_)) parameters.push_back("/V");
  return parameters;
}

void Run::prepareFor(uint8_t menuItem, game::Game& game, Invariants& invariants) {
  if (menuItem != game::ContinueItem || !std::bernoulli_distribution(kPrepareContinue)(random_)) {
    return;
  }
  const auto names = game.dos.readFile(game::UserScr::InfoFile);
  const auto file = game::SaveFileName(game::FirstLineOf(names.value_or(std::vector<uint8_t>{})));
  if (!file) return;
  const auto image = game::encodeRecord(PreparedGame(random_));
  game.dos.writeFile(*file, image);
  invariants.acceptFiles();
  ++prepared_;
}

void Run::watch(SoakMachine& machine, game::Game& game, Invariants& invariants, Player& player) {
  const uint64_t now = machine.micros();
  if (now >= lastFilesAt_ + kFilesEveryMicros) checkFiles(machine, game, invariants);
  if (game.state.GameOver && !gameOverSeen_) ++tally_.gameOvers;
  gameOverSeen_ = game.state.GameOver;
  const uint32_t piece = game.fallingPiece.Pieces();
  if (game.fallingPiece.Falling() && piece != lastPiece_) {
    lastPiece_ = piece;
    lastPieceAt_ = now;
    ++pieces_;
    const game::GameState& s = game.state;
    countPiece(s);
    if (auto faults = invariants.checkPlay(); !faults.empty()) fail(game, machine, faults);
    if (pieces_ == 1) residentAtStart_ = MemoryKiB("VmRSS");
    if (options_.progress && pieces_ % options_.progress == 0) {
      std::printf("soak: %llu pieces, level %d, resident %llu KiB\n",
                  static_cast<unsigned long long>(pieces_), s.ZGame.GLevel,
                  static_cast<unsigned long long>(MemoryKiB("VmRSS")));
      std::fflush(stdout);
    }
    if (pieces_ >= options_.pieces) {
      residentAtEnd_ = MemoryKiB("VmRSS");
      throw platform::ProgramExit{kStopped};
    }
    player.newPiece(++levelPieces_[s.ZGame.GLevel] > std::max(kFewPieces, pieces_ / kLevels));
  } else if (now > lastPieceAt_ + kStuckMicros) {
    fail(game, machine, {"no new piece for six hours of play"});
  }
}

void Run::countPiece(const game::GameState& s) {
  const game::SaveGameRec& g = s.ZGame;
  if (tally_.levels.insert(g.GLevel).second && g.GLevel <= game::MaxW2Level) {
    tally_.lastNewLevelAt = pieces_;
  }
  tally_.shortGamePieces += !s.ZorvRegGame;
  game::KeyDefRec defaults;
  game::ResetKeyDef(defaults);
  tally_.redefinedKeyPieces += !(g.KeyDef == defaults);
  if (offerSeen_) tally_.warpsTaken += g.GLevel == offerSeen_->acceptedLevel + 1;
  offerSeen_ = nullptr;
  if (lastGame_ && lastGame_->GLevel != g.GLevel) ++tally_.levelChanges;
  if (lastGame_ && lastGame_->GLevel == g.GLevel) {
    tally_.banks += g.Bank < lastGame_->Bank;
    tally_.boosters += g.Booster < lastGame_->Booster;
    tally_.bombs +=
        (g.RBomb < lastGame_->RBomb) + (g.MBomb < lastGame_->MBomb) + (g.SBomb < lastGame_->SBomb);
  }
  lastGame_ = g;
}

void Run::countAnswer(const game::GameState& s) {
  const game::WarpOffer* offer = game::WarpOfferFor(s.ZGame.GLevel, s.Warp);
  if (offer && offer != offerSeen_) ++tally_.warpOffers;
  if (offer) offerSeen_ = offer;
}

void Run::checkFiles(SoakMachine& machine, game::Game& game, Invariants& invariants) {
  lastFilesAt_ = machine.micros();
  if (auto faults = invariants.checkFiles(); !faults.empty()) fail(game, machine, faults);
}

void Run::fail(game::Game& game, SoakMachine& machine, std::vector<std::string> what) {
  fault_ = Fault{pieces_, game.state.ZGame.GLevel, std::move(what)};
  machine.savePng(folder_ / "failure.png");
  throw platform::ProgramExit{kFailed};
}

int Run::session() {
  ++sessions_;
  SoakMachine machine;
  std::ostringstream text;
  game::Game game(machine, {.directory = folder_, .textMirror = &text, .random = &gameRandom_});
  Invariants invariants(game, folder_);
  Player player(machine, game, random_, {},
                {.beforeInput = [&] { checkFiles(machine, game, invariants); },
                 .onMenuTarget = [&](uint8_t item) { prepareFor(item, game, invariants); }});
  lastPiece_ = game.fallingPiece.Pieces();
  lastGame_.reset();
  lastPieceAt_ = lastFilesAt_ = 0;
  machine.onService = [&] {
    watch(machine, game, invariants, player);
    player.service();
  };
  machine.onWaitingForInput = [&] {
    countAnswer(game.state);
    player.answer();
  };
  const int code = game::RunZorvant(game, parameters());
  savesChecked_ += invariants.savesChecked();
  if (code != 0 && code != kStopped && code != kFailed) {
    fault_ =
        Fault{pieces_,
              game.state.ZGame.GLevel,
              {"the program ended with exit code " + std::to_string(code) + ":\n" + text.str()}};
    return kFailed;
  }
  return code;
}

int Run::play() {
  const auto started = std::chrono::steady_clock::now();
  int code = 0;
  while (code == 0) code = session();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  report();
  std::printf("soak: %.1f s; resident %llu KiB at the first piece, %llu KiB at the last\n", seconds,
              static_cast<unsigned long long>(residentAtStart_),
              static_cast<unsigned long long>(residentAtEnd_));
  if (fault_) {
    std::printf("soak: FAILED with seed %llu at piece %llu, level %d:\n",
                static_cast<unsigned long long>(options_.seed),
                static_cast<unsigned long long>(fault_->piece), fault_->level);
    for (const auto& what : fault_->what) std::printf("  %s\n", what.c_str());
    std::printf("soak: the screen is in %s; replay with: soak --seed %llu --pieces %llu\n",
                (folder_ / "failure.png").c_str(), static_cast<unsigned long long>(options_.seed),
                static_cast<unsigned long long>(fault_->piece));
    return EXIT_FAILURE;
  }
  if (options_.allLevels) {
    std::vector<int> missing;
    for (int level = 1; level <= game::MaxW2Level; ++level) {
      if (!tally_.levels.contains(level)) missing.push_back(level);
    }
    if (!missing.empty()) {
      std::printf("soak: levels never played:");
      for (int level : missing) std::printf(" %d", level);
      std::printf("\n");
      return EXIT_FAILURE;
    }
  }
  return EXIT_SUCCESS;
}

void Run::report() const {
  const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
  std::printf(
      "soak: seed %llu: %llu pieces in %llu sessions, %llu in short games, %llu with "
      "redefined keys\n",
      n(options_.seed), n(pieces_), n(sessions_), n(tally_.shortGamePieces),
      n(tally_.redefinedKeyPieces));
  std::printf(
      "soak: %llu level changes, %llu game overs, %llu warp offers (%llu taken), uses "
      "seen: %llu banks, %llu boosters, %llu bombs\n",
      n(tally_.levelChanges), n(tally_.gameOvers), n(tally_.warpOffers), n(tally_.warpsTaken),
      n(tally_.banks), n(tally_.boosters), n(tally_.bombs));
  std::printf("soak: %llu prepared saves, %llu saves checked; levels played:", n(prepared_),
              n(savesChecked_));
  for (int32_t level : tally_.levels) std::printf(" %d", level);
  std::printf(" (the last of both worlds first at piece %llu)\n", n(tally_.lastNewLevelAt));
}

std::optional<uint64_t> Number(const char* text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0') return std::nullopt;
  return value;
}

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  options.seed = std::random_device{}();
  if (const char* pieces = std::getenv("ZORVANT_SOAK_PIECES")) {
    if (auto n = Number(pieces)) options.pieces = *n;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--all-levels") {
      options.allLevels = true;
    } else if (arg == "--folder" && value) {
      options.folder = value;
      ++i;
    } else if ((arg == "--seed" || arg == "--pieces" || arg == "--progress") && value &&
               Number(value)) {
      (arg == "--seed"     ? options.seed
       : arg == "--pieces" ? options.pieces
                           : options.progress) = *Number(value);
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

}  // namespace soak

int main(int argc, char** argv) {
  const auto options = soak::ReadOptions(argc, argv);
  if (!options) {
    std::fprintf(
        stderr,
        "usage: soak [--seed N] [--pieces N] [--folder DIR] [--all-levels] [--progress N]\n"
        "  ZORVANT_SOAK_PIECES sets the pieces when --pieces is not given\n");
    return 2;
  }
  std::printf("soak: seed %llu, %llu pieces\n", static_cast<unsigned long long>(options->seed),
              static_cast<unsigned long long>(options->pieces));
  std::fflush(stdout);
  try {
    const auto folder = soak::MakeFolder(options->folder);
    const int code = soak::Run(*options, folder).play();
    if (code == EXIT_SUCCESS && !options->folder) std::filesystem::remove_all(folder);
    return code;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "soak: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
