#pragma once

#include <cstdint>

namespace bench_support {

// Allocations made through operator new in this process so far. Only programs that link
// support/allocation_count.cpp count them (it replaces the process's operator new); a benchmark
// shows a steady state allocates nothing by reading this before and after it.
std::int64_t AllocationCount() noexcept;

}  // namespace bench_support
