#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/state/random.h"
#include "game/well/hinder.h"
#include "game/well/level.h"
#include "tests/game/well/well_rig.h"

namespace game::test {

namespace {

constexpr int kObstacleLevel = 13;

// Rows of resting cells at the bottom, every tile in turn, with some gaps.
void fillBottomRows(GameState& s) {
  for (int y = 19; y <= MaxIconY; ++y) {
    for (int x = 0; x <= s.GameIconX; ++x) {
      if ((x + y) % 4 != 0) s.Board(x, y) = static_cast<BlkNumType>((x + 3 * y) % 14 + 1);
    }
  }
}

// Every shape's preview, ten to a row, right of the game window.
void drawAllPreviews(WellDrawing& well) {
  std::vector<int16_t> shapes;
  for (int16_t shape = 1; shape <= 42; ++shape) shapes.push_back(shape);
  for (int16_t shape = 101; shape <= 119; ++shape) shapes.push_back(shape);
  shapes.insert(shapes.end(), {-15, -16});
  for (size_t i = 0; i < shapes.size(); ++i) {
    const auto x = static_cast<int16_t>(381 + 25 * (i % 10));
    const auto y = static_cast<int16_t>(20 + 25 * (i / 10));
    well.PreView(x, y, shapes[i], i % 2 == 0 ? 14 : 15);
  }
}

// One picture: a fresh rig with the tiles loaded, `scene` drawn on it.
bool picture(const std::filesystem::path& tiles, const std::filesystem::path& file,
             const std::function<void(WellRig&)>& scene) {
  WellRig rig(tiles);
  rig.base.muzix.SoundToggle = SOff;
  try {
    rig.well.ZShapeImgInit();
    if (rig.well.BlockImgRC != 0) return false;
    scene(rig);
  } catch (const platform::HeadlessTimeLimit&) {
    return false;
  }
  return rig.base.machine.savePng(file);
}

}  // namespace

bool WriteWellGallery(const std::filesystem::path& directory,
                      const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  std::filesystem::path tiles = gameDirectory;
  const bool standIn = tiles.empty();
  if (standIn) {
    tiles = std::filesystem::temp_directory_path() /
            ("zv-well-gallery-tiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tiles);
    if (!WriteBlocksFixture(tiles)) return false;
  }
  bool written = true;
  for (const uint8_t gameIconX : {4, 15, 25}) {
    const std::string name = "well_" + std::to_string(gameIconX + 1) + "_columns.png";
    written &= picture(tiles, directory / name, [gameIconX](WellRig& rig) {
      rig.s.GameIconX = gameIconX;
      fillBottomRows(rig.s);
      rig.well.InitGameWin();
      rig.well.RedrawWell();
      rig.well.Grid(GridColor);
    });
  }
  written &= picture(tiles, directory / "obstacles_level_13.png", [](WellRig& rig) {
    PascalRandom random(1);
    rig.s.ZGame.GLevel = kObstacleLevel;
    SetVarByLevel(rig.s, random);
    rig.well.InitGameWin();
    AddHinder(rig.s, random, rig.well, kObstacleLevel);
  });
  written &= picture(tiles, directory / "previews.png", [](WellRig& rig) {
    rig.well.InitGameWin();
    rig.gui.FullPort();
    drawAllPreviews(rig.well);
  });
  if (standIn) std::filesystem::remove_all(tiles);
  return written;
}

}  // namespace game::test
