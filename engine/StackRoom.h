// Where the calling thread's stack ends. The evaluator recurses once per
// level of a formula; it asks before each level whether the frame is still
// above the floor it keeps (the end plus a reserve), so that a thread with a
// small stack ends a formula with a message instead of overflowing.
#pragma once

#include <cstdint>

namespace orvel {

// The lowest address of the calling thread's stack (stacks grow down here),
// or 0 when the system does not tell.
uintptr_t StackLowEnd();

// The address of the caller's frame.
inline uintptr_t FrameAddress() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

}  // namespace orvel
