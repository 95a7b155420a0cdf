/*
 * Implements the file calls over POSIX: Windows-style paths become native ones by turning '\\'
 * into '/', and every failure is stored in the thread's last error for LastError. CreateAlways
 * reuses an existing file only when both the named entry and the opened descriptor are a regular
 * file of the effective user with a single link. Otherwise it removes the entry and creates a new
 * file exclusively, so a link or someone else's file at that name is replaced rather than written
 * through. SetStatus makes the same check on the opened descriptor before changing mode and times.
 */
#include "platform/linux/linux_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/linux/last_error.h"
#include "platform/linux/unique_fd.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kNewFolderMode = 0700;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// Only separators change: "C:\\dir\\f" becomes "C:/dir/f".
std::string NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Characters as Windows counts them: UTF-16 code units.
size_t Utf16Length(const std::string& text) {
  size_t units = 0;
  for (const unsigned char byte : text) {
    // A two-byte "é" counts 1. A four-byte character counts 2: its lead byte (0xF0 or above)
    // counts once here and once more on the next line, and its continuation bytes count nothing.
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
    if (byte >= 0xF0) ++units;           // beyond the BMP: a surrogate pair
  }
  return units;
}

// A file this process may write in place: a regular file of the effective
// user's with no other name, so that no one else's data is reached by it.
bool IsOwnRegularFile(const struct stat& entry) {
  // st_nlink == 1 excludes a file that also has another hard link.
  return S_ISREG(entry.st_mode) && entry.st_uid == geteuid() &&
         entry.st_nlink == 1;
}

bool IsOwnEntry(const struct stat& entry) {
  return IsOwnRegularFile(entry) ||
         (S_ISDIR(entry.st_mode) && entry.st_uid == geteuid());
}

int64_t Nanoseconds(const struct timespec& time) {
  // e.g. 2 s and 5 ns give 2000000005.
  return time.tv_sec * kNanosecondsPerSecond + time.tv_nsec;
}

struct timespec Timespec(int64_t nanoseconds) {
  // Inverse of Nanoseconds for non-negative values: 2000000005 gives 2 s and 5 ns.
  return {static_cast<time_t>(nanoseconds / kNanosecondsPerSecond),
          static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}


class LinuxWritableFile : public WritableFile {
 public:
  explicit LinuxWritableFile(int fd) : fd_(fd) {}

  // Loops until every byte is written, retrying after EINTR; a write of 0 is recorded as a full
  // disk. The return value may fall short of the request, with the last error set.
  size_t Write(std::span<const uint8_t> bytes) override {
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n =
          write(fd_.get(), bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        SetThreadLastErrorFromErrno(n < 0 ? errno : ENOSPC);
        break;
      }
      written += static_cast<size_t>(n);
    }
    return written;
  }

 private:
  UniqueFd fd_;
};

std::unique_ptr<WritableFile> Failed() {
  SetThreadLastErrorFromErrno();
  return nullptr;
}

}  // namespace

LinuxFiles::LinuxFiles(std::string windowsDirectory)
    : windowsDirectory_(std::move(windowsDirectory)) {}

bool LinuxFiles::ModulePath(std::string& path) {
  char buffer[4096];
  // readlink writes no terminator, so n gives the length. A result that fills the buffer may be
  // cut off, so it is refused as too small, as is any path longer than kMaxPath in UTF-16 units.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n < 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  std::string module(buffer, static_cast<size_t>(n));
  if (n == sizeof buffer || Utf16Length(module) > kMaxPath) {
    SetThreadLastError(winerr::kInsufficientBuffer);
    return false;
  }
  path = std::move(module);
  return true;
}

size_t LinuxFiles::TempPath(std::string& path) {
  const char* tmpdir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The result always ends in '/' and its length is returned in
  // UTF-16 units, e.g. "/tmp/" gives 5.
  path = tmpdir && *tmpdir ? tmpdir : "/tmp";
  if (path.back() != '/') path += '/';
  return Utf16Length(path);
}

bool LinuxFiles::WindowsDirectory(std::string& path) {
  path = windowsDirectory_;
  return true;
}

bool LinuxFiles::IsDirectory(const std::string& path) {
  struct stat entry;
  if (stat(NativePath(path).c_str(), &entry) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  return S_ISDIR(entry.st_mode);
}

bool LinuxFiles::CreateDirectory(const std::string& path) {
  // Only the owner gets access to a new folder, subject to the umask.
  if (mkdir(NativePath(path).c_str(), kNewFolderMode) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  return true;
}

bool LinuxFiles::Exists(const std::string& path) {
  struct stat entry;
  // lstat, so a dangling link still counts as existing.
  if (lstat(NativePath(path).c_str(), &entry) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  return true;
}

std::unique_ptr<WritableFile> LinuxFiles::CreateAlways(
    const std::string& windowsPath) {
  const std::string path = NativePath(windowsPath);
  struct stat entry;
  if (lstat(path.c_str(), &entry) == 0 && IsOwnRegularFile(entry)) {
    // O_NONBLOCK: an entry swapped for a FIFO meanwhile must not block us
    UniqueFd fd(open(path.c_str(),
                       O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // ELOOP means the name became a link after the lstat; that falls through to replacement, while
    // any other open failure is returned.
    if (fd.get() < 0 && errno != ELOOP) return Failed();
    struct stat opened;
    if (fd.get() >= 0 && fstat(fd.get(), &opened) == 0 &&
        IsOwnRegularFile(opened)) {
      // Truncation happens only after the descriptor itself passes the ownership check, so an
      // entry swapped between lstat and open is never truncated.
      if (ftruncate(fd.get(), 0) != 0) return Failed();
      return std::make_unique<LinuxWritableFile>(fd.release());
    }
    // swapped under us: replaced below like any foreign entry
  }
  // Removes whatever is at the name; a missing entry is fine. O_EXCL with O_NOFOLLOW makes the
  // create fail if anything reappears there, rather than writing into it.
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return Failed();
  const int fd = open(path.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      kNewFileMode);
  if (fd < 0) return Failed();
  return std::make_unique<LinuxWritableFile>(fd);
}

bool LinuxFiles::ReadAll(const std::string& path, std::string& content) {
  // O_NOFOLLOW rejects a link at the last component, and O_NONBLOCK keeps a FIFO from blocking the
  // open; any non-regular file is then refused.
  UniqueFd fd(open(NativePath(path).c_str(),
                     O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (fd.get() < 0 || fstat(fd.get(), &opened) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  if (!S_ISREG(opened.st_mode)) {
    SetThreadLastError(winerr::kAccessDenied);
    return false;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetThreadLastErrorFromErrno();
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  content = std::move(bytes);
  return true;
}

bool LinuxFiles::GetStatus(const std::string& path, FileStatus& status) {
  struct stat entry;
  if (lstat(NativePath(path).c_str(), &entry) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  status.attributes = 0;
  if (S_ISDIR(entry.st_mode)) status.attributes |= kFileAttributeDirectory;
  if (!(entry.st_mode & S_IWUSR)) status.attributes |= kFileAttributeReadOnly;
  // created is filled from st_ctim, the time of the last status change.
  status.created = Nanoseconds(entry.st_ctim);
  status.accessed = Nanoseconds(entry.st_atim);
  status.modified = Nanoseconds(entry.st_mtim);
  return true;
}

bool LinuxFiles::SetStatus(const std::string& windowsPath,
                           const FileStatus& status) {
  const std::string path = NativePath(windowsPath);
  struct stat entry;
  if (lstat(path.c_str(), &entry) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  // An entry that is not ours is left alone and reported as success.
  if (!IsOwnEntry(entry)) return true;  // not ours to change
  UniqueFd fd(open(path.c_str(),
                     O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened;
  if (fd.get() < 0 || fstat(fd.get(), &opened) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  // Device and inode must match the lstat, so the change reaches only the entry that was checked.
  if (opened.st_dev != entry.st_dev || opened.st_ino != entry.st_ino ||
      !IsOwnEntry(opened))
    return true;  // swapped under us: not ours either
  // Only the owner write bit changes, e.g. 0644 set read-only gives 0444, and 0444 cleared gives
  // 0644.
  mode_t mode = opened.st_mode & 07777;
  if (status.attributes & kFileAttributeReadOnly)
    mode &= ~S_IWUSR;
  else
    mode |= S_IWUSR;
  // Only access and modification times are set; status.created is not applied.
  const struct timespec times[2] = {Timespec(status.accessed),
                                    Timespec(status.modified)};
  if (fchmod(fd.get(), mode) != 0 || futimens(fd.get(), times) != 0) {
    SetThreadLastErrorFromErrno();
    return false;
  }
  return true;
}

uint32_t LinuxFiles::LastError() const { return ThreadLastError(); }

}  // namespace ordwell
