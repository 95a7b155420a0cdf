#pragma once
// The Windows error number that stands for a system errno, so that the texts
// the operator sees carry the same numbers on every platform.
#include <cstdint>

namespace ordwell {

uint32_t WinErrorFromErrno(int error);

}  // namespace ordwell
