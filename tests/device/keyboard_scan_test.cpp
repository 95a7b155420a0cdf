/*
 * Tests that ScanForKeyboards walks the busses in order and keeps at most the first device on each
 * bus whose ids match the profile's normal or compatible pair. usesCompatibleIds records which
 * pair matched. Each parameter case gives the busses and the expected {ref, flag} pairs. A
 * separate test covers a profile whose two pairs are equal.
 */
#include <gtest/gtest.h>

#include "device/keyboard_hand_off.h"

namespace ordwell {
namespace {

constexpr uint16_t kVendor = 0x1234, kProduct = 0x5678;
constexpr uint16_t kCompatVendor = 0x1234, kCompatProduct = 0x9ABC;

DeviceProfile Profile() {
  DeviceProfile profile;
  profile.VendorId = kVendor;
  profile.ProductId = kProduct;
  profile.CompatibleVendorId = kCompatVendor;
  profile.CompatibleProductId = kCompatProduct;
  return profile;
}

// Each entry is {ref, vendor, product}. Other uses ids that match neither pair.
UsbDeviceEntry Normal(uintptr_t ref) { return {ref, kVendor, kProduct}; }
UsbDeviceEntry Compatible(uintptr_t ref) { return {ref, kCompatVendor, kCompatProduct}; }
UsbDeviceEntry Other(uintptr_t ref) { return {ref, 0x046D, 0xC31C}; }

struct ScanCase {
  const char* name;
  std::vector<UsbBusEntry> busses;
  std::vector<std::pair<uintptr_t, uint32_t>> expected;  // {ref, usesCompatibleIds}
};

class KeyboardScanTest : public testing::TestWithParam<ScanCase> {};

// Reducing the found keyboards to {ref, flag} pairs, in order, makes them comparable to the
// expected list.
TEST_P(KeyboardScanTest, RecordsTheFirstMatchOfEachBus) {
  std::vector<std::pair<uintptr_t, uint32_t>> found;
  for (const FoundKeyboard& k : ScanForKeyboards(GetParam().busses, Profile()))
    found.emplace_back(k.device, k.usesCompatibleIds);
  EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Busses, KeyboardScanTest,
    testing::Values(
        ScanCase{"NoBusses", {}, {}},
        ScanCase{"NoMatch", {{{Other(1), Other(2)}}}, {}},
        ScanCase{"TwoOnOneBusFirstOnly", {{{Other(1), Normal(2), Normal(3)}}},
                 {{2, 0}}},
        ScanCase{"OnePerBusInBusOrder",
                 {{{Normal(1)}}, {{Other(2)}}, {{Other(3), Compatible(4)}}},
                 {{1, 0}, {4, 1}}},
        ScanCase{"CompatibleFirstEndsTheBus", {{{Compatible(1), Normal(2)}}},
                 {{1, 1}}},
        ScanCase{"NormalFirstEndsTheBus", {{{Normal(1), Compatible(2)}}},
                 {{1, 0}}},
        ScanCase{"EmptyBusSkipped", {{{}}, {{Normal(5)}}}, {{5, 0}}}),
    [](const testing::TestParamInfo<ScanCase>& info) {
      return std::string(info.param.name);
    });

// With equal pairs, each device matches both, and the flag stays 0 on both busses. So a match on
// the normal pair is what gets recorded.
TEST(KeyboardScanPairsTest, CompatiblePairEqualToNormalCountsAsNormal) {
  DeviceProfile profile = Profile();
  profile.CompatibleVendorId = profile.VendorId;
  profile.CompatibleProductId = profile.ProductId;
  const std::vector<FoundKeyboard> found =
      ScanForKeyboards({{{Normal(7)}}, {{Normal(8)}}}, profile);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].usesCompatibleIds, 0u);
  EXPECT_EQ(found[1].usesCompatibleIds, 0u);
}

}  // namespace
}  // namespace ordwell
