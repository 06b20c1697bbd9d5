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

void InfoMessage(Obj3DGui& gui, ReadFont& font, Obj3DWindow& box,
                 std::span<const MessageLine> lines) {
  platform::Graph& graph = gui.graph();
  box.Select();
  box.ClearIn(0, 0, box.GetMaxX(), box.GetMaxY(), kBlack);
  graph.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
  graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  for (const MessageLine& line : lines) {
    graph.SetColor(line.colour);
    font.OutTextLn(line.text);
  }
  gui.muzix().Wrong();
  gui.keys().Wait();
  gui.keys().ClrKey();
  box.Close();
}

void InfoMessage(Obj3DGui& gui, ReadFont& font, std::span<const MessageLine> lines) {
  Obj3DWindow box(gui);
  InitInfoA(box);
  InfoMessage(gui, font, box, lines);
}

void SaySaveDamaged(Obj3DGui& gui, ReadFont& font, Obj3DWindow& InfoA) {
  InfoMessage(gui, font, InfoA, kSaveDamaged);
}

void SayNotSaved(Obj3DGui& gui, ReadFont& font) {
  platform::Graph& graph = gui.graph();
  const int colour = graph.GetColor();
  font.OutTextLn("");
  graph.SetColor(kYellow);
  font.Font(" NOT SAVED!");
  graph.SetColor(colour);
  gui.muzix().Wrong();
  gui.keys().Wait();
}

}  // namespace game
