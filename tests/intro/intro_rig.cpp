#include "tests/intro/intro_rig.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "intro/intro.h"
#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "tests/platform/codecs/test_samples.h"

namespace intro_test {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 10;

// 6-bit colours as a PCX file holds them, in 8 bits.
platform::RgbTriple eightBit(const platform::Rgb6& c) {
  return {static_cast<uint8_t>(c[0] * 4), static_cast<uint8_t>(c[1] * 4),
          static_cast<uint8_t>(c[2] * 4)};
}

platform::PcxImage screenPicture() {
  platform::PcxImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.colours = 256;
  image.pixels.assign(static_cast<size_t>(kScreenWidth * kScreenHeight), 0);
  return image;
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

}  // namespace

std::vector<uint8_t> titlePictureFile() {
  platform::PcxImage image = screenPicture();
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = static_cast<int>(i % kScreenWidth) < kScreenWidth / 2 ? 1 : 2;
  image.palette[1] = eightBit(kTitleColour1);
  image.palette[2] = eightBit(kTitleColour2);
  return platform::encodePcx(image);
}

std::vector<uint8_t> firstAnimationFile() {
  // 64-level colours for the three frames' colours, with the first frame.
  codecs_test::FlicChunk colours{11, {1, 0, kFirstColour, kFirstFrames}, {}};
  for (int i = 0; i < kFirstFrames; ++i) colours.body.insert(colours.body.end(), {20, 40, 60});
  std::vector<codecs_test::FlicFrameChunks> frames;
  for (int i = 0; i < kFirstFrames; ++i) {
    const auto colour = static_cast<uint8_t>(kFirstColour + i);
    frames.push_back({codecs_test::solidByteRun(kFrameWidth, kFrameHeight, colour)});
  }
  frames.front().insert(frames.front().begin(), colours);
  return codecs_test::buildFlic(0xAF11, kFrameWidth, kFrameHeight, 5, frames);
}

std::vector<uint8_t> mainAnimationFile() {
  platform::Palette256 palette{};
  for (int i = 0; i < kMainFrames; ++i) palette[kMainColour + i] = {30, 10, 50};
  std::vector<platform::FlicFrame> frames;
  for (int i = 0; i < kMainFrames; ++i) {
    const auto colour = static_cast<uint8_t>(kMainColour + i);
    frames.push_back({kFrameWidth, kFrameHeight,
                      std::vector<uint8_t>(kFrameWidth * kFrameHeight, colour), palette, false});
  }
  return platform::encodeFlc(kFrameWidth, kFrameHeight, kMainFrameMicros / 1000, frames);
}

std::vector<uint8_t> publisherPictureFile() {
  platform::PcxImage image = screenPicture();
  std::ranges::fill(image.pixels, kPublisherColour);
  image.palette[kPublisherColour] = eightBit(kPublisherGreen);
  return platform::encodePcx(image);
}

void writeSampleFiles(const std::filesystem::path& folder) {
  writeFile(folder / intro::kTitlePicture, titlePictureFile());
  writeFile(folder / intro::kFirstAnimation, firstAnimationFile());
  writeFile(folder / intro::kMainAnimation, mainAnimationFile());
  writeFile(folder / intro::kPublisherPicture, publisherPictureFile());
}

IntroRun::IntroRun(const std::filesystem::path& folder) : dos(machine, folder) {}

platform::MachineSettings IntroRun::settings() {
  platform::MachineSettings settings = platform::HeadlessMachine::defaultSettings();
  settings.emptyPollMicros = 0;
  return settings;
}

int IntroRun::run() {
  return intro::RunIntro(machine, dos, console);
}

}  // namespace intro_test
