// HEX files that objcopy and srec_cat wrote (at build time, see
// CMakeLists.txt) load into the bytes that `objcopy -O binary` makes of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/hex_image.h"

namespace ordwell {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolchainFile {
  const char* name;      // NAME.hex and NAME.bin in the toolchain folder
  uint32_t loadAddress;  // where the binary's first byte belongs
};

void PrintTo(const ToolchainFile& c, std::ostream* os) { *os << c.name; }

class ToolchainHex : public ::testing::TestWithParam<ToolchainFile> {};

TEST_P(ToolchainHex, LoadsIntoTheBytesObjcopyGives) {
  const std::string dir = ORDWELL_TOOLCHAIN_DIR "/";
  const std::string hex = Slurp(dir + GetParam().name + ".hex");
  const std::string bin = Slurp(dir + GetParam().name + ".bin");
  ASSERT_FALSE(bin.empty());
  ASSERT_LE(GetParam().loadAddress + bin.size(), FirmwareImage::kSize);

  auto image = std::make_unique<FirmwareImage>();
  ASSERT_EQ(ParseHexImage(hex, *image, {}), 1);
  const uint32_t from = GetParam().loadAddress;
  for (uint32_t i = 0; i < FirmwareImage::kSize; ++i) {
    const bool covered = i >= from && i < from + bin.size();
    const uint8_t want = covered ? static_cast<uint8_t>(bin[i - from]) : 0xFF;
    ASSERT_EQ(image->bytes[i], want) << "at offset " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolchainHex,
    ::testing::Values(ToolchainFile{"objcopy", 0x0000},
                      ToolchainFile{"srec_segment", 0x0C00},
                      ToolchainFile{"srec_linear", 0x2000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
