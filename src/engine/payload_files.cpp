#include "engine/payload.h"

namespace ordwell {
namespace {

// Besides the attribute being cleared, the directory bit and the two highest
// bits of the eight are never applied to a file.
constexpr uint32_t kNeverApplied = kFileAttributeDirectory | 0x40 | 0x80;

bool ClearAttribute(Files& files, const std::string& path, uint32_t attribute) {
  FileStatus status;
  if (!files.GetStatus(path, status)) return false;
  status.attributes &= ~(attribute | kNeverApplied);
  return files.SetStatus(path, status);
}

}  // namespace

bool ExtractResourceToFile(Resources& resources, Files& files, uint16_t id,
                           const std::string& path, std::string_view typeName) {
  const auto file = files.CreateAlways(path);
  if (!file) return false;
  const auto bytes = resources.Find(typeName, id);
  if (!bytes) return false;
  return file->Write(*bytes) == bytes->size();
}

bool MakeFileWritable(Files& files, const std::string& path) {
  return ClearAttribute(files, path, kFileAttributeReadOnly) &&
         ClearAttribute(files, path, kFileAttributeHidden);
}

std::string DirectoryOfPath(const std::string& path) {
  // Paths are composed in the Windows shape but may come from the platform
  // with '/' separators.
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string()
                                        : path.substr(0, separator);
}

}  // namespace ordwell
