// How much of the calling thread's stack lies below the caller's frame.
// The evaluator and the expansion recurse once per level of a formula; they
// ask before each level, so that a thread with a small stack ends a formula
// with a message instead of overflowing.
#pragma once

#include <cstddef>

namespace orvel {

// Bytes left between the caller's frame and the end of its thread's stack;
// a very large number when the stack's extent cannot be told.
size_t StackRoomLeft();

}  // namespace orvel
