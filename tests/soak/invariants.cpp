#include "tests/soak/invariants.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>

#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/shell/game.h"
#include "game/state/record_codec.h"
#include "game/well/hinder.h"
#include "game/well/shapes.h"
#include "game/well/well.h"
#include "platform/fonts/fonts.h"
#include "tests/soak/no_painter.h"

namespace soak {

namespace {

using game::Empty;
using game::SaveGameRec;

std::string At(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// --- The well

// Pieces, random cells and obstacles take block numbers 1..12. A piece that
// the debug switch turned into shape 1 keeps the colours picked for the
// shape it replaced, and the colours of cells that shape did not have are
// whatever earlier pieces left, 0 before the first of them.
bool IsBlockNumber(game::BlkNumType n) {
  return n >= 0 && n <= 12;
}

// --- The counters

struct Range {
  const char* name;
  int16_t SaveGameRec::*value;
  int16_t most;
};
// What play can reach: the caps of the stock, each gain one at a time.
constexpr std::array<Range, 5> kStock{{
    {"Bank", &SaveGameRec::Bank, 3},
    {"Booster", &SaveGameRec::Booster, 11},
    {"RBomb", &SaveGameRec::RBomb, 7},
    {"MBomb", &SaveGameRec::MBomb, 10},
    {"SBomb", &SaveGameRec::SBomb, 11},
}};
constexpr int32_t kShortGameFirst = 1001, kShortGameLast = 1007;

// --- The panel

constexpr uint8_t kPanel = game::ScoreBkColor, kNumberInk = 14, kTextInk = 15;
constexpr uint8_t kBarFilled = 1, kBarEmpty = 7;
constexpr int kScoreRight = 617, kScoreHeight = 18, kUnitDrop = 5, kNumberHeight = 9;
constexpr int kLevelX = 375, kLevelY = 250;
constexpr int kRowsNumberWidth = 30;
constexpr int kBarCellX = 395, kBarCellPitch = 7, kBarMiddleY = 278;
// The smallest places the counters' numbers are cleared in: two digits, and
// the shadow of the one written with Font.
constexpr int kCounterPlace = 15;

// A text as the graphics library writes it with the 8x8 font, `scale`
// pixels per dot.
struct TextRun {
  int x, y;
  std::string text;
  int scale = 1;
  bool covers(int px, int py) const {
    if (px < x || py < y) return false;
    const int dx = (px - x) / scale, dy = (py - y) / scale;
    const size_t index = static_cast<size_t>(dx / 8);
    if (dy >= 8 || index >= text.size()) return false;
    const auto& glyph = platform::kFont8x8[static_cast<uint8_t>(text[index])];
    return (glyph[static_cast<size_t>(dy)] & (0x80 >> (dx % 8))) != 0;
  }
};

// A place of the panel where texts are written over the panel's colour: every
// dot of the texts in `ink`, every other pixel the panel's colour, or the
// shadow's colour where a shadow `shadow` pixels down and right may fall.
struct Place {
  int x1, y1, x2, y2;
  std::vector<TextRun> runs;
  uint8_t ink;
  int shadow = 0;
  uint8_t shadowColour = 0;
};

class Screen {
 public:
  explicit Screen(const platform::VideoMemory& video)
      : pixels_(video.page(video.visualPage())), width_(video.width()) {}
  uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }

  // The pixels of the place that are not as its texts ask.
  int wrongPixels(const Place& place) const {
    int wrong = 0;
    for (int y = place.y1; y <= place.y2; ++y) {
      for (int x = place.x1; x <= place.x2; ++x) {
        const uint8_t pixel = at(x, y);
        if (covered(place, x, y)) {
          wrong += pixel != place.ink;
        } else if (place.shadow > 0 && covered(place, x - place.shadow, y - place.shadow)) {
          wrong += pixel != kPanel && pixel != place.shadowColour;
        } else {
          wrong += pixel != kPanel;
        }
      }
    }
    return wrong;
  }

 private:
  static bool covered(const Place& place, int x, int y) {
    for (const TextRun& run : place.runs) {
      if (run.covers(x, y)) return true;
    }
    return false;
  }

  std::span<const uint8_t> pixels_;
  int width_;
};

void Expect(const Screen& screen, const Place& place, const std::string& what,
            std::vector<std::string>& faults) {
  if (const int wrong = screen.wrongPixels(place)) {
    faults.push_back("the panel's " + what + " is not shown (" + std::to_string(wrong) +
                     " pixels differ)");
  }
}

// The fields in which two games differ, with their values.
std::string Differences(const SaveGameRec& disk, const SaveGameRec& play) {
  std::string text;
  const auto note = [&text](const char* field, int64_t a, int64_t b) {
    if (a != b) {
      text += std::string(text.empty() ? "" : ", ") + field + " " + std::to_string(a) +
              " on disk, " + std::to_string(b) + " in play";
    }
  };
  note("GLevel", disk.GLevel, play.GLevel);
  note("Width", disk.Width, play.Width);
  note("RBuf", disk.RBuf, play.RBuf);
  note("BSpeed", disk.BSpeed, play.BSpeed);
  note("Bank", disk.Bank, play.Bank);
  note("Booster", disk.Booster, play.Booster);
  note("TEnergy", disk.TEnergy, play.TEnergy);
  note("TLine", disk.TLine, play.TLine);
  note("TScore", disk.TScore, play.TScore);
  note("ContinueCred", disk.ContinueCred, play.ContinueCred);
  note("RBomb", disk.RBomb, play.RBomb);
  note("MBomb", disk.MBomb, play.MBomb);
  note("SBomb", disk.SBomb, play.SBomb);
  int cells = 0;
  for (int x = 0; x < game::BoardColumns; ++x) {
    for (int y = game::BStart; y <= game::MaxIconY; ++y)
      cells += disk.Board(x, y) != play.Board(x, y);
  }
  note("cells of the well differing", cells, 0);
  if (!(disk.KeyDef == play.KeyDef)) text += std::string(text.empty() ? "" : ", ") + "the keys";
  return text;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

Invariants::Invariants(game::Game& game, std::filesystem::path folder)
    : game_(game), folder_(std::move(folder)) {
  folderSeen_ = identityOf(folder_);
  changed(fileOf(game::ScoreB::FileName));
}

// --- While a piece falls

std::vector<std::string> Invariants::checkPlay() {
  std::vector<std::string> faults;
  checkWell(faults);
  checkCounters(faults);
  checkPanel(faults);
  return faults;
}

void Invariants::checkWell(std::vector<std::string>& faults) {
  game::GameState& s = game_.state;
  const auto& beyond = allowedBeyond(s.ZGame.GLevel, s.GameIconX);
  for (int x = 0; x < game::BoardColumns; ++x) {
    for (int y = game::BStart; y <= game::MaxIconY; ++y) {
      const game::BlkNumType n = s.Board(x, y);
      if (n == Empty) continue;
      if (!IsBlockNumber(n)) {
        faults.push_back("cell " + At(x, y) + " holds " + std::to_string(n));
      }
      if (x > s.GameIconX &&
          std::find(beyond.begin(), beyond.end(), std::pair{x, y}) == beyond.end()) {
        faults.push_back("cell " + At(x, y) + " beyond the live width (last column " +
                         std::to_string(s.GameIconX) + ") holds " + std::to_string(n));
      }
    }
  }
  const game::ZTType cells =
      game::CurrZTType(s.ZX, s.ZY, s.ZShape, static_cast<game::PhaseType>(s.Phase));
  for (size_t i = 0; i < cells.count; ++i) {
    const auto [x, y] = cells[i];
    if (x < 0 || x > s.GameIconX || y < game::BStart || y > game::MaxIconY) {
      faults.push_back("the falling piece's cell " + At(x, y) + " lies outside the well");
    } else if (s.Board(x, y) != s.CurrBlkData[i]) {
      faults.push_back("the falling piece's cell " + At(x, y) + " holds " +
                       std::to_string(s.Board(x, y)) + ", not its colour " +
                       std::to_string(s.CurrBlkData[i]));
    }
  }
}

const std::vector<std::pair<int, int>>& Invariants::allowedBeyond(int32_t level,
                                                                  uint8_t gameIconX) {
  const auto key = std::pair{static_cast<uint16_t>(level), gameIconX};
  auto found = beyond_.find(key);
  if (found != beyond_.end()) return found->second;
  game::GameState scratch;
  scratch.GameIconX = gameIconX;
  game::PascalRandom random;
  NoPainter painter;
  game::AddHinder(scratch, random, painter, static_cast<int16_t>(key.first));
  std::vector<std::pair<int, int>> cells;
  for (int x = gameIconX + 1; x < game::BoardColumns; ++x) {
    for (int y = game::BStart; y <= game::MaxIconY; ++y) {
      if (scratch.Board(x, y) != Empty) cells.emplace_back(x, y);
    }
  }
  return beyond_.emplace(key, std::move(cells)).first->second;
}

void Invariants::checkCounters(std::vector<std::string>& faults) {
  const game::GameState& s = game_.state;
  const SaveGameRec& g = s.ZGame;
  for (const Range& range : kStock) {
    const int16_t value = g.*range.value;
    if (value < 0 || value > range.most) {
      faults.push_back(std::string(range.name) + " is " + std::to_string(value) + ", outside 0.." +
                       std::to_string(range.most));
    }
  }
  const bool regularLevel = g.GLevel >= 1 && g.GLevel <= game::MaxW2Level;
  const bool shortLevel = g.GLevel >= kShortGameFirst && g.GLevel <= kShortGameLast;
  if (s.ZorvRegGame ? !regularLevel : !shortLevel) {
    faults.push_back("level " + std::to_string(g.GLevel) + " in a " +
                     (s.ZorvRegGame ? "regular" : "short") + " game");
  }
  if (g.TScore < 0) faults.push_back("the score is " + std::to_string(g.TScore));
  if (s.GameIconX < 4 || s.GameIconX > game::MaxIconX) {
    faults.push_back("the well's last column is " + std::to_string(s.GameIconX));
  }
  // The bar holds at most its cells; a match bomb's row added to a full bar
  // counts in TLine only.
  const game::EStatusObj2& bar = game_.panel.LineStat;
  if (g.TLine != bar.Curr && !(bar.Curr == bar.Max && g.TLine > bar.Max)) {
    faults.push_back("rows to destroy: " + std::to_string(g.TLine) + ", the bar holds " +
                     std::to_string(bar.Curr));
  }
}

void Invariants::checkPanel(std::vector<std::string>& faults) {
  const game::GameState& s = game_.state;
  const game::StatusPanel& panel = game_.panel;
  const Screen screen(game_.machine.video());

  const game::Coordinate score = panel.SCOREP;
  const std::string digits = std::to_string(s.ZGame.TScore);
  Expect(screen,
         {score.x - 1,
          score.y - 1,
          kScoreRight,
          score.y + kScoreHeight,
          {{score.x, score.y, digits, 2},
           {score.x + 16 * static_cast<int>(digits.size()), score.y + kUnitDrop, "(ZX)"}},
          kNumberInk},
         "score " + digits, faults);

  const game::EStatusObj2& bar = panel.LineStat;
  Expect(screen,
         {bar.Pos.x - 1,
          bar.Pos.y - 1,
          bar.Pos.x + kRowsNumberWidth,
          bar.Pos.y + kNumberHeight,
          {{bar.Pos.x, bar.Pos.y, std::to_string(bar.Curr)}},
          kNumberInk},
         "rows number " + std::to_string(bar.Curr), faults);
  for (int cell = 1; cell <= bar.Max; ++cell) {
    const uint8_t wanted = cell <= bar.Curr ? kBarFilled : kBarEmpty;
    if (screen.at(kBarCellX + kBarCellPitch * cell, kBarMiddleY) != wanted) {
      faults.push_back("the rows bar does not show " + std::to_string(bar.Curr) + " at cell " +
                       std::to_string(cell));
      break;
    }
  }

  struct Number {
    const char* name;
    game::Coordinate at;
    int16_t value;
    bool withFont;
  };
  const Number numbers[] = {
      {"bank", panel.baxy, s.ZGame.Bank, false},
      {"boosters", panel.boxy, s.ZGame.Booster, false},
      {"R-bombs", panel.rbxy, s.ZGame.RBomb, false},
      {"M-bombs", panel.mbxy, s.ZGame.MBomb, false},
      {"S-bombs", panel.sbxy, s.ZGame.SBomb, true},
  };
  const game::ReadFont& font = game_.font;
  for (const Number& number : numbers) {
    const std::string text = std::to_string(number.value);
    const int shadow = number.withFont ? font.ShadowWidth : 0;
    Expect(screen,
           {number.at.x,
            number.at.y,
            number.at.x + kCounterPlace,
            number.at.y + kNumberHeight,
            {{number.at.x, number.at.y, text}},
            kNumberInk,
            shadow,
            font.ShadowColor},
           std::string(number.name) + " " + text, faults);
  }

  const std::string title =
      game::LevelTitle(static_cast<uint16_t>(s.ZGame.GLevel), s.ZGame.GLevel, "Level ");
  Expect(screen,
         {kLevelX,
          kLevelY,
          kLevelX + 8 * static_cast<int>(title.size()) - 1,
          kLevelY + 7,
          {{kLevelX, kLevelY, title}},
          kTextInk,
          font.ShadowWidth,
          font.ShadowColor},
         "level line \"" + title + "\"", faults);
}

// --- The records

std::optional<Invariants::Identity> Invariants::identityOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{static_cast<uint64_t>(info.st_ino), static_cast<uint64_t>(info.st_size),
                  static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::filesystem::path Invariants::fileOf(const std::string& name) const {
  return game_.dos.findFile(name).value_or(folder_ / name);
}

bool Invariants::changed(const std::filesystem::path& file) {
  const auto identity = identityOf(file);
  const auto [seen, first] = filesSeen_.try_emplace(file.string(), identity);
  if (first || seen->second == identity) return false;
  seen->second = identity;
  return identity.has_value();
}

void Invariants::acceptFiles() {
  folderSeen_ = identityOf(folder_);
  for (auto& [file, seen] : filesSeen_) seen = identityOf(file);
}

std::vector<std::string> Invariants::checkFiles() {
  std::vector<std::string> faults;
  // Every record is written beside its file and renamed over it, and every
  // deletion changes the folder too.
  const auto folder = identityOf(folder_);
  if (folder == folderSeen_) return faults;
  folderSeen_ = folder;
  if (const auto saveName = game::SaveFileName(game_.users.UserName)) checkSave(*saveName, faults);
  checkScores(faults);
  return faults;
}

void Invariants::checkSave(const std::string& name, std::vector<std::string>& faults) {
  const auto file = fileOf(name);
  if (!changed(file)) return;
  ++savesChecked_;
  const std::vector<uint8_t> bytes = ReadBytes(file);
  const auto record = game::ReadSaveFile(bytes);
  if (!record) {
    faults.push_back(name + " holds " + std::to_string(bytes.size()) + " bytes, not a game");
  } else if (const auto saved = game::encodeRecord(game_.state.ZGame);
             !std::ranges::equal(bytes, saved)) {
    faults.push_back(name + " does not hold the game that was saved: " +
                     Differences(*record, game_.state.ZGame));
  }
}

void Invariants::checkScores(std::vector<std::string>& faults) {
  const auto file = fileOf(game::ScoreB::FileName);
  if (!changed(file)) return;
  const auto table = game::ReadScoreFile(ReadBytes(file));
  if (!table) {
    faults.push_back(std::string(game::ScoreB::FileName) + " is not a score table");
    return;
  }
  for (size_t i = 1; i < table->size(); ++i) {
    if ((*table)[i].Score > (*table)[i - 1].Score) {
      faults.push_back(std::string(game::ScoreB::FileName) + " is not in order at entry " +
                       std::to_string(i + 1));
      return;
    }
  }
}

}  // namespace soak
