/*
 * Shows five of the game's screens on test rigs and saves a picture of each. The blocks follow one
 * pattern: build a fresh rig, queue keys and callbacks, then call the game method that puts up the
 * screen. Queuing comes first because that call runs the screen to its end, so the picture has to
 * be taken from a callback inside it. One flag gathers the outcome of all blocks and becomes the
 * result.
 */
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>

#include "game/state/record_codec.h"
#include "platform/machine/program_exit.h"
#include "tests/game/screens/score_list_rig.h"
#include "tests/support/pc_keys.h"

namespace game::test {

namespace {

// A folder of its own for the records the pictures show, removed afterwards.
class ScratchFolder {
 public:
  // The name depends only on the process id, so a second ScratchFolder in the same process has the
  // same path, and building it empties the first.
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("zv-records-gallery-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The overload with an error code doesn't throw on a failed removal, as an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

ScoreBType FullTable() {
  const PlayerInfo entries[] = {
      {"Zorvant", 23, 1234567890, {1996, 12, 24}},
      {"Extraordinary", 18, 875000, {1996, 11, 2}},
      {"Anna", 13, 64200, {1996, 10, 17}},
      {"Bob", 12, 51000, {1996, 9, 30}},
      {"Chris", 11, 40900, {1996, 8, 8}},
      {"Dana", 9, 30050, {1996, 7, 4}},
      {"Eli", 8, 22000, {1996, 6, 1}},
      {"Fay", 6, 15500, {1996, 5, 15}},
      {"Gus", 5, 9000, {1996, 4, 1}},
      {"Hal", 3, 4200, {1996, 3, 3}},
      {"Ivy", 2, 1800, {1996, 2, 14}},
      {"Jo", 1, 250, {1996, 1, 1}},
  };
  ScoreBType table = BlankScoreTable();
  // The copy checks no bounds, so the blank table must have at least as many rows as `entries`.
  std::copy(std::begin(entries), std::end(entries), table.begin());
  return table;
}

void WriteTable(const std::filesystem::path& file, const ScoreBType& table) {
  const auto image = encodeRecord(table);
  WriteBytes(file, {image.begin(), image.end()});
}

}  // namespace

bool WriteRecordsGallery(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  const ScratchFolder files;
  bool written = true;
  const auto save = [&](GuiRig& rig, const char* name) {
    written &= rig.machine.savePng(directory / name);
  };
  {
    ScoreListRig rig(files.path());
    rig.muzix.SoundToggle = SOff;
    rig.paintPattern();
    rig.machine.typeWhenWaiting(testsupport::keys::Down);
    rig.machine.typeTextWhenWaiting("\r");
    // The first prompt, once the menu has gone.
    std::function<void()> watch = [&] {
      // Zero mismatches means the prompt is on the screen. Until then the callback queues itself
      // again for the next wait, so `watch` must outlive DefineUserKey.
      if (TextMismatches(rig.screen(), 117, 206, "Press a key", 15, 0) == 0) {
        save(rig, "key_dialog.png");
      } else {
        rig.machine.whenWaiting(watch);
      }
    };
    rig.machine.whenWaiting(watch);
    rig.machine.typeTextWhenWaiting("abcdefghijklm\r");
    KeyDefRec keys;
    rig.keyDialog.DefineUserKey(keys);
  }
  {
    ScoreListRig rig(files.path());
    rig.paintPattern();
    WriteBytes(files.path() / "UINFO.Dat", {'B', 'O', 'B', '\r', '\n'});
    bool taken = false;
    rig.machine.onTone = [&](const platform::ToneChange& t) {
      // The refusal is caught by its 700 Hz tone, and only the first one is pictured. If it never
      // sounds, `taken` stays false and the gallery reports failure.
      if (t.hertz == 700 && !taken) {
        save(rig, "name_dialog_invalid.png");
        taken = true;
      }
    };
    rig.machine.typeWhenWaiting(testsupport::keys::Down);
    // The three backspaces match the three letters of BOB in the file above.
    rig.machine.typeTextWhenWaiting("\r\b\b\bBob.Jr\r\x1b");
    rig.users.ContinueUserInfo();
    written &= taken;
  }
  {
    ScoreListRig rig(files.path());
    rig.muzix.SoundToggle = SOff;
    WriteTable(files.path() / "SCORE.HSC", FullTable());
    rig.users.UserName = "zorvant";
    rig.state.Escaped = true;
    rig.state.ZGame.GLevel = 23;
    rig.state.ZGame.TScore = 1234567890;
    rig.machine.whenWaiting([&] { save(rig, "score_list.png"); });
    rig.machine.typeTextWhenWaiting(" ");
    rig.lists.ToScoreList();
  }
  {
    ScoreListRig rig(files.path());
    rig.muzix.SoundToggle = SOff;
    ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, rig.lists, "SG.HS1");
    table.SData = FullTable();
    for (PlayerInfo& entry : table.SData) entry.Level = 1001;
    table.Save();
    // Name, score and level match the third row of the saved table.
    table.sName = "Anna";
    table.sScore = 64200;
    table.sLevel = 1001;
    rig.machine.whenWaiting([&] { save(rig, "short_game_list.png"); });
    rig.machine.typeTextWhenWaiting(" ");
    table.Display();
  }
  {
    // This has the same path as `files`, so it wipes what the earlier blocks wrote. A block that
    // needs those files can't follow this one.
    const ScratchFolder empty;
    ScoreListRig rig(empty.path());
    rig.machine.whenWaiting([&] { save(rig, "missing_file.png"); });
    rig.machine.typeTextWhenWaiting(" ");
    try {
      rig.users.CheckAllFiles();
      // CheckAllFiles is expected to leave by throwing ProgramExit, so a normal return counts as
      // failure.
      written = false;
    } catch (const platform::ProgramExit&) {
    }
  }
  return written;
}

}  // namespace game::test
