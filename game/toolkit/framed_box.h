#pragma once

#include <cstdint>

namespace game {

class Obj3DGui;
class ObjWindow;

// Where the notes' sunken frame sits inside the client area.
constexpr int NoteFrameInset = 2;

// The look of the game's short notes, drawn in the open `box`: its client
// area black inside a sunken frame `inset` pixels in from the edge, and a
// raised frame on that edge, both frames lit in `colour`. The client viewport
// stays selected.
void FrameBox(Obj3DGui& gui, ObjWindow& box, int inset, int8_t colour);

// Opens (or re-enters) `box` and frames it so.
void OpenFramedBox(Obj3DGui& gui, ObjWindow& box, int inset, int8_t colour);

}  // namespace game
