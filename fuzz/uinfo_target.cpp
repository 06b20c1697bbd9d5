#include <cstdlib>

#include "fuzz/targets.h"
#include "game/records/user_scr.h"

namespace fuzz {

// UINFO.Dat as the game reads it: the name is its first line, and the line
// the game writes back reads as the same name.
int uinfoTarget(const uint8_t* data, size_t size) {
  const std::string name = game::FirstLineOf({data, size});
  const std::string line = name + "\r\n";
  if (name.size() > 255 ||
      game::FirstLineOf({reinterpret_cast<const uint8_t*>(line.data()), line.size()}) != name)
    std::abort();
  return 0;
}

}  // namespace fuzz
