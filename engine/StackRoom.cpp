/*
 * Finds the lowest address of the calling thread's stack through the pthread attributes, once per
 * thread; it gives 0 when the system does not report it.
 */
#include "engine/StackRoom.h"

#include <pthread.h>

#include <cstddef>

namespace orvel {

uintptr_t StackLowEnd() {
  // Found once per thread.
  thread_local uintptr_t low = [] {
    uintptr_t end = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* address = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attributes, &address, &size) == 0) end = reinterpret_cast<uintptr_t>(address);
      // The attributes are destroyed only after pthread_getattr_np succeeded and filled them.
      pthread_attr_destroy(&attributes);
    }
    return end;
  }();
  return low;
}

}  // namespace orvel
