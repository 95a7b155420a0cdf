/*
 * Stores resources in a map keyed by the upper-cased type and the id, so Find, Put and Remove
 * match types regardless of case; Find hands out spans over the stored vectors.
 */
#include "platform/model/model_resources.h"

#include "platform/model/ascii_case.h"

namespace ordwell {

using model::ToUpperAscii;

std::optional<std::span<const uint8_t>> ModelResources::Find(std::string_view type,
                                                            uint16_t id) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find({ToUpperAscii(type), id});
  if (found == entries_.end()) return std::nullopt;
  return std::span<const uint8_t>(found->second);
}

void ModelResources::Put(std::string_view type, uint16_t id,
                         std::vector<uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  entries_[{ToUpperAscii(type), id}] = std::move(bytes);
}

void ModelResources::PutText(std::string_view type, uint16_t id,
                             std::string_view text) {
  // No terminator is added: text "ab" gives two bytes.
  Put(type, id, std::vector<uint8_t>(text.begin(), text.end()));
}

void ModelResources::Load(std::span<const EmbeddedResource> items,
                          ResourceLanguage language) {
  // Each item's bytes are the ones the table picks for the language under its type and id; items
  // sharing a type and id end up as one entry.
  ResourceTable table(items, language);
  for (const EmbeddedResource& item : items) {
    const auto bytes = table.Find(item.type, item.id);
    Put(item.type, item.id, {bytes->begin(), bytes->end()});
  }
}

void ModelResources::Remove(std::string_view type, uint16_t id) {
  std::lock_guard lock(mutex_);
  entries_.erase({ToUpperAscii(type), id});
}

}  // namespace ordwell
