#include "engine/platform/MemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnLargeBlocksPromptly() {
#if defined(__GLIBC__)
  constexpr int kMappedFrom = 256 << 10;  // bytes: a texture of 256 x 256 pixels and more
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}

}  // namespace eng
