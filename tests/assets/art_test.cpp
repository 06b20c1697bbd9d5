// The title program's pictures and animations, the end screen's picture and
// the player's documents, as the build leaves them in the game directory.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

const std::filesystem::path kGameDir = ZORVANT_GAME_DIR;

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failure in
// the caller's checks.
std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PictureCase {
  const char* file;
  int width;
  int height;
  int colours;
  size_t minimumColoursUsed;
};

TEST(ArtPictures, HaveTheirSizesAndColours) {
  const PictureCase cases[] = {
      {"zintro.zim", 320, 200, 256, 100},
      {"ombrel.zim", 320, 200, 256, 100},
      {"ZMC.ZIM", 480, 220, 16, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = readBytes(kGameDir / c.file);
    const PcxResult picture = decodePcx(bytes);
    // Stops the whole test, since the lines below read the decoded picture.
    ASSERT_TRUE(picture.hasValue()) << describe(picture.error());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    EXPECT_EQ(picture->colours, c.colours);
    const std::set<uint8_t> used(picture->pixels.begin(), picture->pixels.end());
    EXPECT_GE(used.size(), c.minimumColoursUsed) << "a picture, not a fill";
    // Every colour in use is one the palette really holds, not a black gap.
    std::set<RgbTriple> shown;
    // Collects the colours behind the used indices. If two of 12 used indices were both black, the
    // set would hold 11 and the comparison below would fail.
    for (uint8_t index : used) shown.insert(picture->palette[index]);
    EXPECT_EQ(shown.size(), used.size()) << "two indices of the same colour";
  }
}

// A colour with no hue, darker than white: what a tint dithered onto the
// palette's greys leaves as speckles.
bool grey(const RgbTriple& c) {
  const int high = *std::ranges::max_element(c), low = *std::ranges::min_element(c);
  return high - low <= 6 && high > 24 && high < 240;
}

int greysIn(const PcxImage& picture, int left, int top, int right, int bottom) {
  int greys = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      greys += grey(picture.palette[picture.pixels[static_cast<size_t>(y * picture.width + x)]]);
    }
  }
  return greys;
}

TEST(ArtPictures, NoGreySpecklesInTheSkiesAndFlames) {
  const PcxResult publisher = decodePcx(readBytes(kGameDir / "ombrel.zim"));
  ASSERT_TRUE(publisher.hasValue());
  // The moon's halo in the night above the umbrella.
  EXPECT_EQ(greysIn(*publisher, 0, 0, 320, 28), 0);
  const PcxResult title = decodePcx(readBytes(kGameDir / "zintro.zim"));
  ASSERT_TRUE(title.hasValue());
  // The robot's jet flame on the title card, below its feet at the middle.
  EXPECT_EQ(greysIn(*title, 140, 92, 182, 114), 0);
}

TEST(ArtPictures, EndScreenPictureLoadsInTheGameAndFitsBelowTheName) {
  HeadlessMachine machine;
  Dos dos(machine, kGameDir);
  Graph graph(machine);
  PictureKit kit(machine, dos, graph);
  int driver = bgi::EGA, mode = bgi::EGAHi;
  graph.InitGraph(driver, mode, "");
  ASSERT_EQ(kit.gxSetDisplay(gxEGA_10), gxSUCCESS);
  GXHEADER header;
  ASSERT_EQ(kit.pcxFileImage(gxCMM, "ZMC.ZIM", header, gxUSE_DISPLAY), gxSUCCESS);
  // The end screen centres the picture's extent in the 640x350 screen, 20
  // pixels low, below the player's name (size 2 text centred on y = 45) and
  // above the bottom margin of 27 pixels.
  constexpr int kMaxX = 639, kMaxY = 349;
  // The header's corners are inclusive, so a 480x220 picture gives w = 479 and h = 219. Then left
  // is 319 - 239 = 80 and top is 174 - (109 - 20) = 85, which clears the name at 53, and the
  // bottom at 304 stays above 322.
  const int w = header.x2 - header.x1, h = header.y2 - header.y1;
  const int left = kMaxX / 2 - w / 2, top = kMaxY / 2 - (h / 2 - 20);
  EXPECT_GE(left, 6);
  EXPECT_GT(top, 45 + 8) << "over the name";
  EXPECT_LE(top + h, kMaxY - 27);
  // The extent may differ somewhat from the file's size: 440 to 520 wide passes, and 190 to 250
  // high.
  EXPECT_NEAR(w + 1, 480, 40);
  EXPECT_NEAR(h + 1, 220, 30);
  EXPECT_EQ(kit.pcxFreeImage(header), gxSUCCESS);
}

struct Played {
  std::vector<FlicFrame> frames;
  uint32_t delayMicros = 0;
};

// Plays the animation through to its end, as the title program shows it.
Played play(const std::vector<uint8_t>& bytes) {
  Played played;
  auto reader = FlicReader::open(bytes);
  // EXPECT, because ASSERT needs a function that returns void. On failure the result has no
  // frames, and the tests check for that before they use it.
  EXPECT_TRUE(reader.hasValue());
  if (!reader) return played;
  EXPECT_EQ(reader->width(), 320);
  EXPECT_EQ(reader->height(), 200);
  played.delayMicros = reader->frameDelayMicros();
  // One canvas serves the whole run, since FLIC frames are coded as changes to the one before; the
  // vector gets a copy of each state.
  FlicFrame canvas;
  while (reader->nextFrame(canvas)) played.frames.push_back(canvas);
  // These tell an animation that reached its end from one that broke off early.
  EXPECT_FALSE(reader->error().has_value());
  EXPECT_TRUE(reader->atEnd());
  EXPECT_EQ(static_cast<int>(played.frames.size()), reader->frameCount());
  return played;
}

// Compares colours rather than indices, so a palette change alone counts as motion, and a
// renumbered palette with the same colours does not. Both frames must have the same size and at
// least one pixel. At 320x200, 640 differing pixels give 0.01.
double changedShare(const FlicFrame& a, const FlicFrame& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const auto& ca = a.palette[a.pixels[i]];
    const auto& cb = b.palette[b.pixels[i]];
    changed += ca != cb;
  }
  return double(changed) / double(a.pixels.size());
}

// The logo builds itself from an empty sky in the first animation: the
// title card before it must not show it already.
TEST(ArtPictures, TheTitleCardKeepsTheLogoForTheAnimation) {
  const PcxResult title = decodePcx(readBytes(kGameDir / "zintro.zim"));
  ASSERT_TRUE(title.hasValue());
  const Played opening = play(readBytes(kGameDir / "Z2G0.zfl"));
  ASSERT_FALSE(opening.frames.empty());
  const FlicFrame& built = opening.frames.back();
  ASSERT_EQ(built.pixels.size(), title->pixels.size());
  // The rows of the logo's letters: most of the finished logo's block
  // pixels (the bright ones) are not on the card. The animation's colours
  // have six bits, the picture's eight.
  size_t blocks = 0, shared = 0;
  for (size_t i = 0; i < 320 * 80; ++i) {
    const RgbTriple& c = built.palette[built.pixels[i]];
    if (*std::ranges::max_element(c) < 38) continue;
    ++blocks;
    const RgbTriple& card = title->palette[title->pixels[i]];
    shared +=
        std::ranges::equal(card, c, [](uint8_t eight, uint8_t six) { return eight >> 2 == six; });
  }
  ASSERT_GT(blocks, 1000u) << "the logo stands there at the end";
  EXPECT_LT(shared, blocks / 10);
}

TEST(ArtAnimations, PlayToTheEndAndMoveAllTheWay) {
  for (const char* file : {"Z2G0.zfl", "Z2G.zfl"}) {
    SCOPED_TRACE(file);
    const auto bytes = readBytes(kGameDir / file);
    EXPECT_LT(bytes.size(), 1u << 20);
    const Played played = play(bytes);
    // Has to stop the test when it fails, because front() and the middle frame are read below.
    ASSERT_GE(played.frames.size(), 40u) << "a few seconds";
    EXPECT_GE(played.delayMicros, 20'000u);
    EXPECT_LE(played.delayMicros, 200'000u);
    // Ties length and speed together: 40 frames of 50,000 microseconds last 2 seconds, and 40 of
    // 200,000 last 8.
    const double seconds = double(played.frames.size()) * played.delayMicros / 1e6;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 8.0);
    int moving = 0;
    for (size_t n = 1; n < played.frames.size(); ++n) {
      // Adds 1 for a pair with more than 32 of its 64,000 pixels changed.
      moving += changedShare(played.frames[n - 1], played.frames[n]) > 0.0005;
    }
    // For 40 frames at least 30 of the 39 pairs must move.
    EXPECT_GE(moving, int(played.frames.size()) * 3 / 4) << "frames that change";
    // Small changes that return to the same picture would pass the count above; this asks for a
    // real difference between start and middle.
    EXPECT_GT(changedShare(played.frames.front(), played.frames[played.frames.size() / 2]), 0.01);
  }
}

// More than the stars' twinkle: something of the picture itself moves.
constexpr double kVisibleMotion = 0.004;

TEST(ArtAnimations, TheMainPartMovesUntilItsLastFrame) {
  const Played main = play(readBytes(kGameDir / "Z2G.zfl"));
  // Guards the division below.
  ASSERT_GT(main.delayMicros, 0u);
  const size_t lastSecond = 1'000'000 / main.delayMicros;
  // Keeps the first n at 2 or more, so that n - 1 is a valid index.
  ASSERT_GT(main.frames.size(), lastSecond + 1);
  // With 60 frames at 10 a second n runs 50, 52 to 58, comparing frames 49 with 51 up to 57 with
  // 59. Looking two frames apart lets slow motion add up to the threshold, which is 256 pixels at
  // 320x200.
  for (size_t n = main.frames.size() - lastSecond; n + 1 < main.frames.size(); n += 2) {
    EXPECT_GT(changedShare(main.frames[n - 1], main.frames[n + 1]), kVisibleMotion)
        << "still at frame " << n << ": " << changedShare(main.frames[n - 1], main.frames[n + 1]);
  }
}

TEST(ArtAnimations, MainPartRepeatsSeamlesslyAndFollowsTheFirst) {
  const Played first = play(readBytes(kGameDir / "Z2G0.zfl"));
  const Played main = play(readBytes(kGameDir / "Z2G.zfl"));
  // front() and back() below are undefined on an empty vector.
  ASSERT_FALSE(first.frames.empty());
  ASSERT_FALSE(main.frames.empty());
  // It is played again from its first frame while its last one is showing.
  EXPECT_LT(changedShare(main.frames.back(), main.frames.front()), 0.01);
  // The first part has to end on nearly the picture the main part begins with, or the change
  // between them would jump.
  EXPECT_LT(changedShare(first.frames.back(), main.frames.front()), 0.01);
}

TEST(ArtDocuments, AreThereAndFitTheTextScreen) {
  const std::pair<const char*, size_t> documents[] = {
      {"PROGINFO.INF", 2000}, {"Z2HELP.HLP", 8000}, {"S2OBJ.HIM", 500}};
  for (const auto& [file, minimumSize] : documents) {
    SCOPED_TRACE(file);
    std::ifstream in(kGameDir / file);
    ASSERT_TRUE(in);
    size_t size = 0;
    for (std::string line; std::getline(in, line);) {
      // Files with DOS line ends keep their '\r' after getline, which would count as a column and
      // fail the character test.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_LE(line.size(), 79u) << line;
      // Plain printable ASCII passes. Tabs fail the lower bound, and bytes above 127 fail one of
      // the two whether char is signed or not.
      EXPECT_TRUE(std::ranges::all_of(line, [](char c) { return c >= 32 && c < 127; })) << line;
      // The 1 stands for the line break, however it is stored.
      size += line.size() + 1;
    }
    EXPECT_GE(size, minimumSize);
  }
}

// The desktop's small icons are drawn pixel by pixel: every pixel wholly
// the robot's or wholly clear, none a blur of a larger drawing.
TEST(ArtIcons, TheSmallSizesAreCrispPixelArt) {
  for (const int size : {16, 24}) {
    SCOPED_TRACE(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const auto bytes =
        readBytes(std::filesystem::path(ZORVANT_ICON_DIR) / name / (ZORVANT_APP_ID ".png"));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(size));
    int opaque = 0, blurred = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) {
      opaque += rgba[i] == 255;
      blurred += rgba[i] != 0 && rgba[i] != 255;
    }
    EXPECT_EQ(blurred, 0);
    EXPECT_GT(opaque, size * size / 3) << "the robot fills the icon";
  }
}

// The drawing tool on a malformed source: it must stop the build and say
// where, and leave no picture behind.
struct SourceErrorCase {
  const char* logo;
  int line;
  const char* message;
};

TEST(ArtSources, MalformedSourceStopsTheToolWithFileAndLine) {
  const std::filesystem::path artgen = kGameDir.parent_path() / "bin" / "artgen";
  const SourceErrorCase cases[] = {
      {"colour . none\nsprite zorvant\n.x.\nend\n", 3, "character 'x' is not in the legend"},
      {"colour . none\nsprite zorvant\n...\n..\nend\n", 4,
       "row is 2 wide, the sprite's first row 3"},
      {"colour r #12345g\n", 1, "bad colour '#12345g': expected #rrggbb or none"},
      {"colour r #123456\ncolour r none\n", 2, "colour 'r' is already defined"},
      {"colour . none\nsprite zorvant\n...\n", 2, "sprite 'zorvant' has no 'end'"},
      {"colour . none\nsprite zorvant\nend\n", 3, "sprite 'zorvant' has no rows"},
      {"color . none\n", 1, "expected 'colour', 'sprite' or a comment, found 'color'"},
      {"colour . none\nsprite zorvant\n...\nend\n", 4, "no sprite 'two'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new directory for each case, so no picture from an earlier one can be mistaken for output.
    testsupport::TestDirectory dir;
    // The robot source is valid, which leaves the logo as the one cause of failure.
    std::ofstream(dir.path() / "robot.txt") << "colour k #101010\nsprite robot\nk\nend\n";
    std::ofstream(dir.path() / "logo.txt") << c.logo;
    const auto output = dir.path() / "zintro.zim";
    // popen reads standard output alone, so the error stream is joined to it.
    const std::string command =
        artgen.string() + " title " + dir.path().string() + " " + output.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    // ch is an int so that EOF stays distinct from a byte of 0xFF.
    for (int ch; (ch = std::fgetc(pipe)) != EOF;) said += char(ch);
    EXPECT_NE(pclose(pipe), 0);
    // An exact match: any further output from the tool fails the case too.
    EXPECT_EQ(said, (dir.path() / "logo.txt").string() + ":" + std::to_string(c.line) + ": " +
                        c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace
}  // namespace platform
