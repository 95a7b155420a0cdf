/*
 * Replaces a record on disk in one step: the content goes to a fresh temporary file beside the
 * target, which is made owner-only, flushed and then renamed over the target. Any failure removes
 * the temporary and leaves the Windows-style last error for the caller.
 */
#include "platform/linux/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/last_error.h"
#include "platform/linux/unique_fd.h"

namespace ordwell {
namespace {

constexpr mode_t kRecordMode = 0600;

// Loops because write may land fewer bytes than asked or be interrupted; a zero-byte write is
// reported as ENOSPC so that errno always explains the false.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
  std::string temporary = path + ".XXXXXX";
  UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  // rename replaces the name itself, never what a link there points to
  if (!WriteAll(fd.get(), content) || fchmod(fd.get(), kRecordMode) != 0 ||
      fsync(fd.get()) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
    // errno is saved before unlink, which may overwrite it.
    const int error = errno;
    unlink(temporary.c_str());
    SetThreadLastErrorFromErrno(error);
    return false;
  }
  return true;
}

}  // namespace ordwell
