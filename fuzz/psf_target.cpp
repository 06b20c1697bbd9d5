#include "fuzz/targets.h"
#include "platform/codecs/psf.h"

namespace fuzz {

int psfTarget(const uint8_t* data, size_t size) {
  (void)platform::decodePsf({data, size});
  return 0;
}

}  // namespace fuzz
