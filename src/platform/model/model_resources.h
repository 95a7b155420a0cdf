#pragma once
// Resources a test puts in: (type, id) to bytes, the type matched without
// regard to case. One language variant per resource.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/resource_table.h"
#include "platform/resources.h"

namespace ordwell {

class ModelResources : public Resources {
 public:
  std::optional<std::span<const uint8_t>> Find(std::string_view type,
                                              uint16_t id) override;
  // Adds or replaces resource (type, id). Spans handed out earlier for it
  // become invalid.
  void Put(std::string_view type, uint16_t id, std::vector<uint8_t> bytes);
  // Text resources: the bytes of text, without a terminator.
  void PutText(std::string_view type, uint16_t id, std::string_view text);
  // Puts in every item of an embedded payload, in the variant a process of
  // that language is given.
  void Load(std::span<const EmbeddedResource> items, ResourceLanguage language);
  // Removes resource (type, id).
  void Remove(std::string_view type, uint16_t id);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, uint16_t>, std::vector<uint8_t>> entries_;
};

}  // namespace ordwell
