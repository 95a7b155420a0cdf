// The payload that the build embeds: our two firmware images and profiles
// in the shape the update expects, the library and the filter texts.
#include "platform/embedded_payload.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/device_profile.h"
#include "engine/hex_image.h"

namespace ordwell {
namespace {

// One parameter per embedded language. hexSize and profileSize are the exact byte lengths of the
// HEX and ini resources, and profile holds the values the ini must parse to. The Neutral size
// 39435 is 512 lines of 75 characters plus CR LF (39424), plus the 11-character end record; the
// United States size adds its one-byte NUL trailer.
struct Variant {
  const char* name;
  ResourceLanguage language;
  size_t hexSize;
  // The same trailer is also expected after the profile's last value, so both resources of a
  // language end alike.
  std::string trailer;  // after the end record
  size_t profileSize;
  // Name is matched with std::regex_match, so the whole label must fit the pattern.
  DeviceProfile profile;  // Name holds the label's pattern
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Variant& c, std::ostream* os) { *os << c.name; }

const Variant kVariants[] = {
    {"Neutral",
     ResourceLanguage::kNeutral,
     39435,
     "",
     146,
     {0x2F8C, 0x71A5, 0x0100, 0x2F8C, 0x71A5, 0x0100,
      R"([A-Z0-9]{4}_[A-Za-z]+_[A-Za-z]+_V[0-9]+\.[0-9]+_[0-9A-F]{8})"}},
    {"UnitedStates",
     ResourceLanguage::kUnitedStates,
     39436,
     std::string(1, '\0'),
     161,
     {0x5A3D, 0x00C6, 0x0100, 0x5A3D, 0x00D4, 0x0100,
      R"([A-Z0-9]{4}_[A-Za-z]+_[A-Za-z]+_V[0-9]+\.[0-9]+_20[0-9]{6}_[0-9A-F]{8})"}},
};

// Copies byte for byte, so a NUL inside the resource stays in the string.
std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Reads the two hex digits at `at`. std::stoul throws on non-hex input, so the regex check on the
// record runs first.
uint8_t HexByte(const std::string& text, size_t at) {
  return static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
}

class EmbeddedVariant : public ::testing::TestWithParam<Variant> {
 protected:
  // Built for each test from the embedded payload in the parameter's language.
  ResourceTable resources{EmbeddedPayload(), GetParam().language};
};

// 512 records of 32 bytes at 0x0000..0x3FE0, upper case, correct checksums,
// CR LF between lines, the end record without a line end: decoded here by
// position alone, the image the reader must produce.
TEST_P(EmbeddedVariant, ImageHasItsShapeAndLoadsIntoItsRecords) {
  const auto hex = resources.Find("HEX", 158);
  ASSERT_TRUE(hex);
  const std::string text = AsText(*hex);
  EXPECT_EQ(text.size(), GetParam().hexSize);

  // Filled only from the record data. The 512 records of 32 bytes cover offsets 0 through 0x3FFF,
  // so the array is never compared while still holding unset entries.
  std::array<uint8_t, FirmwareImage::kSize> records;
  size_t at = 0;
  for (uint32_t line = 0; line < 512; ++line) {
    // A line is ':' plus 74 digits: count 2, address 4, type 2, 64 data digits and a 2-digit
    // checksum. Its CR LF must therefore start exactly 75 characters later.
    const size_t end = text.find("\r\n", at);
    ASSERT_EQ(end, at + 75) << "line " << line;
    const std::string record = text.substr(at, 75);
    ASSERT_TRUE(std::regex_match(record, std::regex(":[0-9A-F]{74}")))
        << record;
    EXPECT_EQ(record.substr(1, 8), [&] {
      char header[9];
      std::snprintf(header, sizeof header, "20%04X00", line * 0x20);
      return std::string(header);
    }());
    // Adds all 37 bytes, count through checksum; modulo 256 they must total 0.
    uint8_t sum = 0;
    for (size_t i = 1; i < 75; i += 2)
      sum = static_cast<uint8_t>(sum + HexByte(record, i));
    EXPECT_EQ(sum, 0) << "checksum of line " << line;
    // Data digits start at index 9, after ':', the count, the address and the type.
    for (size_t i = 0; i < 32; ++i)
      records[line * 0x20 + i] = HexByte(record, 9 + 2 * i);
    at = end + 2;
  }
  // After the 512th CR LF only the end record and the language's trailer may remain.
  EXPECT_EQ(text.substr(at), ":00000001FF" + GetParam().trailer);

  auto image = std::make_unique<FirmwareImage>();
  int warnings = 0;
  // The reader must agree with the positional decoding: it returns 1, emits no warning and
  // produces the same 0x4000 bytes.
  EXPECT_EQ(
      ParseHexImage(text, *image, [&](const std::string&) { ++warnings; }), 1);
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(image->bytes, records);
  // Our images have code and unused (FF) space both.
  EXPECT_GT(std::count(records.begin(), records.end(), 0xFF), 0x400);
  EXPECT_LT(std::count(records.begin(), records.end(), 0xFF), 0x3000);
}

TEST_P(EmbeddedVariant, ProfileReadsWithItsValues) {
  // The type is asked for in lower case; lookups ignore the case of the type name.
  const auto ini = resources.Find("ini", 163);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->size(), GetParam().profileSize);
  DeviceProfile profile;
  ASSERT_TRUE(ParseDeviceProfile(*ini, profile));
  const DeviceProfile& want = GetParam().profile;
  EXPECT_EQ(profile.VendorId, want.VendorId);
  EXPECT_EQ(profile.ProductId, want.ProductId);
  EXPECT_EQ(profile.ProductVersion, want.ProductVersion);
  EXPECT_EQ(profile.CompatibleVendorId, want.CompatibleVendorId);
  EXPECT_EQ(profile.CompatibleProductId, want.CompatibleProductId);
  EXPECT_EQ(profile.CompatibleProductVersion, want.CompatibleProductVersion);
  EXPECT_TRUE(std::regex_match(profile.Name, std::regex(want.Name)))
      << profile.Name;
  // Each language's label has one fixed length, checked beyond what the pattern allows.
  EXPECT_EQ(profile.Name.size(),
            GetParam().language == ResourceLanguage::kNeutral ? 26u : 41u);
  // No line end after the last entry; the United States text ends in a NUL.
  EXPECT_EQ(AsText(*ini).substr(ini->size() - 6 - GetParam().trailer.size()),
            "0x0100" + GetParam().trailer);
}

TEST_P(EmbeddedVariant, LibraryAndFilterTextsAreCarriedInEitherLanguage) {
  const auto dll = resources.Find("Dll", 165);
  ASSERT_TRUE(dll);
  // The file at the path the build defines must match the resource byte for byte.
  std::ifstream library(ORDWELL_LIBUSB_0_1, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(library)),
                                  std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::ranges::equal(*dll, file));
  // The literal is split so that the hex escape stops after 7F; written as one string, "\x7FE"
  // would read the E as a further hex digit.
  EXPECT_EQ(AsText(dll->first(4)),
            "\x7F"
            "ELF");

  // Both filter texts, ids 160 and 161, must name both drivers.
  for (uint16_t id : {160, 161}) {
    const auto sys = resources.Find("sys", id);
    ASSERT_TRUE(sys) << id;
    EXPECT_NE(AsText(*sys).find("VESKLIBUSB"), std::string::npos);
    EXPECT_NE(AsText(*sys).find("usbhid"), std::string::npos);
  }
}

// Names the instances Neutral and UnitedStates after Variant::name.
INSTANTIATE_TEST_SUITE_P(Languages, EmbeddedVariant,
                         ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return info.param.name; });

// Each Find is dereferenced without a check; the parameterized tests assert that both resources
// exist.
TEST(EmbeddedPayload, TheTwoImagesAreDifferentBuilds) {
  ResourceTable neutral(EmbeddedPayload(), ResourceLanguage::kNeutral);
  ResourceTable unitedStates(EmbeddedPayload(),
                             ResourceLanguage::kUnitedStates);
  EXPECT_FALSE(std::ranges::equal(*neutral.Find("HEX", 158),
                                  *unitedStates.Find("HEX", 158)));
}

}  // namespace
}  // namespace ordwell
