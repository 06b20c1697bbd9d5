#include "game/frontend/state_dump.h"

#include <sstream>

namespace game {

std::string DumpState(const GameState& s) {
  const SaveGameRec& g = s.ZGame;
  std::ostringstream out;
  out << "# Zorvant II: the game's state\n";
  const std::pair<const char*, long> values[] = {
      {"level", g.GLevel},
      {"score", g.TScore},
      {"rows_needed", g.TLine},
      {"energy", g.TEnergy},
      {"bank_uses", g.Bank},
      {"boosters", g.Booster},
      {"regular_bombs", g.RBomb},
      {"match_bombs", g.MBomb},
      {"super_bombs", g.SBomb},
      {"continue_credits", g.ContinueCred},
      {"well_last_column", s.GameIconX},
      {"fall_delay", s.GlbDelay},
      {"piece_range", s.rbuf},
      {"piece", s.ZShape},
      {"piece_column", s.ZX},
      {"piece_row", s.ZY},
      {"piece_phase", s.Phase},
      {"next_piece", s.NeXTShape},
      {"banked_piece", s.BankFull ? s.BShape : 0},
      {"grid", s.GridOn},
      {"warp", s.Warp},
      {"game_over", s.GameOver},
  };
  for (const auto& [name, value] : values) out << name << ' ' << value << '\n';
  out << "well\n";
  for (int y = BStart; y <= MaxIconY; ++y) {
    for (int x = 0; x <= s.GameIconX && x < BoardColumns; ++x) {
      const BlkNumType cell = s.Board(x, y);
      out << (cell == Empty ? '.' : "0123456789abcdef"[cell & 15]);
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace game
