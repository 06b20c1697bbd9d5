#include "game/well/next_piece.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>

namespace game {

namespace {

// A shape (or a counter value) and the shape it turns into.
struct Swap {
  int16_t from;
  int16_t to;
};

std::optional<int16_t> lookup(std::span<const Swap> swaps, int key) {
  const auto found = std::find_if(swaps.begin(), swaps.end(),
                                  [key](const Swap& swap) { return swap.from == key; });
  if (found == swaps.end()) return std::nullopt;
  return found->to;
}

bool isOneOf(int value, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

constexpr int kCounterLimit = 199;
constexpr int16_t kFirstLarge = 31;  // shapes from 31 up count as large
constexpr int16_t kFirstSpecial = 101;
// Ranges of the special shapes 101.. dealt by the four kinds of draw.
constexpr int kSpecialRanges[] = {6, 11, 19, 8};

constexpr Trill kLevelOneTrill{27, 28, 6, 1, 2};

// Level 3 and short game 1003: shapes exchanged for friendlier ones, and the
// shapes dealt at fixed values of weloop2.
constexpr Swap kLevel3Swaps[] = {{21, 2}, {22, 25}, {35, 25}};
constexpr Swap kLevel3Script[] = {{17, 25}, {33, 37}, {51, 33}, {5, 2}};
// Levels leaving 1 when divided by 3 deal these bent shapes mirrored.
constexpr Swap kMirroredShapes[] = {{15, -15}, {16, -16}};

constexpr int kSpeedUpDelay = 3;

class NextShapeRules {
 public:
  NextShapeRules(GameState& s, RandomSource& random, PieceSounds& sounds)
      : s_(s), random_(random), sounds_(sounds), level_(s.ZGame.GLevel), next_(s.NeXTShape) {}

  void run() {
    drawFromRange();
    redrawAwkwardShapes();
    wrapCounters();
    dealLargeShapes();
    dealSecondWorldSpecials();
    dealSpecialShapes();
    dealSmallShapesAmongLarge();
    playFirstLevelsScript();
    playLevel3Script();
    mirrorBentShapes();
  }

 private:
  int R(int n) { return random_.R(n); }
  int16_t draw(int n, int base) { return static_cast<int16_t>(R(n) + base); }
  int16_t anyShape() { return draw(s_.rbuf, 1); }

  void drawFromRange() {
    next_ = anyShape();
    if (next_ == s_.ZShape) next_ = anyShape();
  }

  void redrawAwkwardShapes() {
    if ((next_ == 27 || next_ == 28) && R(6) == 1) next_ = anyShape();
    if (level_ > 5 && level_ < 12 && isTroublePiece() && R(2) == 1) next_ = anyShape();
  }

  bool isTroublePiece() const {
    return level_ < 7 ? isOneOf(next_, {10, 17, 18, 21, 22}) : next_ == 8;
  }

  void wrapCounters() {
    for (auto [counter, restart] : {std::pair{&s_.W40LOOP, 0}, std::pair{&s_.weloop, 3},
                                    std::pair{&s_.weloop2, 3}, std::pair{&s_.W2LOOP, 0}}) {
      if (*counter > kCounterLimit) *counter = static_cast<int16_t>(restart);
    }
  }

  void dealLargeShapes() {
    ++s_.W40LOOP;
    const int rbuf = s_.rbuf;
    const int largeBeyond = rbuf - kFirstLarge;
    if (level_ < 7 || level_ > 999) {
      if (rbuf < kFirstLarge && level_ != 3) return;
      const int period = level_ == 3 ? 18 : 9;
      if (s_.W40LOOP % period == 0) {
        next_ = draw(level_ == 3 ? 10 : largeBeyond, kFirstLarge);
      } else if (next_ > 30 && R(6) == 1) {
        next_ = draw(largeBeyond, kFirstLarge);
      } else {
        next_ = draw(25, 1);
      }
    } else {
      if (rbuf < kFirstLarge) return;
      if (s_.W40LOOP % 9 == 0) {
        next_ = draw(10, kFirstLarge);
      } else if (next_ > 30 && R(3) == 1) {
        next_ = anyShape();
      } else {
        next_ = draw(29, 1);
      }
    }
  }

  void dealSecondWorldSpecials() {
    if (level_ > 12 && level_ < 15 && R(27) == 11) next_ = draw(6, kFirstSpecial);
  }

  void dealSpecialShapes() {
    if (!((level_ > 12 && level_ < 999) || level_ > 1003)) return;
    ++s_.W2LOOP;
    if (R(19) == 7 || s_.W2LOOP % 11 == 0) next_ = draw(kSpecialRanges[R(4)], kFirstSpecial);
  }

  void dealSmallShapesAmongLarge() {
    if (s_.rbuf <= 30) return;
    ++s_.weloop;
    if (next_ < kFirstLarge && s_.weloop % 15 == 0) next_ = R(3) == 0 ? 1 : 8;
    if (next_ > 31 && s_.weloop % 18 == 0) --s_.weloop;
  }

  void playFirstLevelsScript() {
    if (level_ == 1 || level_ == 1001) {
      ++s_.weloop;
      if (next_ == 10 && R(2) == 0) next_ = 11;
      if (s_.weloop == 15) next_ = 17;
      if (s_.weloop == 16) PlayTrill(sounds_, kLevelOneTrill);
      if (level_ == 1001 && next_ == 8) next_ = R(2) == 0 ? -15 : -16;
      if (level_ == 1001 && s_.weloop == 25) speedUp();
    } else if (level_ == 2 || level_ == 1002) {
      ++s_.weloop;
      if (s_.weloop == 39) next_ = 40;
      if (next_ == 8) next_ = 28;
      if (next_ == 21 || next_ == 22) next_ = draw(15, 1);
      if (s_.weloop == 6) next_ = 18;
      if (s_.weloop > 27) {
        if (next_ == 18) next_ = 28;
        if (next_ == 17) next_ = R(2) == 1 ? 23 : 24;
      }
      if (level_ == 1002 && s_.weloop == 27) speedUp();
    }
  }

  void playLevel3Script() {
    if (level_ != 3 && level_ != 1003) return;
    if (next_ > 30) next_ = 39;
    if (next_ == 17 || next_ == 18) next_ = 28;
    if (isOneOf(next_, {10, 15, 16, 17, 18, 30}) && R(19) != 1) {
      do {
        next_ = draw(27, 0);
      } while (isOneOf(next_, {10, 17, 18, 21, 22}));
    }
    next_ = lookup(kLevel3Swaps, next_).value_or(next_);
    ++s_.weloop2;
    next_ = lookup(kLevel3Script, s_.weloop2).value_or(next_);
    if (level_ == 1003 && s_.weloop == 27) speedUp();
  }

  void mirrorBentShapes() {
    if (level_ > 4 && level_ % 3 == 1) next_ = lookup(kMirroredShapes, next_).value_or(next_);
  }

  void speedUp() {
    sounds_.EDC();
    sounds_.EDC();
    sounds_.Laser(7, 3000, 4000);
    s_.GlbDelay = kSpeedUpDelay;
  }

  GameState& s_;
  RandomSource& random_;
  PieceSounds& sounds_;
  const int32_t level_;  // the whole level number, not its low 16 bits
  int16_t& next_;
};

}  // namespace

void PlayTrill(PieceSounds& sounds, const Trill& trill) {
  for (int i = trill.from; i >= trill.to; --i) {
    sounds.Muz(trill.noteA, i / 3, true);
    sounds.Muz(trill.noteB, i / 3, true);
  }
  sounds.Muz(trill.noteA, trill.lastTicks, false);
}

void ChooseNextShape(GameState& s, RandomSource& random, PieceSounds& sounds) {
  NextShapeRules(s, random, sounds).run();
}

}  // namespace game
