// artgen: draws the title program's pictures and animations and the end
// screen's picture from the sources in the art folder.
//
//   artgen <picture> <art folder> <output file> [<preview png>]
//   artgen icon-<size> <art folder> <output png>
//
// A malformed source stops it with "file:line: message" and exit code 1.
#include "tools/common/build_files.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "icon.h"
#include "pictures.h"
#include "preview.h"

namespace {

using artgen::Animation;
using artgen::Picture;
namespace fs = std::filesystem;

std::vector<uint8_t> finish(const Picture& picture, const std::optional<fs::path>& preview) {
  if (preview) artgen::writePicturePreview(picture, *preview);
  return platform::encodePcx(picture.image);
}

std::vector<uint8_t> finish(const Animation& animation, const std::optional<fs::path>& preview) {
  if (preview) artgen::writeAnimationPreview(animation, 4, *preview);
  return platform::encodeFlc(animation.width, animation.height, animation.delayMs,
                             animation.frames);
}

struct Job {
  std::string_view name;
  std::function<std::vector<uint8_t>(const fs::path& art, const std::optional<fs::path>& preview)>
      make;
};

const Job kJobs[] = {
    {"title",
     [](const fs::path& art, const std::optional<fs::path>& preview) {
       const Picture picture = artgen::titlePicture(artgen::TitleScene(art));
       if (preview) {
         artgen::writeFadePreview(picture, fs::path(*preview).replace_extension(".fade.png"));
       }
       return finish(picture, preview);
     }},
    {"opening",
     [](const fs::path& art, const std::optional<fs::path>& preview) {
       return finish(artgen::openingAnimation(artgen::TitleScene(art)), preview);
     }},
    {"flight",
     [](const fs::path& art, const std::optional<fs::path>& preview) {
       return finish(artgen::flightAnimation(artgen::TitleScene(art)), preview);
     }},
    {"publisher",
     [](const fs::path&, const std::optional<fs::path>& preview) {
       return finish(artgen::publisherPicture(), preview);
     }},
    {"celebration",
     [](const fs::path&, const std::optional<fs::path>& preview) {
       return finish(artgen::celebrationPicture(), preview);
     }},
};

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  if (!buildtool::writeFile(file, bytes))
    throw std::runtime_error(file.string() + ": cannot be written");
}

// The icon's size, for a name "icon-<size>".
std::optional<int> iconSize(std::string_view name) {
  constexpr std::string_view kIcon = "icon-";
  if (!name.starts_with(kIcon)) return std::nullopt;
  const int size = std::atoi(std::string(name.substr(kIcon.size())).c_str());
  if (size < 8 || size > 1024) return std::nullopt;
  return size;
}

int usage() {
  std::fputs(
      "usage: artgen <picture> <art folder> <output file> [<preview png>]\n"
      "       artgen icon-<size> <art folder> <output png>\npictures:",
      stderr);
  for (const Job& job : kJobs) std::fprintf(stderr, " %.*s", int(job.name.size()), job.name.data());
  std::fputs("\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) return usage();
  const std::string_view name = argv[1];
  if (const auto size = iconSize(name)) {
    try {
      writeFile(argv[3], artgen::robotIcon(argv[2], *size));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
    return 0;
  }
  const Job* job = nullptr;
  for (const Job& j : kJobs) {
    if (j.name == name) job = &j;
  }
  if (!job) return usage();
  try {
    const std::optional<fs::path> preview =
        argc == 5 ? std::optional<fs::path>(argv[4]) : std::nullopt;
    writeFile(argv[3], job->make(argv[2], preview));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
