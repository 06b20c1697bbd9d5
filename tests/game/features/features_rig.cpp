#include "tests/game/features/features_rig.h"

#include "game/play/status_panel.h"
#include "tests/game/well/well_rig.h"

namespace game::test {

namespace {
// Ends a run that waits for input nobody types.
constexpr uint64_t kTimeLimitMicros = 600'000'000;
}  // namespace

void RowRemovalDouble::DestroyY(int16_t y) {
  calls.push_back("DestroyY " + std::to_string(y));
  for (int16_t x = 0; x <= s_.GameIconX; ++x) EraseBlock(s_, painter_, x, y);
}

void RowRemovalDouble::WipeY(int16_t y, std::string_view text) {
  calls.push_back("WipeY " + std::to_string(y) + " " + std::string(text));
}

void RowRemovalDouble::DeleteY(int16_t y) {
  calls.push_back("DeleteY " + std::to_string(y));
  // Goes from y upwards so that each row is copied before it is overwritten; the other way round
  // one row would spread over the rest. Row 0 takes the hidden row -1 for a moment and is emptied
  // below.
  for (int16_t row = y; row >= 0; --row) {
    for (int16_t x = 0; x <= s_.GameIconX; ++x) s_.Board(x, row) = s_.Board(x, row - 1);
  }
  for (int16_t x = 0; x <= s_.GameIconX; ++x) s_.Board(x, 0) = Empty;
}

bool WriteFeatureFixtures(const std::filesystem::path& directory) {
  return WriteRobotFixture(directory) && WriteBlocksFixture(directory);
}

FeaturesRig::FeaturesRig(const std::filesystem::path& directory) : PanelRig(directory) {
  base.machine.setTimeLimit(kTimeLimitMicros);
}

void FeaturesRig::setUpPlay() {
  robot.Init();
  well.ZShapeImgInit();
  well.InitGameWin();
  entrance.ControlRobot(true);
}

void FeaturesRig::scatterBlocksUnderABar() {
  for (int16_t y = 18; y <= MaxIconY; ++y) {
    for (int16_t x = 0; x <= s.GameIconX; ++x) {
      // Leaves one gap in any seven neighbouring columns, so a row that wide is never full. At row
      // 18 the gap is at column 6: 30 + 54 = 84 = 12 * 7.
      if ((x * 5 + y * 3) % 7 != 0) {
        PlotBlock(s, well, x, y, static_cast<BlkNumType>(1 + (x + y) % 12));
      }
    }
  }
  s.ZShape = 1;
  s.Phase = 1;
  s.ZX = 6;
  s.ZY = 4;
  s.CurrBlkData.fill(9);
}

bool FeaturesRig::screenShowsBoard() {
  for (int y = 0; y <= MaxIconY; ++y) {
    for (int x = 0; x <= s.GameIconX; ++x) {
      const BlkNumType cell = s.Board(x, y);
      const uint8_t expected = cell == Empty ? s.GameBkColor : static_cast<uint8_t>(cell);
      if (cellPixel(x, y) != expected) return false;
    }
  }
  return true;
}

}  // namespace game::test
