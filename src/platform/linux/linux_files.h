#pragma once
// Files and folders over POSIX calls. Both '\\' and '/' separate. Nothing is
// ever written through a link: CreateAlways replaces a link, or any entry
// that is not a regular file of the effective user's own, by a new file; and
// SetStatus leaves such an entry as it is, since CreateAlways will replace it.
// Read-only is the absence of the owner's write bit; hidden reads as clear.
#include <string>

#include "platform/files.h"

namespace ordwell {

class LinuxFiles : public Files {
 public:
  // windowsDirectory: the folder that stands for the Windows folder.
  explicit LinuxFiles(std::string windowsDirectory);

  bool ModulePath(std::string& path) override;
  size_t TempPath(std::string& path) override;
  bool WindowsDirectory(std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  bool Exists(const std::string& path) override;
  std::unique_ptr<WritableFile> CreateAlways(const std::string& path) override;
  bool ReadAll(const std::string& path, std::string& content) override;
  bool GetStatus(const std::string& path, FileStatus& status) override;
  bool SetStatus(const std::string& path, const FileStatus& status) override;
  uint32_t LastError() const override;

 private:
  std::string windowsDirectory_;
};

}  // namespace ordwell
