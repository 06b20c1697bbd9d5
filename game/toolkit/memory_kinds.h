#pragma once

#include "platform/graph/picture_kit.h"

namespace game {

// Makes an image buffer the way every user of the picture kit does: in
// conventional memory; failing that, in expanded memory when present; failing
// that too, in the disk store when installed. Returns the last result.
template <class Attempt, class Succeeded>
int InEachMemoryKind(platform::PictureKit& kit, Attempt attempt, Succeeded succeeded) {
  int result = attempt(platform::gxCMM);
  if (!succeeded(result) && kit.gxEMInstalled() == platform::gxSUCCESS) {
    result = attempt(platform::gxEMM);
  }
  if (!succeeded(result) && kit.gxDMInstalled() == platform::gxSUCCESS) {
    result = attempt(platform::gxDMM);
  }
  return result;
}

// A new image buffer of that display type and size, in the first memory kind
// that takes it. Returns the kit's last result.
inline int CreateVirtualInAnyMemory(platform::PictureKit& kit, platform::GXHEADER& header,
                                    int displayType, int width, int height) {
  return InEachMemoryKind(
      kit, [&](int kind) { return kit.gxCreateVirtual(kind, header, displayType, width, height); },
      [](int result) { return result == platform::gxSUCCESS; });
}

}  // namespace game
