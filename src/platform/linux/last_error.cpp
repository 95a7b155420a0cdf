/*
 * Keeps each thread's last error as a Windows error number. Platform calls store a code, either
 * given directly or mapped from an errno, and the interfaces' LastError reads it back on the same
 * thread. It must be read before another failing call on that thread overwrites it.
 */
#include "platform/linux/last_error.h"

#include <cerrno>

#include "platform/win_errors.h"

namespace ordwell {
namespace {

// thread_local, so a failure on one thread never shows in another thread's reading; each thread
// starts at success.
thread_local uint32_t lastError = winerr::kSuccess;

}  // namespace

uint32_t WinErrorFromErrno(int error) {
  // Several errno values fold into one code, so the mapping cannot be reversed; any errno not
  // listed, such as EIO, becomes kGenFailure.
  switch (error) {
    case 0:
      return winerr::kSuccess;
    case ENOENT:
      return winerr::kFileNotFound;
    case ENOTDIR:
      return winerr::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:  // a link where none may be followed
      return winerr::kAccessDenied;
    case EBADF:
      return winerr::kInvalidHandle;
    case ENOMEM:
      return winerr::kNotEnoughMemory;
    case EINVAL:
      return winerr::kInvalidParameter;
    case EEXIST:
      return winerr::kAlreadyExists;
    case EBUSY:
      return winerr::kBusy;
    case ENOSPC:
      return winerr::kDiskFull;
    case ENAMETOOLONG:
      return winerr::kFilenameExcedRange;
    case ETIMEDOUT:
      return winerr::kTimeout;
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
      return winerr::kDeviceNotConnected;
    default:
      return winerr::kGenFailure;
  }
}

void SetThreadLastError(uint32_t error) { lastError = error; }

void SetThreadLastErrorFromErrno() { lastError = WinErrorFromErrno(errno); }

void SetThreadLastErrorFromErrno(int error) {
  lastError = WinErrorFromErrno(error);
}

uint32_t ThreadLastError() { return lastError; }

}  // namespace ordwell
