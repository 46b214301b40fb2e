#include "engine/StackRoom.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace orvel {

namespace {

// The lowest address of this thread's stack (stacks grow down here), found
// once per thread; 0 when the system does not tell.
uintptr_t StackLimit() {
  thread_local uintptr_t limit = [] {
    uintptr_t low = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* address = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attributes, &address, &size) == 0) low = reinterpret_cast<uintptr_t>(address);
      pthread_attr_destroy(&attributes);
    }
    return low;
  }();
  return limit;
}

}  // namespace

size_t StackRoomLeft() {
  uintptr_t limit = StackLimit();
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (limit == 0) return std::numeric_limits<size_t>::max();
  return here > limit ? here - limit : 0;
}

}  // namespace orvel
