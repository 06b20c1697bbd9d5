#include "tests/game/play/panel_rig.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace game::testing {

uint8_t RobotFixturePixel(int x, int y) {
  if (y >= RobotFixtureLegRow) return RobotFixtureLegColour;
  return static_cast<uint8_t>(x / RobotObj::PosePitch + 1);
}

platform::PcxImage RobotFixture() {
  platform::PcxImage image;
  image.width = RobotObj::PictureWidth;
  image.height = RobotObj::PictureHeight;
  image.pixels.resize(static_cast<size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels[static_cast<size_t>(y * image.width + x)] = RobotFixturePixel(x, y);
    }
  }
  return image;
}

bool WriteRobotFixture(const std::filesystem::path& directory) {
  const std::vector<uint8_t> bytes = platform::encodePcx(RobotFixture());
  std::ofstream out(directory / "ROBOT.ZIM", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

PanelRig::PanelRig(const std::filesystem::path& directory) : base(directory) {
  base.machine.setQuitHandler([this] {
    if (auto action = std::exchange(due_, nullptr)) action();
  });
}

bool PanelRig::showsText(int x, int y, std::string_view text, int colour, int background, int size,
                         int columns, int page) {
  const auto shown = base.machine.video().page(page);
  GuiRig reference;
  reference.graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, size);
  const int textWidth = reference.graph.TextWidth(text);
  const int width = columns < 0 ? textWidth : std::min(columns, textWidth);
  const int height = reference.graph.TextHeight(text);
  reference.gui.ClearArea(x, y, x + width - 1, y + height - 1, background);
  reference.graph.SetColor(colour);
  reference.graph.OutTextXY(x, y, text);
  for (int py = y; py < y + height; ++py) {
    for (int px = x; px < x + width; ++px) {
      if (shown[static_cast<size_t>(py * 640 + px)] != reference.pixel(px, py)) return false;
    }
  }
  return true;
}

void PanelRig::at(uint64_t micros, std::function<void()> action) {
  due_ = std::move(action);
  base.machine.schedule({.atMicros = micros, .kind = platform::ScriptedInput::Kind::Quit});
}

}  // namespace game::testing
