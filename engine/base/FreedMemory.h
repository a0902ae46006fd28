#pragma once
// Memory freed in the middle of the heap stays with the process: the C library gives back only
// what lies at its top, and a block freed among others is kept for later requests that may not
// fit in it. After letting many such blocks go at once (copies dropped to make room for others),
// their whole pages can be handed back, so the blocks made next do not add to what the process
// holds.
namespace eng {

// Hands the whole free pages of the heap back to the system. Does nothing where the C library
// has no such call.
void returnFreedMemory();

}  // namespace eng
