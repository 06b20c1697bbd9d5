#include "tests/game/well/well_rig.h"

#include <fstream>
#include <vector>

namespace game::testing {

namespace {
constexpr int kTilePitch = WellDrawing::IconSizeX;
constexpr int kTilesAcross = 2;
constexpr int kTileSide = 12;
// Ends a run that waits for input nobody types, such as an unexpected error report.
constexpr uint64_t kTimeLimitMicros = 60'000'000;
}  // namespace

platform::PcxImage BlocksFixture() {
  platform::PcxImage image;
  image.width = kTilesAcross * kTilePitch;
  image.height = WellDrawing::TileCount / kTilesAcross * kTilePitch;
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool inside = x % kTilePitch < kTileSide && y % kTilePitch < kTileSide;
      const int tile = y / kTilePitch * kTilesAcross + x / kTilePitch + 1;
      image.pixels[static_cast<size_t>(y * image.width + x)] =
          inside ? static_cast<uint8_t>(tile) : TileEdgeColour;
    }
  }
  return image;
}

bool WriteBlocksFixture(const std::filesystem::path& directory) {
  const std::vector<uint8_t> bytes = platform::encodePcx(BlocksFixture());
  std::ofstream out(directory / "BLOCKS.ZIM", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

WellRig::WellRig(const std::filesystem::path& directory) : base(directory) {
  base.machine.setTimeLimit(kTimeLimitMicros);
}

}  // namespace game::testing
