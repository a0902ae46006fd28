#include "engine/platform/MemoryReturn.h"

// A header of the C library first: only it says whether that library is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnLargeBlocksPromptly() {
#if defined(__GLIBC__)
  // Bytes: a texture of 1024 x 1024 pixels and more (a decoded sheet, a window-sized picture).
  // Smaller blocks (copies made while a zoom moves) keep coming from the heap, where the
  // memory of the one freed before is reused without the system clearing it anew.
  constexpr int kMappedFrom = 4 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}

}  // namespace eng
