#include "game/records/record_messages.h"

#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

constexpr MessageLine kSaveDamaged[] = {
    {kYellow, " "}, {kYellow, "  Saved game is damaged!"},      {kYellow, "  Can't continue!"},
    {kYellow, ""},  {kWhite, "  Use \"Start New Game menu.\""},
};

}  // namespace

void InitInfoA(Obj3DWindow& box) {
  box.Init(160, 140, 440, 227, 7, 7);
}

void RecordMessages::InfoMessage(Obj3DWindow& box, std::span<const MessageLine> lines) {
  box.Select();
  box.ClearIn(0, 0, box.GetMaxX(), box.GetMaxY(), kBlack);
  graph_.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  for (const MessageLine& line : lines) {
    graph_.SetColor(line.colour);
    font_.OutTextLn(line.text);
  }
  muzix_.Wrong();
  keys_.Wait();
  keys_.ClrKey();
  box.Close();
}

void RecordMessages::InfoMessage(std::span<const MessageLine> lines) {
  Obj3DWindow box(gui_);
  InitInfoA(box);
  InfoMessage(box, lines);
}

void RecordMessages::SaySaveDamaged(Obj3DWindow& InfoA) {
  InfoMessage(InfoA, kSaveDamaged);
}

void RecordMessages::SayNotSaved() {
  const int colour = graph_.GetColor();
  font_.OutTextLn("");
  graph_.SetColor(kYellow);
  font_.Font(" NOT SAVED!");
  graph_.SetColor(colour);
  muzix_.Wrong();
  keys_.Wait();
}

}  // namespace game
