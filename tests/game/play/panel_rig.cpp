#include "tests/game/play/panel_rig.h"

#include "tests/support/pcx_fixture.h"

#include <algorithm>

namespace game::test {

uint8_t RobotFixturePixel(int x, int y) {
  if (y >= RobotFixtureLegRow) return RobotFixtureLegColour;
  return static_cast<uint8_t>(x / RobotObj::PosePitch + 1);
}

platform::PcxImage RobotFixture() {
  return testsupport::PictureOf(RobotObj::PictureWidth, RobotObj::PictureHeight, RobotFixturePixel);
}

bool WriteRobotFixture(const std::filesystem::path& directory) {
  return testsupport::WritePcx(directory / "ROBOT.ZIM", RobotFixture());
}

PanelRig::PanelRig(const std::filesystem::path& directory) : base(directory) {
  base.game.typewriter = [this](std::string_view text) {
    typed.emplace_back(text);
    base.font.Font(text);
  };
}

bool PanelRig::showsText(int x, int y, std::string_view text, int colour, int background, int size,
                         int width, bool shadow, int page) {
  const auto shown = base.machine.video().page(page);
  GuiRig reference;
  reference.graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, size);
  reference.font.Shadow = shadow;
  const int shadowWidth = shadow ? reference.font.ShadowWidth : 0;
  if (width < 0) width = reference.graph.TextWidth(text) + shadowWidth;
  const int height = reference.graph.TextHeight(text) + shadowWidth;
  reference.gui.ClearArea(x, y, x + width - 1, y + height - 1, background);
  reference.graph.SetColor(colour);
  reference.graph.MoveTo(x, y);
  reference.font.Font(text);
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      if (shown[static_cast<size_t>(py * 640 + px)] != reference.pixel(px, py)) return false;
    }
  }
  return true;
}

std::optional<std::filesystem::path> GalleryPictures(
    const std::filesystem::path& gameDirectory, const std::filesystem::path& directory,
    const std::function<bool(const std::filesystem::path&)>& writeFixtures) {
  if (!gameDirectory.empty()) return gameDirectory;
  const std::filesystem::path fixtures = directory / "fixture";
  std::filesystem::create_directories(fixtures);
  if (!writeFixtures(fixtures)) return std::nullopt;
  return fixtures;
}

}  // namespace game::test
