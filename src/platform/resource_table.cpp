/*
 * Keeps the embedded items in a flat vector and answers every lookup by a linear scan. An item
 * matches when its id is equal and its type name is equal apart from ASCII case. Among the
 * matches, the one in the language chosen once at construction wins; otherwise the first match in
 * table order is used. Set replaces all variants of an item with one neutral copy that the item
 * itself owns, so tests can swap an item's bytes.
 */
#include "platform/resource_table.h"

#include <algorithm>
#include <cstdlib>

namespace ordwell {

namespace {

// Only A to Z are lowered, so letters outside ASCII must match exactly. ranges::equal also
// requires equal lengths: "icon" matches "ICON", but "ICON" does not match "ICONS".
bool SameTypeName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::ranges::equal(a, b, {}, lower, lower);
}

// A locale name is language_TERRITORY, then optionally .codeset and @modifier.
bool NamesUnitedStatesEnglish(std::string_view locale) {
  // Cuts at the first '.' or '@' (npos keeps the whole name), so "en_US.UTF-8" and "en_US@euro"
  // both match, while "en_GB" and "en" do not.
  return locale.substr(0, locale.find_first_of(".@")) == "en_US";
}

}  // namespace

ResourceLanguage ChooseResourceLanguage(const char* lcAll,
                                        const char* lcMessages,
                                        const char* lang) {
  // An empty variable counts as unset, as it does for setlocale.
  for (const char* value : {lcAll, lcMessages, lang}) {
    // The first set, non-empty variable decides alone: LC_ALL="C" with LANG="en_US.UTF-8" gives
    // neutral, because the later variables are never looked at.
    if (value != nullptr && *value != '\0') {
      return NamesUnitedStatesEnglish(value) ? ResourceLanguage::kUnitedStates
                                             : ResourceLanguage::kNeutral;
    }
  }
  // Reached when all three are null or empty.
  return ResourceLanguage::kNeutral;
}

ResourceLanguage ProcessResourceLanguage() {
  return ChooseResourceLanguage(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

ResourceTable::ResourceTable(std::span<const EmbeddedResource> items,
                             ResourceLanguage language)
    : language_(language) {
  for (const EmbeddedResource& item : items)
    items_.push_back(
        {std::string(item.type), item.id, item.language, item.bytes, nullptr});
}

bool ResourceTable::Matches(const Item& item, std::string_view type,
                            uint16_t id) const {
  return item.id == id && SameTypeName(item.type, type);
}

std::optional<std::span<const uint8_t>> ResourceTable::Find(
    std::string_view type, uint16_t id) {
  const Item* fallback = nullptr;
  for (const Item& item : items_) {
    if (!Matches(item, type, id)) continue;
    // An exact language match returns at once. Otherwise the first match in table order is kept,
    // so among duplicates that lack the chosen language the earlier item wins.
    if (item.language == language_) return item.bytes;
    if (fallback == nullptr) fallback = &item;
  }
  if (fallback == nullptr) return std::nullopt;
  return fallback->bytes;
}

bool ResourceTable::Remove(std::string_view type, uint16_t id) {
  return std::erase_if(items_, [&](const Item& item) {
           return Matches(item, type, id);
         }) > 0;
}

void ResourceTable::Set(std::string_view type, uint16_t id,
                        std::span<const uint8_t> bytes) {
  // Removing first leaves exactly one item for (type, id), so Find cannot reach an older variant
  // in the chosen language.
  Remove(type, id);
  auto owned =
      std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
  // The span points into the vector's heap storage, which stays put when items_ grows, so it stays
  // valid while the item holds owned. Storing it as neutral makes it the fallback under either
  // language choice.
  items_.push_back({std::string(type), id, ResourceLanguage::kNeutral,
                    std::span<const uint8_t>(*owned), owned});
}

}  // namespace ordwell
