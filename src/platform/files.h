#pragma once
// Files and folders. Paths are UTF-8; the logic composes them in the Windows
// shape, so every implementation takes both '\\' and '/' as separators.
// Failures leave a Windows error number for LastError().
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ordwell {

inline constexpr size_t kMaxPath = 260;  // path buffers hold 260 characters

// File attribute bits as the logic reads and writes them (low eight bits).
inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeHidden = 0x02;
inline constexpr uint32_t kFileAttributeSystem = 0x04;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeArchive = 0x20;

struct FileStatus {
  uint32_t attributes = 0;  // the low eight bits
  int64_t created = 0;      // times in the platform's own units, only copied
  int64_t accessed = 0;
  int64_t modified = 0;
};

// A file open for writing.
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all bytes in one write at the current end; returns how many landed.
  virtual size_t Write(std::span<const uint8_t> bytes) = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  // Full path of the running executable; false when it cannot be had (or is
  // longer than kMaxPath characters).
  virtual bool ModulePath(std::string& path) = 0;
  // The temporary folder, ending in a separator. Returns its length in
  // characters, 0 on failure; a length above kMaxPath means it did not fit.
  virtual size_t TempPath(std::string& path) = 0;
  // The folder that stands for the Windows folder (no trailing separator).
  virtual bool WindowsDirectory(std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  virtual bool CreateDirectory(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Creates the file for writing, replacing (and emptying) any file of that
  // name; null when it cannot be created. Closing is the object's end.
  virtual std::unique_ptr<WritableFile> CreateAlways(const std::string& path) = 0;
  // Whole content of a file for reading; false when it cannot be opened.
  virtual bool ReadAll(const std::string& path, std::string& content) = 0;
  virtual bool GetStatus(const std::string& path, FileStatus& status) = 0;
  // Applies attributes and the three times; needs the file to open for
  // reading and writing.
  virtual bool SetStatus(const std::string& path, const FileStatus& status) = 0;
  virtual uint32_t LastError() const = 0;
};

}  // namespace ordwell
