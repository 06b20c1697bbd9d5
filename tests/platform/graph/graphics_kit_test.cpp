/*
 * Checks GraphicsKit: mode setting, clipped rectangles, PCX pictures, colour tables, page copies
 * and FLI/FLC animations. Tests write sample files through Dos into a temporary directory, let the
 * kit open them by name, and then read the pixels and colours left in video memory. The recording
 * machine also keeps the pictures it presented with their emulated times, so animations are judged
 * by what was shown and when, without real waiting.
 */
#include "platform/graph/graphics_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "tests/platform/codecs/test_samples.h"
#include "tests/support/recording_machine.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

using codecs_test::FlicChunk;
using testsupport::RecordingMachine;

// The type word in a FLIC file's header. It decides how the delay is read: seventieths of a second
// for FLI, milliseconds for FLC.
constexpr uint16_t kFli = 0xAF11;
constexpr uint16_t kFlc = 0xAF12;

class GraphicsKitTest : public ::testing::Test {
 protected:
  // Returns void because ASSERT_TRUE can only be used in a void function.
  void put(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(dos_.writeFile(name, bytes));
  }
  uint8_t at(int x, int y, int page = 0) {
    return machine_.video().page(page)[static_cast<size_t>(y * machine_.video().width() + x)];
  }
  int pixelsOf(uint8_t colour, int page = 0) {
    return static_cast<int>(std::ranges::count(machine_.video().page(page), colour));
  }
  const std::array<Rgb6, 256>& dac() { return machine_.video().dac(); }
  // The pages presented whose picture differs from the one before, with when.
  std::vector<const RecordingMachine::Shown*> pageChanges() {
    // The pointers lead into the machine's own record, so call this after the last presentation
    // you want to look at.
    std::vector<const RecordingMachine::Shown*> changes;
    for (const auto& shown : machine_.shown()) {
      // Compares with the last kept picture only, so a picture that returns later counts as a new
      // change, while repeated presentations of one frame merge into the earliest.
      if (changes.empty() || changes.back()->pixels != shown.pixels) changes.push_back(&shown);
    }
    return changes;
  }

  // Order matters: the directory and the machine must exist before Dos, and Dos before the kit
  // that reads files through it.
  testsupport::TestDirectory dir_;
  RecordingMachine machine_;
  Dos dos_{machine_, dir_.path()};
  GraphicsKit kit_{machine_, dos_};
};

// A picture whose pixels count up from `first`, with 8-bit colours 4 * i for
// entry i's red, so its 6-bit red is i.
PcxImage countingPicture(int x0, int y0, int width, int height, int colours, uint8_t first = 1) {
  // Values run on from row to row: with first = 1 and a width of 30, pixel (9, 0) is 10 and the
  // second row starts at 31. They wrap at the number of colours.
  PcxImage image{x0, y0, width, height, {}, colours, {}};
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(static_cast<uint8_t>((first + i) % colours));
  // Components are 8-bit and lose their two low bits on loading. Entry 5 is {20, 128, 250} and
  // becomes {5, 32, 62}; red repeats every 64 entries, so entry 200 has red 8.
  for (int i = 0; i < colours; ++i)
    image.palette[i] = {static_cast<uint8_t>(4 * (i % 64)), 128, static_cast<uint8_t>(255 - i)};
  return image;
}

struct ModeCase {
  bool Faults::*fault;  // switched on, or none
  int mode;
  int pages;
  int expected;
};

TEST_F(GraphicsKitTest, ModesAreTestedByNumberPagesAndTheirFaults) {
  // Without faults, the rows probe the page limits: mode 16 has 2 pages, 19 has 1, 20 has 4, and
  // 13 is not offered at all. With faults, each switch must take away its own modes and leave the
  // others, so 19 still works without EGA or VGA.
  const ModeCase cases[] = {
      {nullptr, 3, 1, 1},
      {nullptr, 16, 2, 1},
      {nullptr, 16, 3, 0},
      {nullptr, 18, 1, 1},
      {nullptr, 19, 1, 1},
      {nullptr, 19, 2, 0},
      {nullptr, 20, 4, 1},
      {nullptr, 20, 5, 0},
      {nullptr, 13, 1, 0},
      {&Faults::noMcga320x200, 19, 1, 0},
      {&Faults::noMcga320x200, 20, 1, 1},
      {&Faults::noModeX320x200, 20, 1, 0},
      {&Faults::noModeX320x200, 19, 1, 1},
      {&Faults::noEgaOrVga, 16, 1, 0},
      {&Faults::noEgaOrVga, 18, 1, 0},
      {&Faults::noEgaOrVga, 19, 1, 1},
  };
  for (const ModeCase& c : cases) {
    // Clears all the switches, so no fault carries over into the next row.
    machine_.faults() = {};
    if (c.fault) machine_.faults().*c.fault = true;
    EXPECT_EQ(kit_.fg_testmode(c.mode, c.pages), c.expected)
        << "mode " << c.mode << ", " << c.pages << " pages";
  }
}

TEST_F(GraphicsKitTest, SettingAModeClearsTheScreenAndTheClip) {
  EXPECT_EQ(kit_.fg_getmode(), 3);
  kit_.fg_setmode(20);
  EXPECT_EQ(kit_.fg_getmode(), 20);
  EXPECT_EQ(machine_.video().pageCount(), 4);
  EXPECT_EQ(kit_.fg_getmaxx(), 319);
  EXPECT_EQ(kit_.fg_getmaxy(), 199);
  // The order is left, right, top, bottom. Columns 10 to 20 and rows 5 to 8, both ends included,
  // give 11 * 4 = 44 pixels.
  kit_.fg_setclip(10, 20, 5, 8);
  kit_.fg_setcolor(7);
  kit_.fg_clprect(0, 319, 0, 199);
  EXPECT_EQ(pixelsOf(7), 11 * 4) << "the clip holds its corners";
  EXPECT_EQ(at(10, 5), 7);
  EXPECT_EQ(at(20, 8), 7);

  kit_.fg_setmode(19);
  EXPECT_EQ(kit_.fg_getmode(), 19);
  EXPECT_EQ(pixelsOf(0), 320 * 200);
  kit_.fg_setcolor(7);
  // Reaches past all four edges, so it fills the screen exactly only if the mode change dropped
  // the small clip.
  kit_.fg_clprect(-5, 400, -5, 300);
  EXPECT_EQ(pixelsOf(7), 320 * 200) << "the clip is the whole screen again";

  // Neither request may change anything: 13 is unknown, and 20 is switched off by the fault on the
  // next line. Mode 19 stays set.
  kit_.fg_setmode(13);
  machine_.faults().noModeX320x200 = true;
  kit_.fg_setmode(20);
  EXPECT_EQ(kit_.fg_getmode(), 19) << "unknown and missing modes are ignored";
  kit_.fg_setmode(16);
  EXPECT_EQ(machine_.video().mode(), VideoMode::Ega640x350);
}

TEST_F(GraphicsKitTest, PictureIsDrawnAtItsHeaderPositionInsideTheClip) {
  // Written in lower case and opened in upper case below, so the lookup must ignore case as DOS
  // does.
  put("pic.zim", encodePcx(countingPicture(300, 190, 30, 20, 256)));
  kit_.fg_setmode(19);
  // Of the 30 x 20 picture at (300, 190), the clip leaves columns 300 to 309 and the screen's end
  // leaves rows 190 to 199.
  kit_.fg_setclip(0, 309, 0, 199);
  EXPECT_EQ(kit_.fg_showpcx("PIC.ZIM", 0), fgSUCCESS);
  EXPECT_EQ(at(300, 190), 1);
  EXPECT_EQ(at(309, 190), 10);
  EXPECT_EQ(at(300, 199), (1 + 9 * 30) % 256);
  EXPECT_EQ(at(310, 190), 0) << "past the clip";
  EXPECT_EQ(at(299, 190), 0);
  EXPECT_EQ(at(300, 189), 0);
  // Holds because no visible pixel has the value 0: the count wraps to 0 in row 8, column 15,
  // which is past the clip.
  EXPECT_EQ(pixelsOf(0), 320 * 200 - 10 * 10);
  EXPECT_EQ(dac()[5], (Rgb6{5, 32, 62})) << "flags 0 load the picture's colours";
  EXPECT_EQ(dac()[255], (Rgb6{63, 32, 0}));
}

TEST_F(GraphicsKitTest, PictureKeepsTheColoursWithFlagOne) {
  put("pic.zim", encodePcx(countingPicture(0, 0, 4, 4, 256)));
  kit_.fg_setmode(19);
  // Blackens the table first; the picture's entries all have green 128, so any loaded colour would
  // stand out.
  const std::vector<Rgb6> black(256, Rgb6{0, 0, 0});
  kit_.fg_setdacs(0, 256, black);
  EXPECT_EQ(kit_.fg_showpcx("pic.zim", 1), fgSUCCESS);
  EXPECT_EQ(at(3, 3), 16);
  EXPECT_TRUE(std::ranges::all_of(dac(), [](const Rgb6& c) { return c == Rgb6{0, 0, 0}; }));
}

TEST_F(GraphicsKitTest, PicturePaletteIsSixBitInThePicturesEntriesOnly) {
  put("sixteen.pcx", encodePcx(countingPicture(0, 0, 8, 2, 16)));
  put("full.pcx", encodePcx(countingPicture(0, 0, 8, 2, 256)));
  Palette256 table;
  // A marker value that shows which entries the call leaves alone.
  table.fill({9, 9, 9});
  EXPECT_EQ(kit_.fg_pcxpal("sixteen.pcx", table), fgSUCCESS);
  EXPECT_EQ(table[0], (Rgb6{0, 32, 63}));
  // Entry 15 is {60, 128, 240}, divided by four. A 16-colour picture stops here, so entry 16 keeps
  // the marker.
  EXPECT_EQ(table[15], (Rgb6{15, 32, 60}));
  EXPECT_EQ(table[16], (Rgb6{9, 9, 9}));
  EXPECT_EQ(kit_.fg_pcxpal("full.pcx", table), fgSUCCESS);
  EXPECT_EQ(table[200], (Rgb6{8, 32, 13}));
}

TEST_F(GraphicsKitTest, MissingOrForeignFilesShowNothing) {
  put("junk.zim", {1, 2, 3, 4, 5});
  Palette256 table;
  table.fill({9, 9, 9});
  EXPECT_EQ(kit_.fg_pcxpal("none.zim", table), fgFILE_NOT_FOUND);
  EXPECT_EQ(kit_.fg_pcxpal("junk.zim", table), fgBAD_FORMAT);
  EXPECT_EQ(table[0], (Rgb6{9, 9, 9}));
  // The same file gives fgBAD_FORMAT once a graphics mode is set, so the mode is checked before
  // the file's contents.
  EXPECT_EQ(kit_.fg_showpcx("junk.zim", 0), fgNO_GRAPHICS) << "text mode";
  EXPECT_EQ(kit_.fg_showflic("junk.zim", 1, 0), fgNO_GRAPHICS);

  kit_.fg_setmode(19);
  // Failed calls must leave the video memory's generation and the clock as they were, not just
  // return an error.
  const uint64_t generation = machine_.video().generation();
  const uint64_t start = machine_.micros();
  EXPECT_EQ(kit_.fg_showpcx("none.zim", 0), fgFILE_NOT_FOUND);
  EXPECT_EQ(kit_.fg_showpcx("junk.zim", 0), fgBAD_FORMAT);
  EXPECT_EQ(kit_.fg_showflic("none.zfl", 1, 0), fgFILE_NOT_FOUND);
  EXPECT_EQ(kit_.fg_showflic("junk.zim", 1, 0), fgBAD_FORMAT);
  EXPECT_EQ(machine_.video().generation(), generation);
  EXPECT_EQ(machine_.micros(), start);
}

TEST_F(GraphicsKitTest, DacTablesAreReadAndWrittenInRange) {
  kit_.fg_setmode(19);
  std::vector<Rgb6> table(10, Rgb6{0xFF, 33, 0x41});
  // Entries 250 to 259 are asked for, but the table ends at 255, so the last four are dropped.
  // 0xFF keeps its low six bits as 63, and 0x41 becomes 1.
  kit_.fg_setdacs(250, 10, table);
  EXPECT_EQ(dac()[249], (Rgb6{0, 0, 0}));
  EXPECT_EQ(dac()[250], (Rgb6{63, 33, 1})) << "six bits of each component";
  EXPECT_EQ(dac()[255], (Rgb6{63, 33, 1}));
  std::vector<Rgb6> read(3, Rgb6{7, 7, 7});
  kit_.fg_getdacs(254, 3, read);
  // Just 254 and 255 exist, so the third element keeps its 7s.
  EXPECT_EQ(read, (std::vector<Rgb6>{{63, 33, 1}, {63, 33, 1}, {7, 7, 7}}));
  kit_.fg_getdacs(1, 5, read);
  EXPECT_EQ(read[0], (Rgb6{0, 0, 42})) << "the mode's default colours";
}

TEST_F(GraphicsKitTest, StallIsAnEmulatedCostThatShowsThePicture) {
  kit_.fg_setmode(19);
  const uint64_t start = machine_.micros();
  kit_.fg_stall(5);
  EXPECT_EQ(machine_.micros() - start, 5 * GraphicsKit::kStallUnitMicros);
  ASSERT_FALSE(machine_.shown().empty());
  EXPECT_EQ(machine_.shown().back().mode, VideoMode::Mcga320x200) << "shown while it lasts";
  // The picture is presented before the time passes, so it carries the stall's start time.
  EXPECT_EQ(machine_.shown().back().atMicros, start);
  // Zero and negative stalls cost nothing; the clock must not run backwards.
  kit_.fg_stall(0);
  kit_.fg_stall(-3);
  EXPECT_EQ(machine_.micros() - start, 5 * GraphicsKit::kStallUnitMicros);
}

TEST_F(GraphicsKitTest, PagesAreCopiedWhereTheModeHasThem) {
  kit_.fg_setmode(20);
  kit_.fg_setcolor(9);
  kit_.fg_clprect(0, 319, 0, 199);
  kit_.fg_copypage(0, 2);
  EXPECT_EQ(pixelsOf(9, 2), 320 * 200);
  // Page 1 lies between source and target and must stay empty.
  EXPECT_EQ(pixelsOf(9, 1), 0);
  kit_.fg_setmode(19);
  kit_.fg_clprect(0, 319, 0, 199);
  kit_.fg_copypage(0, 2);  // one page: nothing to copy to
  EXPECT_EQ(machine_.video().pageCount(), 1);
}

TEST_F(GraphicsKitTest, FliPlaysEveryChunkAtItsDelayInSeventiethsOfASecond) {
  put("anim.fli", codecs_test::handmadeFli());
  kit_.fg_setmode(19);
  const uint64_t start = machine_.micros();
  EXPECT_EQ(kit_.fg_showflic("anim.fli", 1, 0), fgSUCCESS);
  // Integer division: 5 / 70 of a second is 71428 microseconds. Each of the three frames is
  // followed by its delay, the last included, so the whole run is three delays.
  constexpr uint64_t kDelay = 5 * 1'000'000 / 70;
  EXPECT_EQ(machine_.micros() - start, 3 * kDelay);

  const auto frames = pageChanges();
  ASSERT_EQ(frames.size(), 3u);
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i]->atMicros, start + i * kDelay) << "frame " << i + 1;
  EXPECT_EQ(frames[0]->at(7, 3), 31) << "the raw copy";
  EXPECT_EQ(frames[1]->at(2, 1), 7) << "the line delta";
  EXPECT_EQ(frames[1]->at(4, 2), 20);
  EXPECT_EQ(frames[1]->at(5, 2), 6);
  // Read from video memory after the run, where the last frame stays.
  EXPECT_EQ(pixelsOf(0), 320 * 200) << "the black frame";
  EXPECT_EQ(dac()[2], (Rgb6{63, 0, 0})) << "64-level colours";
  EXPECT_EQ(dac()[3], (Rgb6{0, 63, 0}));
  EXPECT_EQ(dac()[1], (Rgb6{0, 0, 42})) << "entries the file leaves keep their colour";
}

TEST_F(GraphicsKitTest, FlcPlaysEveryChunkAtItsDelayInMilliseconds) {
  put("anim.flc", codecs_test::handmadeFlc());
  kit_.fg_setmode(19);
  const uint64_t start = machine_.micros();
  EXPECT_EQ(kit_.fg_showflic("anim.flc", 1, 0), fgSUCCESS);
  EXPECT_EQ(machine_.micros() - start, 2 * 40'000u);
  const auto frames = pageChanges();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->atMicros, start);
  EXPECT_EQ(frames[1]->atMicros, start + 40'000);
  EXPECT_EQ(frames[0]->at(0, 0), 1) << "the byte run";
  EXPECT_EQ(frames[0]->at(4, 0), 3);
  EXPECT_EQ(frames[1]->at(4, 1), 9) << "the word delta's last pixel";
  EXPECT_EQ(frames[1]->at(3, 2), 7);
  EXPECT_EQ(dac()[1], (Rgb6{63, 32, 1})) << "256-level colours";
}

// An 8x8 FLC of frames filled with the colours 1, 2, 3, with its ring frame.
std::vector<uint8_t> solidFlc(uint32_t delayMs) {
  // Each frame is a single colour, so one pixel tells which frame is on the screen. The encoder
  // adds the ring frame that leads from 3 back to 1.
  std::vector<FlicFrame> frames;
  for (uint8_t colour = 1; colour <= 3; ++colour)
    frames.push_back({8, 8, std::vector<uint8_t>(64, colour), {}, false});
  return encodeFlc(8, 8, delayMs, frames);
}

TEST_F(GraphicsKitTest, RepeatsGoThroughTheRingFrameShowingNoFrameTwice) {
  put("ring.flc", solidFlc(30));
  kit_.fg_setmode(19);
  const uint64_t start = machine_.micros();
  EXPECT_EQ(kit_.fg_showflic("ring.flc", 2, 0), fgSUCCESS);
  // Two passes of three frames make six delays. The second pass begins from the ring frame, so
  // showing frame 1 again after it would add a seventh.
  EXPECT_EQ(machine_.micros() - start, 6 * 30'000u);
  std::vector<int> colours;
  for (const auto* shown : pageChanges()) colours.push_back(shown->at(0, 0));
  EXPECT_EQ(colours, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  // Zero repeats succeed without playing or taking any time.
  EXPECT_EQ(kit_.fg_showflic("ring.flc", 0, 0), fgSUCCESS);
  EXPECT_EQ(machine_.micros() - start, 6 * 30'000u) << "no pass";
}

TEST_F(GraphicsKitTest, DamagedFrameIsNotShownAndEndsTheAnimation) {
  const FlicChunk damaged{15, {1, 4, 9, 0}, {}};  // a line of 9, then the chunk ends
  const FlicChunk solid = codecs_test::solidByteRun(4, 3, 5);
  // A good frame follows the damaged one, so playing on past the damage would show in the elapsed
  // time.
  put("bad.flc", codecs_test::buildFlic(kFlc, 4, 3, 25, {{solid}, {damaged}, {solid}}));
  kit_.fg_setmode(19);
  const uint64_t start = machine_.micros();
  EXPECT_EQ(kit_.fg_showflic("bad.flc", 1, 0), fgDAMAGED);
  EXPECT_EQ(machine_.micros() - start, 25'000u) << "the first frame's delay, no more";
  EXPECT_EQ(at(0, 0), 5);
  // Looks at every presentation, since a half-decoded line of 9s could otherwise flash up and be
  // gone by the end.
  for (const auto& shown : machine_.shown()) EXPECT_NE(shown.at(0, 0), 9);
}

TEST_F(GraphicsKitTest, FramesDrawOverTheScreenInItsColoursAndInsideTheClip) {
  // A first frame that changes only part of the picture, and is wider than the clip.
  const FlicChunk oneLine{12, {1, 0, 1, 0, 1, 0, 2, 4, 4}, {}};  // line 1: two pixels of 4
  const FlicChunk colour{11, {1, 0, 4, 1, 1, 2, 3}, {}};         // entry 4
  // The line chunk sets pixels (0, 1) and (1, 1) to 4. The clip starts at column 1, so only the
  // second may change, and the 400-pixel width must be cut to the screen.
  put("part.fli", codecs_test::buildFlic(kFli, 400, 3, 1, {{colour, oneLine}}));
  kit_.fg_setmode(19);
  kit_.fg_setcolor(7);
  kit_.fg_clprect(0, 319, 0, 199);
  kit_.fg_setclip(1, 319, 0, 199);
  EXPECT_EQ(kit_.fg_showflic("part.fli", 1, 0), fgSUCCESS);
  EXPECT_EQ(at(0, 1), 7) << "outside the clip";
  EXPECT_EQ(at(1, 1), 4);
  EXPECT_EQ(at(2, 1), 7) << "left as the screen had it";
  // One pixel differs: the frame is drawn over the existing screen and does not blank what it
  // leaves out.
  EXPECT_EQ(pixelsOf(7), 320 * 200 - 1);
  EXPECT_EQ(dac()[4], (Rgb6{1, 2, 3}));
  EXPECT_EQ(dac()[7], (Rgb6{42, 42, 42})) << "the other colours as they were";
}

}  // namespace
}  // namespace platform
