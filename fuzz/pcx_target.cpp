#include "fuzz/targets.h"
#include "platform/codecs/pcx.h"

namespace fuzz {

int pcxTarget(const uint8_t* data, size_t size) {
  (void)platform::decodePcx({data, size});
  return 0;
}

}  // namespace fuzz
