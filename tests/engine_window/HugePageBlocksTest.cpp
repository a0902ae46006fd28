// SDL's large blocks lie in mappings advised for huge pages, small ones stay as they were.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/HugePageBlocks.h"

#include <sys/mman.h>

namespace eng {
namespace {

// The VmFlags of the mapping that holds the address ("" when none does).
std::string mappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  // Opened afresh on each call, since mappings come and go and the kernel splits them when advice
  // covers only a part.
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    // Tells a mapping's header from its attribute lines. A header such as "7f00-7f20 rw-p" has a
    // space before its first colon; "VmFlags: rd wr" has the colon first.
    if (line.find(':') > line.find(' ') && range >> std::hex >> start >> dash >> end &&
        dash == '-') {
      // The end is exclusive. Each header sets this anew, so a VmFlags line is judged by the
      // header last read.
      inside = at >= start && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

bool advisedForHugePages(const void* address) {
  std::istringstream flags(mappingFlags(address));
  std::string flag;
  // Compares whole words, so "hg" cannot match inside another flag. An address in no mapping gives
  // an empty line and so false. The flag shows the advice, not that huge pages are really in use.
  while (flags >> flag) {
    if (flag == "hg") return true;
  }
  return false;
}

class HugePageBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
      GTEST_SKIP() << "this system has no huge pages to offer";
    // Must come before the replacement below, or the original functions would be lost. A skip
    // returns before this line and leaves the pointers null.
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    backLargeSdlBlocksWithHugePages();
  }
  void TearDown() override {
    // Runs after a skipped SetUp too, when there is nothing to restore. The tests free their
    // blocks before this, so each goes back through the functions that allocated it.
    if (malloc_ != nullptr) SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
  }

 private:
  SDL_malloc_func malloc_ = nullptr;
  SDL_calloc_func calloc_ = nullptr;
  SDL_realloc_func realloc_ = nullptr;
  SDL_free_func free_ = nullptr;
};

TEST_F(HugePageBlocks, AWindowSizedSurfaceIsAdvisedAndASmallBlockIsNot) {
  // 1080 * 1920 * 4 bytes is 8,294,400, nearly four huge pages of 2 MiB.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const auto* pixels = static_cast<const char*>(surface->pixels);
  const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * 1920;
  // Looks at the middle because the ends of a block need not fill a whole huge page.
  EXPECT_TRUE(advisedForHugePages(pixels + bytes / 2)) << mappingFlags(pixels + bytes / 2);
  // SDL cleared the surface, as before.
  EXPECT_EQ(pixels[bytes / 2], 0);
  SDL_FreeSurface(surface);

  void* small = SDL_malloc(64 << 10);
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(advisedForHugePages(small)) << mappingFlags(small);
  SDL_free(small);
}

TEST_F(HugePageBlocks, AReallocatedBlockKeepsItsBytesAndIsAdvised) {
  auto* block = static_cast<unsigned char*>(SDL_malloc(1000));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 1000; ++i) block[i] = static_cast<unsigned char>(i);
  // From 1000 bytes to 12 MiB, so the block crosses from the small kind to the large. The old
  // pointer is not used afterwards.
  auto* grown = static_cast<unsigned char*>(SDL_realloc(block, 12U << 20));
  ASSERT_NE(grown, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i)) << "byte " << i;
  EXPECT_TRUE(advisedForHugePages(grown + (6U << 20))) << mappingFlags(grown + (6U << 20));
  SDL_free(grown);
}

TEST(HugePageAdvice, ReachesOnlyTheWholeHugePagesInsideTheBlock) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this system has no huge pages to offer";
  constexpr std::size_t kHuge = 2U << 20;
  // 16 MiB leaves room for any alignment: the block starts less than 3 MiB in, and the farthest
  // probe is 6 MiB beyond that.
  const std::size_t mapped = 8 * kHuge;
  void* mapping =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  // A block from half a huge page past a boundary to half a page before the one after next:
  // one whole huge page lies inside it.
  const auto start = reinterpret_cast<std::uintptr_t>(mapping);
  // Distance up to the next 2 MiB boundary: 0 when already on one, 1 MiB when the mapping starts 1
  // MiB past one.
  const std::uintptr_t toBoundary = ((start + kHuge - 1) & ~(kHuge - 1)) - start;
  char* block = static_cast<char*>(mapping) + toBoundary + kHuge / 2;
  // Counted from the boundary, the block runs from 1 to 5 MiB, so only 2 to 4 MiB is a whole page.
  // The probes below fall at 1, 3, just under 5, and 7 MiB.
  EXPECT_TRUE(adviseHugePages(block, 2 * kHuge));
  EXPECT_FALSE(advisedForHugePages(block)) << "the part before the whole page";
  EXPECT_TRUE(advisedForHugePages(block + kHuge)) << "the whole page";
  EXPECT_FALSE(advisedForHugePages(block + 2 * kHuge - 1)) << "the part after it";
  EXPECT_FALSE(advisedForHugePages(block + 2 * kHuge + kHuge)) << "beyond the block";
  // Too small to hold a whole huge page: nothing to advise.
  EXPECT_FALSE(adviseHugePages(block + 2 * kHuge, kHuge));
  ::munmap(mapping, mapped);
}

}  // namespace
}  // namespace eng
