// Where the calling thread's stack ends. The evaluator recurses once per
// level of a formula; it asks before each level whether the frame is still
// above the floor it keeps (the end plus a reserve), so that a thread with a
// small stack ends a formula with a message instead of overflowing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvel {

// The lowest address of the calling thread's stack (stacks grow down here),
// or 0 when the system does not tell.
uintptr_t StackLowEnd();

// The address of the caller's frame.
inline uintptr_t FrameAddress() { return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)); }

// Guards a recursion the way the evaluator is guarded: a new level opens
// only while its frame is above the floor, the end of the calling thread's
// stack plus `reserve`, the room its deepest level keeps for what it still
// calls. So the real room decides, at any optimisation and on any stack.
// Where the system does not tell where the stack ends there is no floor.
class StackGuard {
 public:
  explicit StackGuard(size_t reserve) {
    const uintptr_t low = StackLowEnd();
    floor_ = low == 0 ? 0 : low + reserve;
  }
  // Inline, so that the frame compared is the caller's.
  bool RoomLeft() const { return FrameAddress() >= floor_; }

 private:
  uintptr_t floor_ = 0;
};

}  // namespace orvel
