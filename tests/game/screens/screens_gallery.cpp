#include <unistd.h>

#include <string>
#include <system_error>

#include "tests/game/screens/screens_rig.h"

namespace game::test {

namespace {

constexpr const char* kTitlePicture = "ZC2ST.ZIM";
constexpr int kTitleWidth = 260;
constexpr int kTitleHeight = 105;

// Bands of colour crossed by a diagonal, the size of the game's title picture.
uint8_t StandInTitle(int x, int y) {
  if ((x + 2 * y) % 64 < 6) return 15;
  return static_cast<uint8_t>(1 + (y / 15 + x / 65) % 14);
}

// A folder that holds a title picture: the game's, else one of our own,
// removed again afterwards.
class TitlePictureFolder {
 public:
  explicit TitlePictureFolder(const std::optional<std::filesystem::path>& gameDirectory) {
    if (gameDirectory && holdsTitle(*gameDirectory)) {
      path_ = *gameDirectory;
      return;
    }
    path_ = std::filesystem::temp_directory_path() /
            ("zv-screens-gallery-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    WritePicture(path_ / kTitlePicture, kTitleWidth, kTitleHeight, StandInTitle);
    own_ = true;
  }
  ~TitlePictureFolder() {
    std::error_code ec;
    if (own_) std::filesystem::remove_all(path_, ec);
  }
  TitlePictureFolder(const TitlePictureFolder&) = delete;
  TitlePictureFolder& operator=(const TitlePictureFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static bool holdsTitle(const std::filesystem::path& directory) {
    platform::HeadlessMachine machine;
    return platform::Dos(machine, directory).fileExists(kTitlePicture);
  }

  std::filesystem::path path_;
  bool own_ = false;
};

}  // namespace

bool WriteScreensGallery(const std::filesystem::path& directory,
                         const std::optional<std::filesystem::path>& gameDirectory) {
  std::filesystem::create_directories(directory);
  const TitlePictureFolder pictures(gameDirectory);
  bool written = true;
  const auto save = [&](ScreensRig& rig, const char* name) {
    written &= rig.machine.savePng(directory / name);
  };
  {
    ScreensRig rig(pictures.path());
    rig.muzix.SoundToggle = SOff;
    rig.machine.whenWaiting([&] {
      save(rig, "help_page_one.png");
      rig.machine.whenWaiting([&] { save(rig, "help_page_two.png"); });
    });
    rig.machine.typeTextWhenWaiting("  ");
    rig.screens.ToHelp(false);
  }
  const std::pair<const char*, void (InfoScreens::*)()> boxes[] = {
      {"about_box.png", &InfoScreens::ToAbout},
      {"ordering_box.png", &InfoScreens::ToOrderInfo},
  };
  for (const auto& [name, show] : boxes) {
    ScreensRig rig(pictures.path());
    rig.muzix.SoundToggle = SOff;
    rig.machine.whenWaiting([&, file = name] { save(rig, file); });
    rig.machine.typeTextWhenWaiting(" ");
    (rig.screens.*show)();
  }
  {
    ScreensRig rig(pictures.path());
    rig.muzix.SoundToggle = SOff;
    rig.screens.ShowST(364, 5, 7, 4);
    save(rig, "title_box.png");
  }
  return written;
}

}  // namespace game::test
