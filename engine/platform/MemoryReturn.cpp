#include "engine/platform/MemoryReturn.h"

// A header of the C library first: only it says whether that library is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnLargeBlocksPromptly() {
#if defined(__GLIBC__)
  constexpr int kMappedFrom = static_cast<int>(kOwnMappingBytes);
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}

}  // namespace eng
