/*
 * Keeps services as records in the table folder, each a plain key=value text written whole through
 * ReplaceFileAtomically. RecordPath checks a name and maps it to its upper-case file, and every
 * open, create and registration check goes through it. OpenManager creates the folder on demand
 * and refuses users who cannot write and enter it. The access masks are accepted and ignored, and
 * failures set the thread's last error, which LastError reads back.
 */
#include "platform/linux/linux_service_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/linux/atomic_file.h"
#include "platform/linux/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {
namespace {

constexpr mode_t kTableFolderMode = 0700;
constexpr size_t kMaxServiceNameLength = 256;

std::string TableFolder(const std::string& stateFolder) {
  return stateFolder + "/services";
}

// The record's path; false for a name that cannot be a service's.
bool RecordPath(const std::string& tableFolder, const std::string& name,
                std::string& path) {
  // Rejects empty or over-long names, any holding a slash or backslash, and . or .., so the path
  // is always one entry directly inside the table folder.
  if (name.empty() || name.size() > kMaxServiceNameLength ||
      name.find_first_of("/\\") != std::string::npos || name == "." ||
      name == "..") {
    SetThreadLastError(winerr::kInvalidParameter);
    return false;
  }
  // Upper-casing makes usbfilt and UsbFilt land on the same record. The Name field keeps the
  // spelling passed in when the record was created or its handle opened.
  std::string upper = name;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  path = tableFolder + "/" + upper;
  return true;
}

// One line per field in a fixed order, numbers in decimal and strings as given.
std::string Record(const std::string& name, const ServiceConfig& config) {
  return "Name=" + name + "\nDisplayName=" + config.displayName +
         "\nType=" + std::to_string(config.serviceType) +
         "\nStart=" + std::to_string(config.startType) +
         "\nErrorControl=" + std::to_string(config.errorControl) +
         "\nImagePath=" + config.imagePath + "\n";
}

class LinuxService : public Service {
 public:
  LinuxService(std::string name, std::string recordPath)
      : name_(std::move(name)), recordPath_(std::move(recordPath)) {}

  bool ChangeConfig(const ServiceConfig& config) override {
    return ReplaceFileAtomically(recordPath_, Record(name_, config));
  }

 private:
  std::string name_;
  std::string recordPath_;
};

class LinuxServiceManager : public ServiceManager {
 public:
  explicit LinuxServiceManager(std::string tableFolder)
      : tableFolder_(std::move(tableFolder)) {}

  std::unique_ptr<Service> OpenService(const std::string& name,
                                       uint32_t /*access*/) override {
    std::string path;
    if (!RecordPath(tableFolder_, name, path)) return nullptr;
    struct stat entry;
    // lstat counts a symbolic link as an entry itself. A missing file means no such service, and
    // any other failure is mapped from errno.
    if (lstat(path.c_str(), &entry) != 0) {
      SetThreadLastError(errno == ENOENT ? winerr::kServiceDoesNotExist
                                         : WinErrorFromErrno(errno));
      return nullptr;
    }
    return std::make_unique<LinuxService>(name, path);
  }

  std::unique_ptr<Service> CreateService(const std::string& name,
                                         uint32_t /*access*/,
                                         const ServiceConfig& config) override {
    std::string path;
    if (!RecordPath(tableFolder_, name, path)) return nullptr;
    struct stat entry;
    // Any entry at the path, even a link or a folder, makes the name taken.
    if (lstat(path.c_str(), &entry) == 0) {
      SetThreadLastError(winerr::kServiceExists);
      return nullptr;
    }
    // The record is written before a handle is made, so a failed write gives no handle and leaves
    // the write's own error.
    if (!ReplaceFileAtomically(path, Record(name, config))) return nullptr;
    return std::make_unique<LinuxService>(name, path);
  }

 private:
  std::string tableFolder_;
};

}  // namespace

// The same name check and lookup as OpenService, without opening the manager. An invalid name sets
// the last error and answers false.
bool IsServiceRegistered(const std::string& stateFolder,
                         const std::string& name) {
  std::string path;
  struct stat entry;
  return RecordPath(TableFolder(stateFolder), name, path) &&
         lstat(path.c_str(), &entry) == 0;
}

LinuxServiceControl::LinuxServiceControl(std::string stateFolder)
    : tableFolder_(TableFolder(stateFolder)) {}

std::unique_ptr<ServiceManager> LinuxServiceControl::OpenManager(
    uint32_t /*access*/) {
  // Only the last folder is made; an existing one is accepted, but a missing state folder makes
  // mkdir fail.
  if (mkdir(tableFolder_.c_str(), kTableFolderMode) != 0 && errno != EEXIST) {
    SetThreadLastErrorFromErrno();
    return nullptr;
  }
  // AT_EACCESS tests with the effective ids, which are the ones a later create or replace runs
  // with.
  if (faccessat(AT_FDCWD, tableFolder_.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    SetThreadLastErrorFromErrno();
    return nullptr;
  }
  return std::make_unique<LinuxServiceManager>(tableFolder_);
}

uint32_t LinuxServiceControl::LastError() const { return ThreadLastError(); }

}  // namespace ordwell
