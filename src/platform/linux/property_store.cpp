/*
 * Stores each device property as a file, named by the property, inside a folder named from the
 * device's instance id. Reads take the whole file as bytes. Writes create the store and device
 * folders on demand, both 0700, and replace the file atomically. A missing folder or file reads as
 * no value.
 */
#include "platform/linux/property_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/linux/atomic_file.h"
#include "platform/linux/last_error.h"

namespace ordwell {
namespace {

constexpr mode_t kFolderMode = 0700;

bool MakeFolder(const std::string& path) {
  // An existing folder counts as made, whatever its mode.
  if (mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST) return true;
  SetThreadLastErrorFromErrno();
  return false;
}

}  // namespace

PropertyStore::PropertyStore(std::string folder) : folder_(std::move(folder)) {}

std::string PropertyStore::DeviceFolder(const std::string& instanceId) const {
  // instance ids hold backslashes and never a slash
  std::string name = instanceId;
  // For example USB\VID_1234&PID_5678\5 becomes the single folder name USB#VID_1234&PID_5678#5.
  std::replace(name.begin(), name.end(), '\\', '#');
  return folder_ + "/" + name;
}

std::optional<std::vector<uint8_t>> PropertyStore::Read(
    const std::string& instanceId, std::string_view property) const {
  std::ifstream in(DeviceFolder(instanceId) + "/" + std::string(property),
                   std::ios::binary);
  // Any failure to open, not just a missing file, reads as no value.
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                              std::istreambuf_iterator<char>());
}

bool PropertyStore::Write(const std::string& instanceId,
                          std::string_view property,
                          std::span<const uint8_t> bytes) {
  const std::string device = DeviceFolder(instanceId);
  return MakeFolder(folder_) && MakeFolder(device) &&
         ReplaceFileAtomically(
             device + "/" + std::string(property),
             {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace ordwell
