#pragma once
// Large pixel buffers (textures, scaled copies, SDL's temporary surfaces) come and go while a
// screen zooms or plays. glibc's allocator raises its threshold for mapping a block of its own
// each time such a block is freed, after which blocks of that size come from the heap and
// their memory stays with the process when freed. A fixed threshold returns them at once.
#include <cstddef>

namespace eng {

// Bytes from which a block is mapped of its own: a texture of 1024 x 1024 pixels and more (a
// decoded sheet, a window-sized picture). Smaller blocks (copies made while a zoom moves) keep
// coming from the heap, where the memory of the one freed before is reused without the system
// clearing it anew.
inline constexpr std::size_t kOwnMappingBytes = 4U << 20;

// Call once at start, before the window opens. Does nothing where the C library has no such
// setting.
void returnLargeBlocksPromptly();

}  // namespace eng
