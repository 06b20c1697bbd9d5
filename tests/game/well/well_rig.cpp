#include "tests/game/well/well_rig.h"

#include "tests/support/pcx_fixture.h"

namespace game::test {

namespace {
constexpr int kTilePitch = WellDrawing::IconSizeX;
constexpr int kTilesAcross = 2;
constexpr int kTileSide = 12;
// Ends a run that waits for input nobody types, such as an unexpected error report.
constexpr uint64_t kTimeLimitMicros = 60'000'000;
}  // namespace

platform::PcxImage BlocksFixture() {
  return testsupport::PictureOf(
      kTilesAcross * kTilePitch, WellDrawing::TileCount / kTilesAcross * kTilePitch,
      [](int x, int y) {
        const bool inside = x % kTilePitch < kTileSide && y % kTilePitch < kTileSide;
        const int tile = y / kTilePitch * kTilesAcross + x / kTilePitch + 1;
        return inside ? static_cast<uint8_t>(tile) : TileEdgeColour;
      });
}

bool WriteBlocksFixture(const std::filesystem::path& directory) {
  return testsupport::WritePcx(directory / "BLOCKS.ZIM", BlocksFixture());
}

WellRig::WellRig(const std::filesystem::path& directory) : base(directory) {
  base.machine.setTimeLimit(kTimeLimitMicros);
}

}  // namespace game::test
