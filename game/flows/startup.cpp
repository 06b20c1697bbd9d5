#include "game/flows/startup.h"

#include <algorithm>

#include "game/features/robot.h"
#include "game/flows/close_duty.h"
#include "game/flows/main_menu.h"
#include "game/records/user_scr.h"
#include "game/sound/weapon.h"
#include "game/sound/zsb.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/well/well.h"
#include "game/well/well_drawing.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/machine.h"
#include "platform/machine/program_exit.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr int kFailureCode = 1;
constexpr int kClosedCode = 0;
constexpr size_t kParameterLength = 79;
constexpr char kEscape = 27;
constexpr uint16_t kNoCardBeep = 20000;

// The message of an installation that passes no parameter; the bell sounds
// on its own line.
constexpr std::string_view kInstallationLines[] = {
    "",
    "",
    "  Zorvant II Gold is installed incorrectly!",
    "",
    "  Try running ZORVANT.BAT instead to correct this problem.",
    "\a",
};
constexpr std::string_view kPressAnyKey = "  Press any key . . . ";

constexpr std::string_view kNoCardLines[] = {
    "",
    "",
    "Sorry, you cannot run the program in this system.",
    "This program requires EGA or VGA high resolution mode.",
    "Press <ESC> to continue . . .",
};

constexpr bool IsEgaOrVga(int driver) {
  return driver == bgi::EGA || driver == bgi::EGA64 || driver == bgi::VGA;
}

}  // namespace

struct StartUp::GraphicsMode {
  int driver;
  int mode;
  int display;
};

CommandLine ReadSwitches(std::span<const std::string> parameters) {
  CommandLine line;
  for (const std::string& whole : parameters) {
    const std::string_view parameter = std::string_view(whole).substr(0, kParameterLength);
    if (parameter.empty() || parameter[0] != '/') continue;
    for (char c : parameter.substr(1, 2)) {
      switch (UpCase(c)) {
        case 'S':
          line.SoundToggle = SOff;
          break;
        case 'T':
          line.SkipTitle = true;
          break;
        case 'V':
          line.VGAMODE = true;
          break;
        default:
          break;
      }
    }
  }
  return line;
}

void StartUp::Start(std::span<const std::string> parameters) {
  p_.machine.setQuitHandler([this] { WindowClosed(); });
  p_.SB.InitSB(p_.dos.exitChain());
  // Until graphics are open the program waits only at a fatal message: a
  // close there ends it as the message does.
  closeCode_ = kFailureCode;
  p_.keys.TurnBreak(false);
  p_.keys.KBFast();
  p_.users.CheckAllFiles();
  p_.keys.ClrKey();
  // Neither result changes what follows.
  p_.kit.gxSetBuffer(Buffer);
  p_.kit.gxInstallDMM("", 0);
  InitMouse();
  UseParam(parameters);
  if (switches.VGAMODE) {
    InitGrVGA();
  } else {
    InitGr();
  }
  closeCode_ = kClosedCode;
  InitBoard(p_.state);
  p_.well.ZShapeImgInit();
  p_.robot.Init();
  p_.state.BankFull = false;
  p_.menu.Run(switches.SkipTitle);
}

void StartUp::UseParam(std::span<const std::string> parameters) {
  switches = {};
  p_.muzix.SoundToggle = SOn;
  if (parameters.empty()) {
    p_.console.enterTextMode();
    for (std::string_view line : kInstallationLines) p_.console.writeLn(line);
    p_.console.write(kPressAnyKey);
    p_.console.readKey();
    p_.console.writeLn();
    stop();
  }
  switches = ReadSwitches(parameters);
  p_.muzix.SoundToggle = switches.SoundToggle;
}

void StartUp::InitGr() {
  openGraphics({bgi::EGA, bgi::EGAHi, platform::gxEGA_10});
}

void StartUp::InitGrVGA() {
  openGraphics({bgi::VGA, bgi::VGAHi, platform::gxVGA_12});
}

void StartUp::openGraphics(const GraphicsMode& wanted) {
  if (p_.graph.RegisterBGIdriver() < 0) Abort("EGA/VGA");
  if (p_.graph.RegisterBGIfont("Small") < 0) Abort("Small");
  if (p_.graph.RegisterBGIfont("Triplex") < 0) Abort("Triplex");
  int driver = bgi::Detect, mode = 0;
  p_.graph.DetectGraph(driver, mode);
  if (!IsEgaOrVga(driver)) noEgaOrVga();
  driver = wanted.driver;
  mode = wanted.mode;
  p_.graph.InitGraph(driver, mode, "");
  if (p_.graph.GraphResult() != bgi::grOk) graphicsInitError(driver);
  if (p_.kit.gxSetDisplay(wanted.display) != platform::gxSUCCESS) {
    p_.graph.CloseGraph();
    p_.console.writeLn(" SetDisplay() error.");
    stop();
  }
}

void StartUp::Abort(std::string_view Msg) {
  p_.console.writeLn(std::string(Msg) + ": " + p_.graph.GraphErrorMsg(p_.graph.GraphResult()));
  stop();
}

// A beep of random pitch after the sweep, over and over until Escape.
void StartUp::noEgaOrVga() {
  p_.weapon.Sword(1);
  p_.console.window(1, 1, platform::VideoMemory::kTextColumns, platform::VideoMemory::kTextRows);
  p_.console.clrScr();
  for (std::string_view line : kNoCardLines) p_.console.writeLn(line);
  char key = 0;
  do {
    p_.muzix.Effect(kNoCardBeep);
    if (p_.keys.KeyPressed()) key = p_.keys.ReadKey();
  } while (key != kEscape);
  p_.machine.noSound();
  stop();
}

void StartUp::graphicsInitError(int code) {
  p_.console.writeLn("Graphics init error: " + platform::Graph::GraphErrorMsg(code));
  p_.console.writeLn("Press Enter");
  p_.console.readLn();
  stop();
}

void StartUp::stop() {
  throw platform::ProgramExit{kFailureCode};
}

void StartUp::InitMouse() {
  p_.hams.Reset();
}

void StartUp::WindowClosed() {
  // A second close while the first is settled ends the program at once.
  if (!closing_) {
    closing_ = true;
    p_.closeDuty.Settle();
  }
  throw platform::ProgramExit{closeCode_};
}

}  // namespace game
