/*
 * Keeps the modelled last error per thread, so threads never see each other's.
 */
#include "platform/model/last_error.h"

namespace ordwell::model {

namespace {
thread_local uint32_t lastError = 0;
}  // namespace

void SetLastError(uint32_t error) { lastError = error; }

uint32_t GetLastError() { return lastError; }

}  // namespace ordwell::model
