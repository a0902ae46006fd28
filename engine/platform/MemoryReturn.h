#pragma once
// Large pixel buffers (textures, scaled copies, SDL's temporary surfaces) come and go while a
// screen zooms or plays. glibc's allocator raises its threshold for mapping a block of its own
// each time such a block is freed, after which blocks of that size come from the heap and
// their memory stays with the process when freed. A fixed threshold returns them at once.
namespace eng {

// Call once at start, before the window opens. Does nothing where the C library has no such
// setting.
void returnLargeBlocksPromptly();

}  // namespace eng
