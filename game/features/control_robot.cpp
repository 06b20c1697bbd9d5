#include "game/features/control_robot.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/features/robot.h"
#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr std::array<int32_t, 10> kAnnouncedLevels{1, 3, 4, 7, 10, 12, 13, 14, 17, 23};

// The robot's corner of the screen and its two places.
constexpr int kCornerX1 = 360, kCornerY1 = 135, kCornerX2 = 633, kCornerY2 = 344;
constexpr int16_t kStageX = 420, kStageY = 290;
constexpr int16_t kHomeX = 490, kHomeY = 154;

struct ArrivalFrame {
  uint8_t pose;
  uint16_t ticksAnnounced, ticksPlain;
};
constexpr ArrivalFrame kArrival[] = {
    {RTR1, 9, 5},
    {RTR2, 9, 5},
    {RNor, 5, 3},
    {RSB2, 5, 3},
};

constexpr int kLookArounds = 2;
constexpr uint16_t kLookTicks = 3;
constexpr int16_t kStageWalk = 4;
constexpr int16_t kLineFlights[] = {4, 7, 8};  // before each announcement line
constexpr int16_t kFinalFlight = 15;
constexpr int16_t kHomeWalk = 11;
constexpr int kTextLeft = 42, kTextDown = 12;  // from the robot
constexpr uint16_t kLinePauseTicks = 2;
constexpr int kTextColour = 15;

constexpr uint16_t kHomePauseTicks = 2;
constexpr int kHintColour = 14;
constexpr int kHintLeft = 43;
struct HintLine {
  int down;
  const char* text;
};
constexpr HintLine kHints[] = {{4, "PRESS"}, {14, "<ESC>"}, {24, "FOR MENU"}};
constexpr uint8_t kHomeTalks = 2;

// The "Next" and "Bank" boxes left of the robot.
struct CornerBox {
  const char* label;
  int labelX;
  int left;
};
constexpr CornerBox kCornerBoxes[] = {{"Next", 378, 372}, {"Bank", 429, 423}};
constexpr int kBoxWidth = 40;
constexpr int kBoxTop = -13, kBoxBottom = 24, kLabelDown = 28;

}  // namespace

RobotEntrance::RobotEntrance(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix,
                             KeyboardInput& keys, ReadFont& font, GameState& state, RobotObj& robot,
                             StatusPanel& panel, WellDrawing& well, TypeText crazyText)
    : gui_(gui),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      s_(state),
      robot_(robot),
      panel_(panel),
      well_(well),
      crazyText_(std::move(crazyText)) {}

bool RobotEntrance::Announces(int32_t level) {
  return std::ranges::find(kAnnouncedLevels, level) != kAnnouncedLevels.end();
}

void RobotEntrance::pauseIf(bool announced, uint16_t ticks) {
  if (announced) muzix_.Timer(ticks);
}

void RobotEntrance::ControlRobot(bool NoShow) {
  gui_.FullPort();
  gui_.ClearArea(kCornerX1, kCornerY1, kCornerX2, kCornerY2, 0);
  const bool announced = !NoShow && Announces(s_.ZGame.GLevel);
  arrive(announced);
  if (announced) announce();
  labelCorner(announced);
  well_.GameWin.Draw();
  gui_.FullPort();
  robot_.Point(robot_.RX, robot_.RY);
  robot_.Put(robot_.RX, robot_.RY, RNor);
  panel_.DrawWholePanel();
  if (keys_.KeyPressed() && keys_.ReadKey() == 0) keys_.ReadKey();
  well_.ToGameWin();
}

void RobotEntrance::arrive(bool announced) {
  robot_.RX = announced ? kStageX : kHomeX;
  robot_.RY = announced ? kStageY : kHomeY;
  for (const ArrivalFrame& frame : kArrival) {
    robot_.Put(robot_.RX, robot_.RY, frame.pose);
    muzix_.Timer(announced ? frame.ticksAnnounced : frame.ticksPlain);
  }
}

void RobotEntrance::flyToLine(int16_t steps) {
  robot_.Fly(robot_.RX, robot_.RY, steps);
  robot_.Put(robot_.RX, robot_.RY, RRT);
  muzix_.Timer(1);
  graph_.MoveTo(robot_.RX + kTextLeft, robot_.RY + kTextDown);
}

void RobotEntrance::announce() {
  const int32_t level = s_.ZGame.GLevel;
  for (int i = 0; i < kLookArounds; ++i) {
    robot_.Put(robot_.RX, robot_.RY, RRT);
    muzix_.Timer(kLookTicks);
    robot_.Put(robot_.RX, robot_.RY, RLF);
    muzix_.Timer(kLookTicks);
  }
  robot_.Move(robot_.RX, robot_.RY, false, static_cast<int16_t>(-kStageWalk));
  const platform::TextSettingsType text = graph_.GetTextSettings();
  graph_.SetTextStyle(bgi::DefaultFont, text.direction, text.charsize);
  graph_.SetColor(kTextColour);
  font_.Shadow = false;

  flyToLine(kLineFlights[0]);
  crazyText_(LevelTitle(level, level, "You're in level "));
  font_.Font(".");
  robot_.WaitTicksUnlessKey(kLinePauseTicks);

  flyToLine(kLineFlights[1]);
  crazyText_("Dynamic Well Width: " + ToStr(s_.GameIconX + 1));

  flyToLine(kLineFlights[2]);
  if (level > MaxLevel) {
    crazyText_("Welcome, Zorvant Master!");
  } else if (level < 3) {
    crazyText_("Press F1 for Quick Help");
  } else {
    crazyText_("Delete " + ToStr(s_.ZGame.TLine) + " rows!");
  }

  robot_.Fly(robot_.RX, robot_.RY, kFinalFlight);
  robot_.Move(robot_.RX, robot_.RY, true, kHomeWalk);
}

void RobotEntrance::labelCorner(bool announced) {
  robot_.RX = kHomeX;
  robot_.RY = kHomeY;
  const int16_t x = robot_.RX, y = robot_.RY;
  robot_.SPut(x, y, RRT);
  pauseIf(announced, kHomePauseTicks);
  graph_.SetColor(kHintColour);
  for (const HintLine& hint : kHints) graph_.OutTextXY(x + kHintLeft, y + hint.down, hint.text);
  if (announced) {
    muzix_.HClick();
    robot_.Talk(x, y, kHomeTalks);
  }
  robot_.SPut(x, y, RLF);
  pauseIf(announced, kHomePauseTicks);
  for (const CornerBox& box : kCornerBoxes) {
    graph_.OutTextXY(box.labelX, y + kLabelDown, box.label);
    graph_.Rectangle(box.left, y + kBoxTop, box.left + kBoxWidth, y + kBoxBottom);
    muzix_.HClick();
  }
  pauseIf(announced, kHomePauseTicks);
}

}  // namespace game
