#include "game/records/user_scr.h"

#include <algorithm>
#include <string_view>

#include "game/records/name_page.h"
#include "game/records/record_messages.h"
#include "game/records/saved_games.h"
#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"
#include "platform/machine/program_exit.h"

namespace game {

namespace {

constexpr const char* kRequiredFiles[] = {
    "BLOCKS.ZIM", "BG2.ZIM",   "BG3.ZIM",   "PROGINFO.INF",
    "Z2HELP.HLP", "ZC2ST.ZIM", "ROBOT.ZIM", "S2OBJ.HIM",
};

constexpr std::string_view kMissingLines[] = {
    "One or more files missing!",
    "Cannot run program!",
    "Terminating...",
};
constexpr std::string_view kWindowsLines[] = {
    "** WINDOWS USERS! **",
    "",
    "   If you are trying to run Zorvant",
    " using Windows, you MUST set the",
    " \"WORKING DIRECTORY\" section to the",
    " directory where Zorvant is installed.",
    "",
};
constexpr std::string_view kPressAKey = " Press a key to continue...";
constexpr int kNoteLeft = 33, kNoteTop = 10, kNoteRight = 75, kNoteBottom = 22;
constexpr uint8_t kNoteColour = 14;
constexpr uint16_t kAlarmHertz = 7000;
constexpr uint16_t kAlarmTicks = 20;
constexpr uint8_t kPlainColour = 7;
constexpr int kLastRow = 24;
constexpr int kFailureExitCode = 1;

constexpr size_t kMaxNameLength = 255;
constexpr char kTextEnd = 0x1A;  // Ctrl-Z ends a DOS text file

constexpr int kWhite = 15;
constexpr int kYellow = 14;
constexpr int kNameCentre = 130;
constexpr int kFirstLineDown = 12;
constexpr int kNameLineDown = 8;

constexpr int16_t kMenuX = 298, kMenuY = 245, kMenuW = 209;
enum Answer : int16_t { Yes = 1, No = 2, Cancel = 3 };

constexpr std::string_view kNameLines[] = {
    " Your game will be saved and",
    " continued using this name.",
    " Push <Back Space> to change the",
    " player's name.",
    " ",
};
constexpr std::string_view kNamePrompt = " Enter your name : ";

}  // namespace

std::string FirstLineOf(std::span<const uint8_t> text) {
  const auto end =
      std::ranges::find_if(text, [](uint8_t c) { return c == '\r' || c == '\n' || c == kTextEnd; });
  const auto length = std::min<size_t>(static_cast<size_t>(end - text.begin()), kMaxNameLength);
  return {text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length)};
}

std::optional<std::string_view> MissingDataFile(const platform::Dos& dos) {
  for (const char* file : kRequiredFiles) {
    if (!dos.fileExists(file)) return file;
  }
  return std::nullopt;
}

UserScr::UserScr(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
                 KeyboardInput& keys, ReadFont& font, NamePage& page, MenuChooser& menus,
                 platform::Dos& dos, platform::TextConsole& console, std::ostream& complaints)
    : InfoA(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      page_(page),
      menus_(menus),
      dos_(dos),
      console_(console),
      complaints_(complaints) {}

void UserScr::CheckAllFiles() {
  if (const auto missing = MissingDataFile(dos_)) reportMissingFile(*missing);
}

void UserScr::reportMissingFile(std::string_view file) {
  // The screen's message is the DOS installation's; a Linux player is told
  // in plain words too.
  complaints_ << "ZORVANT_II: the data file " << file << " is missing from "
              << dos_.workingDirectory().string()
              << "; start the game with the command zorvant, which brings the data files"
                 " into the player's game folder\n";
  complaints_.flush();
  console_.enterTextMode();
  console_.writeLn();
  console_.write("\a");
  for (std::string_view line : kMissingLines) console_.writeLn(line);
  console_.window(kNoteLeft, kNoteTop, kNoteRight, kNoteBottom);
  console_.textColor(kNoteColour);
  for (std::string_view line : kWindowsLines) console_.writeLn(line);
  console_.write(kPressAKey);
  machine_.sound(kAlarmHertz);
  muzix_.Timer(kAlarmTicks);
  machine_.noSound();
  keys_.ClrKey();
  console_.readKey();
  keys_.ClrKey();
  console_.window(1, 1, platform::VideoMemory::kTextColumns, kLastRow);
  console_.gotoXY(1, kLastRow);
  console_.textColor(kPlainColour);
  throw platform::ProgramExit{kFailureExitCode};
}

void UserScr::showCurrentName() {
  graph_.SetColor(kWhite);
  graph_.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  graph_.MoveTo(kNameCentre, graph_.GetY() + kFirstLineDown);
  font_.OutTextLn(" Current player's name is:");
  graph_.MoveTo(kNameCentre, graph_.GetY() + kNameLineDown);
  graph_.SetColor(kYellow);
  font_.OutTextLn("> " + UserName + " <");
  graph_.MoveTo(kNameCentre, graph_.GetY());
  font_.OutTextLn("");
  graph_.SetColor(kWhite);
  graph_.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
  muzix_.HClick();
}

bool UserScr::askForName() {
  for (;;) {
    if (page_.ReadNameOnPage(InfoA, kNameLines, kNamePrompt, UserName) == KeyType::ESC)
      return false;
    if (IsValidName(UserName)) return true;
    page_.ShowInvalidName(InfoA, [this] { muzix_.Wrong(); });
  }
}

int16_t UserScr::ContinueUserInfo() {
  InitInfoA(InfoA);
  const auto remembered = dos_.readFile(InfoFile);
  UserName = remembered ? FirstLineOf(*remembered) : std::string();
  InfoA.Select();
  page_.FramePage(InfoA);
  showCurrentName();
  int16_t answer =
      menus_.MenuChoice(kMenuX, kMenuY, kMenuW, "Okay to use this name?", "Yes|No|Cancel", Yes);
  // A game under a name that names no save file could never be saved: Yes
  // on such a name (the empty one of a first run) asks for a name as No does.
  if (answer == Yes && !SaveFileName(UserName)) answer = No;
  if (answer == Cancel || (answer == No && !askForName())) {
    InfoA.Close();
    return Cancelled;
  }
  InfoA.Close();
  const auto saveFile = SaveFileName(UserName);
  const int16_t result = saveFile && dos_.fileExists(*saveFile) ? SaveExists : NoSave;
  const std::string line = UserName + "\r\n";
  dos_.writeFile(InfoFile, {reinterpret_cast<const uint8_t*>(line.data()), line.size()});
  return result;
}

}  // namespace game
