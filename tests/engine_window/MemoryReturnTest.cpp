// Large blocks go back to the system when freed, also after a larger one was freed before.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/MemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// AddressSanitizer replaces the C library's allocator, so glibc's own counts see none of the
// blocks: the test then has nothing to look at.
#if defined(__SANITIZE_ADDRESS__)
#define PENNYRISE_ALLOCATOR_REPLACED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENNYRISE_ALLOCATOR_REPLACED 1
#endif
#endif

namespace eng {
namespace {

#if defined(__GLIBC__)
void* touched(std::size_t bytes) {
  auto* block = static_cast<volatile char*>(std::malloc(bytes));
  if (block != nullptr) block[bytes - 1] = 1;
  return const_cast<char*>(block);
}

TEST(MemoryReturn, ABlockFreedDoesNotKeepTheNextLargeOneInTheHeap) {
#if defined(PENNYRISE_ALLOCATOR_REPLACED)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
#endif
  returnLargeBlocksPromptly();
  // Left to itself, glibc raises its threshold for mapping a block of its own to the size of
  // the mapped block just freed (16 MiB here), and a block of 8 MiB then stays in the heap.
  std::free(touched(16 << 20));
  const std::size_t before = mallinfo2().hblkhd;
  void* block = touched(8 << 20);
  const std::size_t during = mallinfo2().hblkhd;
  std::free(block);
  EXPECT_GE(during, before + (8 << 20)) << "the 8 MiB block was not mapped of its own";
  EXPECT_EQ(mallinfo2().hblkhd, before) << "its memory went back when it was freed";
}
#endif

}  // namespace
}  // namespace eng
