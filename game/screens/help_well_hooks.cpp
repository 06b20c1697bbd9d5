#include "game/screens/help_well_hooks.h"

#include "game/well/well.h"

namespace game {

void WellHelpHooks::EraseFallingPiece() {
  well_.ToGameWin();
  EraseZShape(state_, well_, state_.ZX, state_.ZY, state_.ZShape,
              static_cast<PhaseType>(state_.Phase));
}

void WellHelpHooks::DrawFallingPiece() {
  well_.ToGameWin();
  ZorvantShape(state_, well_, state_.ZX, state_.ZY, state_.ZShape,
               static_cast<PhaseType>(state_.Phase), state_.CurrBlkData);
}

}  // namespace game
