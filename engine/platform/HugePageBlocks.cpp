#include "engine/platform/HugePageBlocks.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/platform/MemoryReturn.h"

namespace eng {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void* mallocAdvised(std::size_t bytes) {
  void* block = std::malloc(bytes);
  if (block != nullptr && bytes >= kOwnMappingBytes) adviseHugePages(block, bytes);
  return block;
}

void* callocAdvised(std::size_t count, std::size_t size) {
  void* block = std::calloc(count, size);
  // calloc has checked that count * size does not overflow.
  if (block != nullptr && count * size >= kOwnMappingBytes) adviseHugePages(block, count * size);
  return block;
}

void* reallocAdvised(void* block, std::size_t bytes) {
  void* moved = std::realloc(block, bytes);
  if (moved != nullptr && bytes >= kOwnMappingBytes) adviseHugePages(moved, bytes);
  return moved;
}

void freeBlock(void* block) { std::free(block); }

}  // namespace

bool adviseHugePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (first >= end) return false;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the page-aligned part of the block itself
  return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) == 0;
#else
  (void)block;
  (void)bytes;
  return false;
#endif
}

void backLargeSdlBlocksWithHugePages() {
  // The same allocator underneath: a block SDL took before this call is freed as before.
  SDL_SetMemoryFunctions(mallocAdvised, callocAdvised, reallocAdvised, freeBlock);
}

}  // namespace eng
