#include "game/records/name_page.h"

#include <algorithm>

#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

constexpr int kBlack = 0;
constexpr int kWhite = 15;
constexpr int kYellow = 14;
constexpr int kMessageInset = 3;
constexpr int kLinesDown = 5;
constexpr int kFieldX = 16;
constexpr uint16_t kMaxNameLength = 8;
constexpr uint16_t kInvalidPauseTicks = 12;
// A space, the glyph >>, room for eight letters and the glyph <<.
constexpr std::string_view kField = " \xAF        \xAE";

}  // namespace

bool IsValidName(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

void NamePage::FramePage(Obj3DWindow& box) {
  box.ClearAll();
  FrameBox(gui_, box, NoteFrameInset, kWhite);
}

KeyType NamePage::ReadNameOnPage(Obj3DWindow& box, std::span<const std::string_view> lines,
                                 std::string_view prompt, std::string& name) {
  FramePage(box);
  graph_.SetColor(kWhite);
  graph_.MoveTo(graph_.GetX(), graph_.GetY() + kLinesDown);
  for (std::string_view line : lines) font_.OutTextLn(line);
  graph_.SetColor(kYellow);
  font_.OutTextLn(prompt);
  graph_.SetColor(kWhite);
  graph_.OutText(kField);
  graph_.MoveTo(kFieldX, graph_.GetY());
  return font_.ReadFnt(name, kMaxNameLength, '_', {KeyType::Enter, KeyType::ESC});
}

void NamePage::ShowInvalidName(Obj3DWindow& box, const std::function<void()>& buzz) {
  box.ClearAll();
  box.ClearIn(kMessageInset, kMessageInset, box.GetMaxX() - kMessageInset,
              box.GetMaxY() - kMessageInset, kBlack);
  font_.OutTextLn("");
  font_.OutTextLn(" Invalid Name!");
  font_.OutTextLn(" Do not insert \".\", \" \" or \",\"!");
  buzz();
  muzix_.Timer(kInvalidPauseTicks);
}

}  // namespace game
