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

CurrentGameSave::CurrentGameSave(platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
                                 ReadFont& font, RecordMessages& messages, GameState& state,
                                 Obj3DWindowHead& Verif, CloseDuty& closeDuty)
    : machine_(machine),
      graph_(graph),
      muzix_(muzix),
      font_(font),
      messages_(messages),
      s_(state),
      Verif_(Verif),
      closeDuty_(closeDuty) {}

void CurrentGameSave::SaveCurrGame() {
  Verif_.SetHeader(kCaption);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 0);
  if (muzix_.SoundToggle == SOn) machine_.sound(kHumHertz);
  graph_.SetColor(kTextColour);
  Verif_.Select();
  font_.OutTextLn("");
  font_.Font(" SAVING ");
  font_.OutTextLn("");
  font_.Font(" CURRENT GAME...");
  s_.ZGame.Board = s_.Board;
  const bool saved = closeDuty_.Save(s_.ZGame);
  muzix_.HClick();
  muzix_.HClick();
  if (!saved) messages_.SayNotSaved();
  Verif_.Close();
}

}  // namespace game
