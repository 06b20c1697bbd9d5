#include "tests/game/toolkit/gui_test_rig.h"

#include "game/toolkit/windows.h"
#include "platform/fonts/fonts.h"

namespace game::test {

int TextMismatches(const std::vector<uint8_t>& screen, int x, int y, std::string_view text,
                   uint8_t ink, uint8_t paper) {
  int wrong = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = platform::kFont8x8[static_cast<uint8_t>(text[i])];
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        const bool set = glyph[static_cast<size_t>(row)] & (0x80 >> column);
        const size_t at =
            static_cast<size_t>((y + row) * 640 + x + static_cast<int>(i) * 8 + column);
        wrong += screen[at] != (set ? ink : paper);
      }
    }
  }
  return wrong;
}

GuiRig::GuiRig(std::optional<std::filesystem::path> directory)
    : game(machine, {.directory = directory.value_or(scratch.path()),
                     .textMirror = &consoleText,
                     .random = &draws}) {
  int driver = platform::bgi::EGA, mode = platform::bgi::EGAHi;
  graph.InitGraph(driver, mode, "");
  kit.gxSetDisplay(platform::gxEGA_10);
  kit.gxInstallDMM("", 0);
}

void GuiRig::paintPattern() {
  auto page = machine.video().page(0);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) page[static_cast<size_t>(y * 640 + x)] = pattern(x, y);
  }
  machine.video().touch();
}

bool WriteGuiGallery(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  bool written = true;
  {
    GuiRig rig;
    rig.muzix.SoundToggle = SOff;
    Obj3DWindowHead caption(rig.gui);
    caption.Init(120, 60, 520, 290, 1, 7);
    caption.SetHeader("High Scores");
    caption.Select();
    caption.PopOut();
    written &= rig.machine.savePng(directory / "caption_window.png");
  }
  {
    GuiRig rig;
    rig.muzix.SoundToggle = SOff;
    rig.paintPattern();
    Obj3DWindow plain(rig.gui);
    plain.Init(160, 80, 480, 270, 3, 7);
    plain.Select();
    plain.PopOut();
    written &= rig.machine.savePng(directory / "plain_window.png");
  }
  {
    GuiRig rig;
    rig.muzix.SoundToggle = SOff;
    rig.machine.whenWaiting([&] { written &= rig.machine.savePng(directory / "menu.png"); });
    rig.machine.typeTextWhenWaiting("\r");
    rig.menus.MenuChoice(320, 175, 160, "Music", "NO MUSIC|Music A|Music B|Random", 2);
  }
  return written;
}

}  // namespace game::test
