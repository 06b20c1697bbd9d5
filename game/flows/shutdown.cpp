#include "game/flows/shutdown.h"

#include "game/features/robot.h"
#include "game/screens/info_screens.h"
#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/windows.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/machine.h"
#include "platform/machine/program_exit.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr int16_t kYes = 1;
constexpr int kQuitCode = 0;
constexpr uint8_t kYellow = 14;
constexpr int kTextCentre = 160;
constexpr int kFirstLineDrop = 12, kSecondLineDrop = 17;
constexpr uint32_t kPauseMillis = 400;

constexpr std::string_view kInvitation = "Visit Ombrelune Softworks for more:";

}  // namespace

void ToEnd(Obj3DGui& gui) {
  platform::Graph& graph = gui.graph();
  KeyboardInput& keys = gui.keys();
  while (gui.hams().AnyKey()) {
  }
  keys.ClrKey();
  graph.SetTextJustify(bgi::CenterText, bgi::TopText);
  Obj3DWindow box(gui);
  box.Init(150, 125, 470, 184, 0, 7);
  OpenFramedBox(gui, box, NoteFrameInset, Obj3DGui::LightColor);
  graph.SetColor(kYellow);
  const int first = graph.GetY() + kFirstLineDrop;
  graph.OutTextXY(kTextCentre, first, kInvitation);
  graph.OutTextXY(kTextCentre, first + kSecondLineDrop, PublisherWebAddress);
  gui.muzix().HClick();
  gui.machine().delay(kPauseMillis);
  keys.ClrKey();
  keys.Wait();
  box.Close();
  graph.SetTextJustify(bgi::LeftText, bgi::TopText);
}

Shutdown::Shutdown(Obj3DGui& gui, MenuChooser& menus, WellDrawing& well, RobotObj& robot,
                   Obj3DWindowHead& MenuWin, Obj3DWindowHead& Verif)
    : gui_(gui), menus_(menus), well_(well), robot_(robot), MenuWin_(MenuWin), Verif_(Verif) {}

void Shutdown::ToQuit() {
  if (menus_.MenuChoice(400, 255, 100, "Quit?", "Yes|No", 1) != kYes) return;
  well_.ZShapeImgDone();
  robot_.Done();
  HHide(gui_.hams());
  Verif_.Close();
  ToEnd(gui_);
  MenuWin_.Close();
  gui_.graph().CloseGraph();
  platform::PictureKit& kit = gui_.kit();
  if (kit.gxDMInstalled() == platform::gxSUCCESS) kit.gxRemoveDMM(0);
  throw platform::ProgramExit{kQuitCode};
}

}  // namespace game
