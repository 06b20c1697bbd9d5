#pragma once

namespace game {

class Obj3DGui;
class ObjWindow;

// Opens `box` with its client area black, a sunken white frame two pixels
// inside the client area's edge and a raised frame on that edge: the look of
// the game's short notes. The client viewport stays selected.
void OpenFramedBox(Obj3DGui& gui, ObjWindow& box);

}  // namespace game
