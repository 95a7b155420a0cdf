#pragma once
// Registry properties of devices, kept in the state folder: one folder per
// device instance id, one file per property holding its raw bytes, each
// replaced atomically.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ordwell {

class PropertyStore {
 public:
  explicit PropertyStore(std::string folder);

  // nullopt when the device has no such value.
  std::optional<std::vector<uint8_t>> Read(const std::string& instanceId,
                                           std::string_view property) const;
  bool Write(const std::string& instanceId, std::string_view property,
             std::span<const uint8_t> bytes);

 private:
  std::string DeviceFolder(const std::string& instanceId) const;

  std::string folder_;
};

}  // namespace ordwell
