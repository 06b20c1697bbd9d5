#include "game/flows/save_current_game.h"

#include "game/flows/close_duty.h"
#include "game/records/record_messages.h"
#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr const char* kCaption = "STATUS";
constexpr uint16_t kHumHertz = 40;  // until the clicks
constexpr uint8_t kTextColour = 15;

}  // namespace

CurrentGameSave::CurrentGameSave(Obj3DGui& gui, ReadFont& font, GameState& state,
                                 Obj3DWindowHead& Verif, CloseDuty& closeDuty)
    : gui_(gui), font_(font), s_(state), Verif_(Verif), closeDuty_(closeDuty) {}

void CurrentGameSave::SaveCurrGame() {
  platform::Graph& graph = gui_.graph();
  Muzix& muzix = gui_.muzix();
  Verif_.SetHeader(kCaption);
  graph.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 0);
  if (muzix.SoundToggle == SOn) gui_.machine().sound(kHumHertz);
  graph.SetColor(kTextColour);
  Verif_.Select();
  font_.OutTextLn("");
  font_.Font(" SAVING ");
  font_.OutTextLn("");
  font_.Font(" CURRENT GAME...");
  s_.ZGame.Board = s_.Board;
  const bool saved = closeDuty_.Save(s_.ZGame);
  muzix.HClick();
  muzix.HClick();
  if (!saved) SayNotSaved(gui_, font_);
  Verif_.Close();
}

}  // namespace game
