#pragma once

// The text picture format: a 16-colour picture drawn one character a pixel.
//
//   # a comment: any line that starts with '#' outside a block
//   picture 26x91              the size, first of all
//   legend . 0                 pixel character '.' is EGA colour 0
//   legend W 15  # white       ... one line per character, colours 0..15
//   block 0 0 13x13            a block of pixels with its top-left corner at
//   WWWWWWWWWWWW.              (0, 0): exactly 13 rows of 13 characters,
//   ...                        every one in the legend,
//   end                        closed by "end"
//
// A directive may end with a comment: a word starting with '#' after its
// arguments. A picture holds any number of blocks (at least one); they stay inside it
// and do not overlap. Pixels outside every block are colour 0. The picture is
// written with the standard EGA palette in its header.

#include <string>
#include <string_view>

#include "platform/codecs/expected.h"
#include "platform/codecs/pcx.h"

namespace picc {

struct SourceError {
  int line = 0;  // 1-based
  std::string message;
};

using CompileResult = platform::Expected<platform::PcxImage, SourceError>;

CompileResult compilePicture(std::string_view source);

// "file:line: message", the form editors and build logs link to the source.
std::string formatError(std::string_view file, const SourceError& error);

// The 16 colours of the EGA's default palette, 8-bit components.
platform::Palette256 egaPalette();

}  // namespace picc
