#pragma once
// Resources over a table of embedded items, looked up the way the Windows
// resource loader does: type names without regard to case, and of two
// language variants the one chosen once for the whole process.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"

namespace ordwell {

enum class ResourceLanguage { kNeutral, kUnitedStates };

// One item of an embedded payload; the bytes outlive the table.
struct EmbeddedResource {
  std::string_view type;
  uint16_t id = 0;
  ResourceLanguage language = ResourceLanguage::kNeutral;
  std::span<const uint8_t> bytes;
};

// The variant for a process with these locale variables (null when unset):
// United States when the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty names the en_US locale (any code set or modifier), else
// neutral.
ResourceLanguage ChooseResourceLanguage(const char* lcAll,
                                        const char* lcMessages,
                                        const char* lang);
// The same rule over this process's environment.
ResourceLanguage ProcessResourceLanguage();

class ResourceTable final : public Resources {
 public:
  ResourceTable(std::span<const EmbeddedResource> items,
                ResourceLanguage language);

  // The chosen variant; an item without it gives its other variant, so an
  // item carried only in neutral is found under either choice.
  std::optional<std::span<const uint8_t>> Find(std::string_view type,
                                               uint16_t id) override;
  // Takes every variant of the item away; false when there was none.
  bool Remove(std::string_view type, uint16_t id);
  // Replaces every variant of the item (or adds it) with one that holds a
  // copy of bytes, so a test can carry a damaged or different item.
  void Set(std::string_view type, uint16_t id, std::span<const uint8_t> bytes);

  ResourceLanguage language() const { return language_; }

 private:
  struct Item {
    std::string type;
    uint16_t id = 0;
    ResourceLanguage language = ResourceLanguage::kNeutral;
    std::span<const uint8_t> bytes;
    std::shared_ptr<const std::vector<uint8_t>> owned;  // for Set only
  };
  bool Matches(const Item& item, std::string_view type, uint16_t id) const;

  std::vector<Item> items_;
  ResourceLanguage language_;
};

}  // namespace ordwell
