#include <functional>
#include <string>

#include "game/well/hinder.h"
#include "game/well/level.h"
#include "tests/game/play/panel_rig.h"
#include "tests/game/well/well_rig.h"

namespace game::test {

namespace {

constexpr uint64_t kSecond = 1'000'000;
constexpr uint64_t kLook = 500;             // between two looks at the laser
constexpr uint64_t kLaserRemoval = 60'000;  // after square 20: some squares gone
constexpr int32_t kLevel = 13;              // with start rows and an obstacle picture

void setUpLevel(PanelRig& rig) {
  rig.base.muzix.SoundToggle = SOff;
  rig.s.ZGame.GLevel = kLevel;
  SetVarByLevel(rig.s, rig.base.random);
  rig.s.ZGame.TScore = 1250;
  rig.s.ZGame.Bank = 2;
  rig.s.ZGame.Booster = 10;  // two-digit counts, as play reaches them
  rig.s.ZGame.RBomb = 1;
  rig.s.ZGame.SBomb = 11;
  rig.robot.Init();
  rig.well.ZShapeImgInit();
  rig.well.InitGameWin();
}

// The well as play begins after the level start: its random start rows and
// its obstacle picture.
void layTheWell(PanelRig& rig) {
  RandomBlock(rig.s, rig.base.random, rig.well, rig.s.BlockHeight);
  AddHinder(rig.s, rig.base.random, rig.well, static_cast<int16_t>(kLevel));
  rig.well.InitGameWin();
  rig.well.ToGameWin();
  rig.well.RefreshScr();
}

// The highest row that holds a cell, where a player aims a bomb.
uint8_t topOfTheStack(const GameState& s) {
  for (int y = 0; y < MaxIconY; ++y) {
    for (int x = 0; x <= s.GameIconX; ++x) {
      if (s.Board(x, y) != Empty) return static_cast<uint8_t>(y);
    }
  }
  return MaxIconY;
}

}  // namespace

bool WritePanelGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  const auto found = GalleryPictures(gameDirectory, directory, [](const auto& folder) {
    return WriteRobotFixture(folder) && WriteBlocksFixture(folder);
  });
  if (!found) return false;
  const std::filesystem::path& pictures = *found;
  bool written = true;
  {
    PanelRig rig{pictures};
    setUpLevel(rig);
    rig.gui.ClearArea(0, 0, 639, 349, 1);
    for (uint8_t pose = RNor; pose <= RFIRE; ++pose) {
      rig.robot.Put(static_cast<int16_t>(20 + 45 * (pose - 1)), 150, pose);
    }
    written &= rig.base.machine.savePng(directory / "robot_poses.png");
  }
  {
    PanelRig rig{pictures};
    setUpLevel(rig);
    // Three frames of the laser: the beam, the squares grown, the squares going.
    int frame = 0;
    uint64_t grown = 0;
    const auto save = [&] {
      written &=
          rig.base.machine.savePng(directory / ("robot_laser_" + std::to_string(++frame) + ".png"));
    };
    std::function<void()> look = [&] {
      const int16_t x = rig.robot.RX, y = rig.robot.RY;
      if (frame == 0 && rig.pixel(x - 100, y + 25) == 14) save();
      if (frame == 1 && rig.pixel(x - 335 - 60, y + 25) != 0) {
        save();
        grown = rig.now();
      }
      if (frame == 2 && rig.now() >= grown + kLaserRemoval) save();
      if (frame < 3) rig.at(rig.now() + kLook, look);
    };
    rig.entrance.ControlRobot(true);
    rig.at(rig.now(), look);
    rig.robot.Point(rig.robot.RX, rig.robot.RY);
    layTheWell(rig);
    written &= rig.base.machine.savePng(directory / "status_panel.png");
    {
      rig.at(rig.now() + kSecond / 2,
             [&] { written &= rig.base.machine.savePng(directory / "flash_box.png"); });
      rig.panel.Flash(200, 160, 180, "Bank is full!", "+20 points");
    }
    {
      rig.well.ToGameWin();
      rig.at(rig.now() + kSecond / 2,
             [&] { written &= rig.base.machine.savePng(directory / "aiming_bar.png"); });
      rig.base.machine.pressKey(rig.now() + kSecond, {0x39, false});
      rig.panel.FlashBar(topOfTheStack(rig.s));
      rig.panel.DrawArrow(true, 20, 10);
    }
  }
  return written;
}

}  // namespace game::test
