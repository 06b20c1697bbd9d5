/*
 * Checks how the port's settings get from text to use, and how the last window's place is kept
 * between runs. ReadSettings fills a PortSettings from text and returns the lines it could not
 * take. LoadSettings does the same for a file and can write the defaults when there is none, and
 * LoadPortSettings also puts command-line options on top and prints the problems. ApplyTo then
 * carries the values into the machine's own settings. Tests that need files make them in a
 * directory of their own, so they can run in any order.
 */
#include "platform/port/port_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing file shows up in the searches
// made afterwards.
std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folders config/zorvant do not exist yet in the fresh directory, so the first load has to
// create them as well as the file.
TEST(PortSettings, TheFirstRunWritesTheDefaultsWithACommentOnEachKey) {
  testsupport::TestDirectory dir;
  const fs::path file = dir.path() / "config" / "zorvant" / "zorvant.conf";
  const LoadedSettings first = LoadSettings(file, true);
  EXPECT_TRUE(first.written);
  EXPECT_TRUE(first.problems.empty());
  EXPECT_EQ(first.settings, PortSettings{});
  const std::string text = readAll(file);
  for (const char* key :
       {"fullscreen", "scale", "filter", "aspect", "music_volume", "speaker_volume", "audio_buffer",
        "gamepad", "renderer", "opl", "pause_on_focus_loss", "screenshot", "title"}) {
    // The leading newline ties the match to the start of a line, so a key mentioned inside a
    // comment is not taken for the setting. It leaves `at` on the newline that ends the line
    // above.
    const size_t at = text.find(std::string("\n") + key + " = ");
    ASSERT_NE(at, std::string::npos) << key;
    // The second search starts at at - 1 to step over that newline and finds where the line above
    // begins. Both positions agree only if that line starts with "# ".
    EXPECT_EQ(text.rfind("\n# ", at), text.rfind('\n', at - 1))
        << key << " has no comment above it";
  }
  const LoadedSettings again = LoadSettings(file, true);
  EXPECT_FALSE(again.written);
  EXPECT_TRUE(again.problems.empty());
  EXPECT_EQ(again.settings, PortSettings{}) << "the written defaults read back as the defaults";
}

TEST(PortSettings, ValuesAreReadInAnyCaseWithCommentsAnywhere) {
  PortSettings s;
  // Between them the lines cover mixed case in keys and values, spaces before a key, none around
  // the equals sign, a comment after a value and a CRLF line end.
  const auto problems = ReadSettings(
      "# my settings\n"
      "FullScreen = ON\n"
      "  scale=3   # a bigger window\n"
      "filter = Smooth\r\n"
      "aspect = off\n"
      "music_volume = 40\n"
      "speaker_volume = 0\n"
      "audio_buffer = 2048\n"
      "gamepad = no\n"
      "renderer = Software\n"
      "opl = Nuked\n"
      "pause_on_focus_loss = Off\n"
      "screenshot = 4:3\n"
      "title = off\n",
      s);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s, (PortSettings{true, 3, Filter::Smooth, false, 40, 0, 2048, false, Renderer::Software,
                             OplEmulator::Nuked, false, Screenshots::Corrected, false}));
  // Read into the same settings, so auto has to clear the true set above back to no value.
  EXPECT_FALSE(ReadSettings("fullscreen = auto\nscreenshot = RAW\n", s).size());
  EXPECT_EQ(s.fullscreen, std::nullopt);
  EXPECT_EQ(s.screenshots, Screenshots::Raw);
}

TEST(PortSettings, ABadLineIsNamedByItsNumberAndSkipped) {
  PortSettings s;
  const auto problems = ReadSettings(
      "scale = 2\n"
      "fullscreen maybe\n"
      "music_volume = 101\n"
      "colour = blue\n"
      "audio_buffer = 100\n"
      "filter = blurry\n"
      "scale = 9\n"
      "renderer = vulkan\n"
      "opl = mame\n"
      "screenshot = jpeg\n"
      "speaker_volume = 50\n",
      s);
  // Eleven lines, of which the first and the last are good. The count must hold before the loop
  // below, which indexes expected by it.
  ASSERT_EQ(problems.size(), 9u);
  const std::pair<int, const char*> expected[] = {
      {2, "is not key = value"},
      {3, "music_volume: \"101\" is not a number from 0 to 100"},
      {4, "no setting \"colour\""},
      {5, "audio_buffer: \"100\" is not a number from 256 to 8192"},
      {6, "is not nearest or smooth"},
      {7, "\"9\" is not auto or a number from 1 to 8"},
      {8, "renderer: \"vulkan\" is not auto, gpu or software"},
      {9, "opl: \"mame\" is not woody or nuked"},
      {10, "screenshot: \"jpeg\" is not both, 4:3 or raw"},
  };
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].line, expected[i].first);
    EXPECT_NE(problems[i].message.find(expected[i].second), std::string::npos)
        << problems[i].message;
  }
  EXPECT_EQ(s.scale, 2) << "a bad value leaves the good one before it";
  EXPECT_EQ(s.speakerVolume, 50) << "the lines after a bad one still count";
}

TEST(PortSettings, EverySettingIsAnOptionAndTwoFlagsFixTheScreen) {
  const SettingOption* scale = FindSettingOption("--scale");
  ASSERT_TRUE(scale);
  EXPECT_FALSE(scale->fixedValue);
  const SettingOption* volume = FindSettingOption("--music-volume");
  ASSERT_TRUE(volume);
  EXPECT_EQ(volume->key, "music_volume");
  PortSettings s;
  // Both flags act on the same settings, so --window has to undo what --fullscreen set.
  // ApplySetting returns something true only when it has a problem to tell.
  for (const char* flag : {"--fullscreen", "--window"}) {
    const SettingOption* o = FindSettingOption(flag);
    ASSERT_TRUE(o && o->fixedValue) << flag;
    EXPECT_FALSE(ApplySetting(s, o->key, *o->fixedValue));
    EXPECT_EQ(s.fullscreen, std::string_view(flag) == "--fullscreen");
  }
  EXPECT_FALSE(FindSettingOption("--colour"));
}

TEST(PortSettings, TheFilesLiveInTheXdgFolders) {
  const PortPaths set = PortPathsFrom("/cfg", "/state", "/home/p");
  EXPECT_EQ(set.settings, "/cfg/zorvant/zorvant.conf");
  EXPECT_EQ(set.windowPlace, "/state/zorvant/window.conf");
  // No variable at all and a relative path both fall back to the folders under the home directory,
  // as the XDG rules ignore relative paths.
  const PortPaths unset = PortPathsFrom(nullptr, "relative/state", "/home/p");
  EXPECT_EQ(unset.settings, "/home/p/.config/zorvant/zorvant.conf");
  EXPECT_EQ(unset.windowPlace, "/home/p/.local/state/zorvant/window.conf");
}

TEST(PortSettings, TheWindowIsRememberedAndAPartOfItsPlaceIsNone) {
  testsupport::TestDirectory dir;
  const fs::path file = dir.path() / "state" / "window.conf";
  EXPECT_EQ(LoadWindowMemory(file), WindowMemory{});
  const WindowMemory memory{WindowPlace{-20, 35, 1280, 960, {1, 20, 2, 3}}, true};
  ASSERT_TRUE(SaveWindowMemory(file, memory));
  EXPECT_EQ(LoadWindowMemory(file), memory);
  // The full-screen flag has to survive without a place beside it.
  ASSERT_TRUE(SaveWindowMemory(file, {std::nullopt, true}));
  EXPECT_EQ(LoadWindowMemory(file), (WindowMemory{std::nullopt, true}));
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // loaded. Without a height the other three values are dropped too.
  std::ofstream(file) << "x = 1\ny = 2\nwidth = 300\n";
  EXPECT_EQ(LoadWindowMemory(file), WindowMemory{});
  // A file of an older version: no frame, windowed.
  std::ofstream(file) << "x = 1\ny = 2\nwidth = 300\nheight = 250\n";
  EXPECT_EQ(LoadWindowMemory(file), (WindowMemory{WindowPlace{1, 2, 300, 250, {}}, false}));
}

TEST(PortSettings, TheSettingsReachTheMachine) {
  MachineSettings machine;
  ApplyTo({true, 2, Filter::Smooth, false, 50, 50, 1024, false, Renderer::Gpu, OplEmulator::Nuked,
           false, Screenshots::Raw},
          machine);
  EXPECT_FALSE(machine.pauseOnFocusLoss);
  EXPECT_EQ(machine.oplEmulator, OplEmulator::Nuked);
  EXPECT_FLOAT_EQ(machine.musicVolume, 0.5f);
  // The speaker's percentage scales its default loudness, so 50 gives half of that default,
  // whereas the music's 50 becomes 0.5 itself.
  EXPECT_FLOAT_EQ(machine.speakerVolume, MachineSettings{}.speakerVolume / 2);
}

TEST(PortSettings, OneLoaderTellsEachBadLineWithTheProgramAndTakesTheOptionsOver) {
  const testsupport::TestDirectory dir;
  const fs::path file = dir.path() / "zorvant.conf";
  std::ofstream(file) << "scale = 3\nfilter = blurry\nmusic_volume = 40\n";
  const std::vector<std::pair<std::string, std::string>> options{{"scale", "5"}};
  std::ostringstream complaints;
  const PortSettings read = LoadPortSettings("ZINTRO", file, false, options, complaints);
  EXPECT_EQ(read.scale, 5) << "the option over the file";
  EXPECT_EQ(read.musicVolume, 40);
  EXPECT_EQ(complaints.str().rfind("ZINTRO: " + file.string() + ":2: ", 0), 0) << complaints.str();
  EXPECT_NE(complaints.str().find("; the line is skipped\n"), std::string::npos);

  // A regular file takes the folder's name, so the folder cannot be made even by a user whom
  // permissions would not stop.
  const fs::path unwritable = dir.path() / "file" / "zorvant.conf";
  std::ofstream(dir.path() / "file") << "a file where the folder would be";
  std::ostringstream told;
  LoadPortSettings("ZORVANT_II", unwritable, true, {}, told);
  EXPECT_EQ(told.str(), "ZORVANT_II: " + unwritable.string() + ": the file could not be written\n");
}

}  // namespace
}  // namespace platform
