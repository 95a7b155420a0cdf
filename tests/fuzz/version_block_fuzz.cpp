// The version block reader: any text is parsed or refused, and a parsed
// block answers its queries, without reading outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/version_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto block = ordwell::VersionBlock::Parse(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (block) {
    for (const auto& translation : block->Translations())
      (void)translation;
    (void)block->QueryValue("\\StringFileInfo\\040904b0\\FileVersion");
  }
  return 0;
}
