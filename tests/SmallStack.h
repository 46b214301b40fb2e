// Runs work on a thread with a small stack, the least a window's worker
// thread might be given, so that work needing more crashes the test.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace orvel::testing {

// AddressSanitizer surrounds the locals of every frame with red zones, so
// its frames are larger by design: two to eight times, the more locals a
// function keeps the more. There the stack grows by `sanitizedScale`, the
// growth of the frames `work` recurses through, and the work still has to
// end within it.
inline void RunOnSmallStack(const std::function<void()>& work, size_t stackBytes = 512 * 1024,
                            [[maybe_unused]] size_t sanitizedScale = 4) {
#if defined(__SANITIZE_ADDRESS__)
  stackBytes *= sanitizedScale;
#endif
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace orvel::testing
