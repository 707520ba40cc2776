// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts, and can refuse, every allocation made with new in a test program
// that links mosalith_allocation_count: an object library, so that its
// operator new takes the place of the C++ library's.

#include <atomic>
#include <cstddef>

namespace mosalith::testing {

// The largest allocation since it was last set to 0.
extern std::atomic<std::size_t> largestAllocation;
// Allocations larger than this fail with std::bad_alloc.
extern std::atomic<std::size_t> refuseAllocationsAbove;

}  // namespace mosalith::testing
