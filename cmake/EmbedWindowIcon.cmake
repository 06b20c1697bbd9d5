# cmake -DINPUT=<icon.png> -DOUTPUT=<file.cpp> -P EmbedWindowIcon.cmake:
# the definition of platform::WindowIconPng() with the bytes of INPUT.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made by cmake/EmbedWindowIcon.cmake from ${INPUT}.
#include \"platform/sdl/window_icon.h\"

namespace platform {

namespace {
const uint8_t kIcon[] = {
${bytes}};
}  // namespace

std::span<const uint8_t> WindowIconPng() {
  return kIcon;
}

}  // namespace platform
")
