#pragma once
// SDL's large blocks (decoded pictures, textures and surfaces of a window's size) are backed by
// the system's huge pages where it offers them on request. Each fresh small page costs a fault
// when it is first touched, and SDL touches every page of a new surface at once (it clears it):
// a 1080x1920 window's surfaces and a large picture come to tens of thousands of faults before
// the first frame, where huge pages take a few dozen. Such blocks are written whole as soon as
// they are made, so they hold no more memory than before.
// Only blocks mapped of their own (see MemoryReturn.h) are advised, never a part of the heap.
#include <cstddef>

namespace eng {

// Call once at start, before SDL allocates anything large. Blocks stay the C library's own
// (SDL frees them as before); does nothing where the system has no huge pages to offer.
void backLargeSdlBlocksWithHugePages();

// Advises the system to back the whole huge pages within the block with huge pages; returns
// whether it took the advice (false for a block too small to hold one).
bool adviseHugePages(void* block, std::size_t bytes);

}  // namespace eng
