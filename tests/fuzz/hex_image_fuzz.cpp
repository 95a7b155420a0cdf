// The Intel HEX reader on any text: never a crash, never a byte written
// outside the image (the image sits alone on the heap, so ASan sees past its
// end), and a result that is 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/hex_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto image = std::make_unique<ordwell::FirmwareImage>();
  int warnings = 0;
  const int result = ordwell::ParseHexImage(
      std::string_view(reinterpret_cast<const char*>(data), size), *image,
      [&](const std::string&) { ++warnings; });
  if ((result != 0 && result != 1) || warnings > 1 || (result == 1 && warnings))
    std::abort();
  return 0;
}
