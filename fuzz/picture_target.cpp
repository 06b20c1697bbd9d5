#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/targets.h"
#include "game/toolkit/picture_loader.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/headless_machine.h"

namespace fuzz {

namespace {

// One machine for the run, in the game's graphics mode, reading its files
// from a folder of the run's own: the bytes are the picture file it reads.
struct Screen {
  Screen() {
    int driver = platform::bgi::EGA, mode = platform::bgi::EGAHi;
    graph.InitGraph(driver, mode, "");
    kit.gxSetDisplay(platform::gxEGA_10);
  }
  ~Screen() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  // In memory where the host has a tmpfs for it: the file is written anew for every input.
  static std::filesystem::path NewFolder() {
    std::error_code noShm;
    const auto base = std::filesystem::is_directory("/dev/shm", noShm)
                          ? std::filesystem::path("/dev/shm")
                          : std::filesystem::temp_directory_path();
    auto path = base / ("zv-fuzz-picture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }

  std::filesystem::path folder = NewFolder();
  platform::HeadlessMachine machine;
  platform::Dos dos{machine, folder};
  platform::Graph graph{machine};
  platform::PictureKit kit{machine, dos, graph};
};

}  // namespace

// Loads the bytes as a picture file the way the game loads its pictures,
// shows it at the screen's lower right (so it is clipped) and lays it into a
// buffer of another size.
int pictureTarget(const uint8_t* data, size_t size) {
  static Screen screen;
  {
    std::ofstream out(screen.folder / "PIC.ZIM", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::PictureKit& kit = screen.kit;
  platform::GXHEADER picture;
  if (game::PictureLoaded(game::LoadGXH(kit, "PIC.ZIM", picture))) {
    kit.gxVirtualDisplay(picture, 0, 0, 600, 330, 639, 349, 0);
    platform::GXHEADER strip;
    if (kit.gxCreateVirtual(platform::gxCMM, strip, platform::gxEGA_10, 37, 11) ==
        platform::gxSUCCESS) {
      kit.pcxFileVirtual("PIC.ZIM", strip, 5, 3);
      kit.gxDestroyVirtual(strip);
    }
    kit.pcxFreeImage(picture);
  }
  return 0;
}

}  // namespace fuzz
