#pragma once
// The modelled machine's files: a private in-memory drive in the Windows
// shape ("C:\..."). Either separator works and names compare without regard
// to case. Read-only and hidden files refuse to be replaced, as they do on
// Windows; a test can make a path fail to open or to write.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/model/model_clock.h"

namespace ordwell {

class ModelFiles : public Files {
 public:
  static constexpr char kModulePath[] = "C:\\Ordwell\\Ordwell.exe";
  static constexpr char kTempPath[] = "C:\\Users\\Operator\\AppData\\Local\\Temp\\";
  static constexpr char kWindowsDirectory[] = "C:\\Windows";

  explicit ModelFiles(ModelClock& clock);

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

  // --- test controls ---
  // What ModulePath reports (it fails with error when error is not 0).
  void SetModulePath(const std::string& path, uint32_t error = 0);
  // What TempPath reports, taken as is (it need not exist); an empty path
  // makes TempPath fail.
  void SetTempPath(const std::string& path);
  // What WindowsDirectory reports (it fails with error when error is not 0).
  void SetWindowsDirectory(const std::string& path, uint32_t error = 0);
  // A file with content and attributes; its folders are made as needed.
  void PutFile(const std::string& path, const std::string& content,
               uint32_t attributes = kFileAttributeArchive);
  // A folder and the folders above it.
  void MakeDirectories(const std::string& path);
  // The file's content; nullopt when there is no such file.
  std::optional<std::string> Content(const std::string& path) const;
  // The file's or folder's attributes; nullopt when there is none.
  std::optional<uint32_t> Attributes(const std::string& path) const;
  // Opening path (to create, read or change its status) fails with error;
  // 0 lifts it.
  void FailOpen(const std::string& path, uint32_t error);
  // Writes to path land nothing and fail with error; 0 lifts it.
  void FailWrite(const std::string& path, uint32_t error);
  // Creating the folder path fails with error; 0 lifts it.
  void FailCreateDirectory(const std::string& path, uint32_t error);

 private:
  struct Entry {
    bool directory = false;
    std::string content;
    FileStatus status;
  };
  class Writer;

  static std::string Key(const std::string& path);
  static std::string ParentKey(const std::string& key);
  bool ParentIsDirectory(const std::string& key) const;
  std::optional<uint32_t> FaultAt(const std::map<std::string, uint32_t>& faults,
                                  const std::string& key) const;
  int64_t FileTime();
  void MakeDirectoriesLocked(const std::string& key);
  static bool Fail(uint32_t error);

  ModelClock& clock_;
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // by Key()
  std::string modulePath_ = kModulePath;
  uint32_t modulePathError_ = 0;
  std::string tempPath_ = kTempPath;
  std::string windowsDirectory_ = kWindowsDirectory;
  uint32_t windowsDirectoryError_ = 0;
  std::map<std::string, uint32_t> openFaults_;
  std::map<std::string, uint32_t> writeFaults_;
  std::map<std::string, uint32_t> createDirectoryFaults_;
};

}  // namespace ordwell
