// Upper-filter lists and wide text as a device's registry may hand them over:
// any bytes, any reported length.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "driver/filter_list.h"
#include "engine/wide_text.h"

using namespace ordwell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  FindFilterInList(bytes);
  ToUtf16(ToUtf8(FirstWideString(bytes)));

  // A list as read into the property buffer, extended in place: what lies
  // beyond the buffer must stay untouched.
  std::array<uint8_t, kPropertyBufferSize + 16> guarded;
  guarded.fill(0xA5);
  const std::span<uint8_t> buffer(guarded.data(), kPropertyBufferSize);
  const size_t copied = std::min(size, buffer.size());
  std::memcpy(buffer.data(), data, copied);
  const auto length = AppendFilterToList(buffer, static_cast<uint32_t>(size));
  if (length && (*length > buffer.size() || !FindFilterInList(buffer.first(*length))))
    std::abort();
  for (size_t i = kPropertyBufferSize; i < guarded.size(); ++i)
    if (guarded[i] != 0xA5) std::abort();

  // UTF-8 text that round-trips must come back the same.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::u16string wide = ToUtf16(text);
  if (ToUtf16(ToUtf8(wide)) != wide) std::abort();
  return 0;
}
