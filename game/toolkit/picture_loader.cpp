#include "game/toolkit/picture_loader.h"

#include "game/toolkit/memory_kinds.h"

namespace game {

namespace {

constexpr int kLastSuccess = 26;

}  // namespace

bool PictureLoaded(int result) {
  return result >= 0 && result <= kLastSuccess;
}

int16_t LoadGXH(platform::PictureKit& kit, std::string_view fileName, platform::GXHEADER& header) {
  const auto load = [&](int kind) {
    return kit.pcxFileImage(kind, fileName, header, platform::gxUSE_DISPLAY);
  };
  return static_cast<int16_t>(InEachMemoryKind(kit, load, PictureLoaded));
}

}  // namespace game
