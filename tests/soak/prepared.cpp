/*
 * Builds a saved game record in memory, without playing or drawing. A level is drawn first, since
 * the game's own well routines then fill the board for it; on two levels the bottom rows are
 * overwritten afterwards. The finished board is copied into the record, and stock, energy, score
 * and credits are drawn last. Each choice comes from the caller's generator, directly or through
 * one seed drawn from it, so reordering the draws changes what a run's seed yields.
 */
#include "tests/soak/prepared.h"

#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/well/hinder.h"
#include "game/well/level.h"
#include "game/well/well.h"

namespace soak {

namespace {

// The well routines demand a painter; this one drops each call, as only the board's cells matter
// here.
class NoPainter final : public game::CellPainter {
 public:
  void DrawZBlock(int16_t, int16_t, game::BlkNumType) override {}
  void EraseZBlock(int16_t, int16_t) override {}
  void RedrawWell() override {}
};

constexpr int kFirstLateLevel = 8;
constexpr double kLate = 0.55, kWarp = 0.25;
// The warp levels' wells: full rows at the bottom but for one column, deep
// enough for two clears of four.
constexpr int kSlotRows = 8;

// Both ends are included.
int Between(std::mt19937_64& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// The stock of a prepared game: often at its cap, where the next gain turns
// into points or is dropped, else anything below.
struct Stock {
  int16_t game::SaveGameRec::*value;
  int16_t cap;
};
constexpr Stock kStock[] = {
    {&game::SaveGameRec::Bank, 3},   {&game::SaveGameRec::Booster, 10},
    {&game::SaveGameRec::RBomb, 7},  {&game::SaveGameRec::MBomb, 10},
    {&game::SaveGameRec::SBomb, 10},
};
constexpr double kAtCap = 0.4;

// The second draw can hit the cap too: with a cap of 3 it comes up in 0.4 + 0.6 / 4 = 0.55 of
// games.
int16_t StockOf(std::mt19937_64& random, const Stock& stock) {
  if (std::bernoulli_distribution(kAtCap)(random)) return stock.cap;
  return static_cast<int16_t>(Between(random, 0, stock.cap));
}

int32_t PreparedLevel(std::mt19937_64& random) {
  const double kind = std::uniform_real_distribution<double>(0, 1)(random);
  if (kind < kLate) return Between(random, kFirstLateLevel, game::MaxW2Level);
  // The shares add up: a draw of 0.7 is past 0.55 but below 0.80, so it lands here.
  if (kind < kLate + kWarp) return Between(random, 0, 1) == 0 ? 1 : 4;
  return Between(random, 1, game::MaxW2Level);
}

// Goes by the level itself, so a 1 or 4 from the even draw gets the slot as well.
bool IsWarpLevel(int32_t level) {
  return level == 1 || level == 4;
}

void CutSlot(game::GameState& s, std::mt19937_64& random) {
  // Drawn once for all rows, so the gaps line up as one open shaft.
  const int slot = Between(random, 0, s.GameIconX);
  for (int y = game::MaxIconY; y > game::MaxIconY - kSlotRows; --y) {
    for (int x = 0; x <= s.GameIconX; ++x) {
      s.Board(x, y) =
          x == slot ? game::Empty : static_cast<game::BlkNumType>(Between(random, 1, 12));
    }
  }
}

}  // namespace

game::SaveGameRec PreparedGame(std::mt19937_64& random) {
  game::GameState s;
  game::InitGame2Start(s.ZGame);
  game::ResetKeyDef(s.ZGame.KeyDef);
  s.ZGame.GLevel = PreparedLevel(random);
  game::PascalRandom draws(static_cast<uint32_t>(random()));
  NoPainter painter;
  game::SetVarByLevel(s, draws);
  game::RandomBlock(s, draws, painter, s.BlockHeight);
  game::AddHinder(s, draws, painter, static_cast<int16_t>(s.ZGame.GLevel));
  if (IsWarpLevel(s.ZGame.GLevel)) CutSlot(s, random);

  game::SaveGameRec& g = s.ZGame;
  g.Board = s.Board;
  for (const Stock& stock : kStock) g.*stock.value = StockOf(random, stock);
  g.TEnergy = static_cast<int16_t>(Between(random, 0, 40));
  g.TScore = Between(random, 0, 60'000);
  g.ContinueCred = static_cast<int16_t>(Between(random, 0, 2));
  return g;
}

}  // namespace soak
