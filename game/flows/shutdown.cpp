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

Shutdown::Shutdown(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                   platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, HamsObj& hams,
                   MenuChooser& menus, WellDrawing& well, RobotObj& robot, Obj3DWindowHead& MenuWin,
                   Obj3DWindowHead& Verif)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      kit_(kit),
      muzix_(muzix),
      keys_(keys),
      hams_(hams),
      menus_(menus),
      well_(well),
      robot_(robot),
      MenuWin_(MenuWin),
      Verif_(Verif) {}

void Shutdown::ToEnd() {
  while (hams_.AnyKey()) {
  }
  keys_.ClrKey();
  graph_.SetTextJustify(bgi::CenterText, bgi::TopText);
  Obj3DWindow box(gui_);
  box.Init(150, 125, 470, 184, 0, 7);
  OpenFramedBox(gui_, box, NoteFrameInset, Obj3DGui::LightColor);
  graph_.SetColor(kYellow);
  const int first = graph_.GetY() + kFirstLineDrop;
  graph_.OutTextXY(kTextCentre, first, kInvitation);
  graph_.OutTextXY(kTextCentre, first + kSecondLineDrop, PublisherWebAddress);
  muzix_.HClick();
  machine_.delay(kPauseMillis);
  keys_.ClrKey();
  keys_.Wait();
  box.Close();
  graph_.SetTextJustify(bgi::LeftText, bgi::TopText);
}

void Shutdown::ToQuit() {
  if (menus_.MenuChoice(400, 255, 100, "Quit?", "Yes|No", 1) != kYes) return;
  well_.ZShapeImgDone();
  robot_.Done();
  HHide(hams_);
  Verif_.Close();
  ToEnd();
  MenuWin_.Close();
  graph_.CloseGraph();
  platform::PictureKit& kit = kit_;
  if (kit.gxDMInstalled() == platform::gxSUCCESS) kit.gxRemoveDMM(0);
  throw platform::ProgramExit{kQuitCode};
}

}  // namespace game
