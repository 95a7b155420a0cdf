#pragma once
// Windows error numbers that the logic logs, shows or branches on. Every
// implementation of the seam reports its failures with these numbers, so the
// texts the operator sees are the same on every platform.
#include <cstdint>

namespace ordwell::winerr {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kInvalidHandle = 6;
inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr uint32_t kInvalidData = 13;
inline constexpr uint32_t kNotReady = 21;
inline constexpr uint32_t kGenFailure = 31;
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kDiskFull = 112;
inline constexpr uint32_t kInsufficientBuffer = 122;
inline constexpr uint32_t kProcNotFound = 127;
inline constexpr uint32_t kBusy = 170;
inline constexpr uint32_t kAlreadyExists = 183;
inline constexpr uint32_t kFilenameExcedRange = 206;
inline constexpr uint32_t kNoMoreItems = 259;
inline constexpr uint32_t kIoPending = 997;
inline constexpr uint32_t kServiceDoesNotExist = 1060;
inline constexpr uint32_t kServiceExists = 1073;
inline constexpr uint32_t kDeviceNotConnected = 1167;
inline constexpr uint32_t kNotAllAssigned = 1300;
inline constexpr uint32_t kTimeout = 1460;
}  // namespace ordwell::winerr
