// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace mosalith::testing {

// Replaces the global new and delete with malloc and free; both forms of new go through Allocate,
// which checks the limit, then records the size, then allocates.
std::atomic<std::size_t> largestAllocation{0};
std::atomic<std::size_t> refuseAllocationsAbove{static_cast<std::size_t>(-1)};

}  // namespace mosalith::testing

namespace {

void* Allocate(std::size_t bytes) {
  using mosalith::testing::largestAllocation;
  if (bytes > mosalith::testing::refuseAllocationsAbove) throw std::bad_alloc();
  std::size_t largest = largestAllocation;
  // A failed exchange reloads largest, so the loop ends once another thread has stored at least
  // bytes.
  while (bytes > largest && !largestAllocation.compare_exchange_weak(largest, bytes)) {
  }
  // malloc(0) may return null, which would pass for exhaustion.
  if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
