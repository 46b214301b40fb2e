// The counting operator new behind AllocationsSoFar.
#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
long gAllocations = 0;
}  // namespace

long orvel::AllocationsSoFar() { return gAllocations; }

// The replacements pair malloc with free; GCC cannot see that they belong
// together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
