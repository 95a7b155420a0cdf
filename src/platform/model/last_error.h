#pragma once
// The modelled machine's last-error number: one per thread, shared by every
// part of the machine, as the system's own is.
#include <cstdint>

namespace ordwell::model {

// Records error as the calling thread's last error.
void SetLastError(uint32_t error);
// The calling thread's last error (0 until something failed).
uint32_t GetLastError();

}  // namespace ordwell::model
