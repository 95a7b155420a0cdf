#pragma once
// Counts the calls of the global operator new in this binary.
#include <cstdint>

namespace ordwell {

uint64_t AllocationCount();

}  // namespace ordwell
