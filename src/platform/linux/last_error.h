#pragma once
// The calling thread's last error as a Windows error number, shared by every
// part of the Linux platform as the system's own is on Windows, so that the
// texts the operator sees carry the same numbers on every platform.
#include <cstdint>

namespace ordwell {

// The Windows error number that stands for a system errno.
uint32_t WinErrorFromErrno(int error);

void SetThreadLastError(uint32_t error);
// Records the Windows number of errno (or of error) as the last error.
void SetThreadLastErrorFromErrno();
void SetThreadLastErrorFromErrno(int error);
uint32_t ThreadLastError();

}  // namespace ordwell
