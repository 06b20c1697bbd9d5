#include "tests/game/toolkit/gui_test_rig.h"

#include "game/toolkit/windows.h"

namespace game::test {

GuiRig::GuiRig(std::optional<std::filesystem::path> directory)
    : game(machine, {.directory = directory.value_or(scratch.path()),
                     .textMirror = &consoleText,
                     .random = &random}) {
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
