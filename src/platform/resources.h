#pragma once
// The executable's embedded payload, looked up the way a resource loader does.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ordwell {

class Resources {
 public:
  virtual ~Resources() = default;
  // Bytes of resource (type, id): the type name matches without regard to
  // case; of two language variants the one chosen for this process is given,
  // the same choice for every resource. nullopt when there is no such resource.
  virtual std::optional<std::span<const uint8_t>> Find(std::string_view type,
                                                      uint16_t id) = 0;
};

}  // namespace ordwell
