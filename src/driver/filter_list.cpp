#include "driver/filter_list.h"

#include <string>

#include "driver/service_registration.h"
#include "engine/wide_text.h"

namespace ordwell {
namespace {

const std::u16string& FilterNameWide() {
  static const std::u16string name = ToUtf16(FilterServiceName);
  return name;
}

}  // namespace

bool FindFilterInList(std::span<const uint8_t> list) {
  const size_t nameBytes = 2 * FilterNameWide().size();
  if (list.size() < nameBytes) return false;
  // Every character index from which the name still fits, last one first;
  // a match there is an entry that is, or ends with, the name.
  for (size_t i = (list.size() - nameBytes) / 2 + 1; i-- > 0;) {
    if (AsciiUpper(FirstWideString(list.subspan(2 * i))) == FilterNameWide())
      return true;
  }
  return false;
}

std::optional<uint32_t> AppendFilterToList(std::span<uint8_t> buffer,
                                           uint32_t listLength) {
  const auto nameBytes = static_cast<uint32_t>(2 * FilterNameWide().size());
  // The name goes over the list's final NUL, then its own NUL and the
  // list's; an empty list is the name alone.
  const uint32_t offset = listLength < 2 ? 0 : (listLength - 2) & ~1u;
  const uint64_t newLength =
      listLength < 2 ? nameBytes + 4 : uint64_t{listLength} + nameBytes + 2;
  if (newLength > buffer.size()) return std::nullopt;
  PutWideString(buffer, offset, FilterNameWide());
  PutWideString(buffer, offset + nameBytes, std::u16string(2, u'\0'));
  return static_cast<uint32_t>(newLength);
}

}  // namespace ordwell
