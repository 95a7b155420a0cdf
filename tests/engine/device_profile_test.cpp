/*
 * Tests hex-number checking and device profile parsing with parameterized tables. Profile rows
 * start from a seven-entry well-formed text and replace, remove or swap one entry or change the
 * separators. Each row says whether parsing should succeed. On success it also gives the vendor
 * id, label and last version expected, and the other four fields are compared with the plain
 * values. A final test checks that a failed parse keeps the entries it read before the bad one.
 */
#include "engine/device_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ordwell {
namespace {

using namespace std::string_literals;

struct HexTextCase {
  const char* text;
  bool want;
};

// This overload lets gtest print a failing row as its quoted text.
void PrintTo(const HexTextCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class HexNumberText : public ::testing::TestWithParam<HexTextCase> {};

TEST_P(HexNumberText, AcceptsAnOptionalPrefixAndOneOrMoreDigits) {
  EXPECT_EQ(IsHexNumberText(GetParam().text), GetParam().want);
}

// An optional 0x or 0X prefix followed by hex digits is accepted. Signs, blanks, a bare prefix and
// a second prefix are rejected, and "123456789ABCDEF" passes, so this check sets no length limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexNumberText,
    ::testing::Values(HexTextCase{"0x5a3d", true}, HexTextCase{"0X5A3D", true},
                      HexTextCase{"5A3D", true}, HexTextCase{"0", true},
                      HexTextCase{"0x0", true},
                      HexTextCase{"123456789ABCDEF", true},
                      HexTextCase{"0x", false}, HexTextCase{"0X", false},
                      HexTextCase{"", false}, HexTextCase{"0x1G", false},
                      HexTextCase{" 12", false}, HexTextCase{"x12", false},
                      HexTextCase{"0x0x12", false}, HexTextCase{"-12", false}));

// The seven entries of a well-formed profile; rows change one of them or the
// separators.
std::vector<std::string> Entries() {
  // The order matters: EntriesOutOfOrderFail swaps entries 1 and 2 and expects failure.
  return {"NAME:Test label",        "MYVID:0x5A3D",
          "MYPID:0x00C6",           "MYPVN:0x0100",
          "MYCOMPATIBLEVID:0x5A3D", "MYCOMPATIBLEPID:0x00D4",
          "MYCOMPATIBLEPVN:0x0100"};
}

std::string Join(const std::vector<std::string>& entries,
                 const std::string& separator = "\r\n") {
  std::string text;
  // The separator goes before every entry but the first, so {"a","b"} gives "a\r\nb" with no
  // trailing separator.
  for (size_t i = 0; i < entries.size(); ++i)
    text += (i ? separator : "") + entries[i];
  return text;
}

std::string With(size_t index, const std::string& entry) {
  std::vector<std::string> entries = Entries();
  entries[index] = entry;
  return Join(entries);
}

std::string Without(size_t index) {
  std::vector<std::string> entries = Entries();
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  return Join(entries);
}

std::string Swapped(size_t a, size_t b) {
  std::vector<std::string> entries = Entries();
  std::swap(entries[a], entries[b]);
  return Join(entries);
}

// The defaults are the plain profile's values, so only rows that change the vendor id, label or
// last version list them.
struct ProfileCase {
  const char* name;
  std::string text;
  bool ok;
  uint32_t vendorId = 0x5A3D;
  std::string label = "Test label";
  uint32_t lastVersion = 0x0100;
};

void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

std::vector<ProfileCase> Cases() {
  const std::string plain = Join(Entries());
  // Row rules: a value may have six hex characters in total, so "05A3D0" reads 0x5A3D0 but
  // "0x05A3D" fails. Separators must be CRLF, and a NUL ends the text. NulCutsTheLastNumber
  // therefore reads "0x01" as 0x01, and NulBeforeTheLastEntryFails loses entry 6.
  return {
      {"Plain", plain, true},
      {"BlankAfterColonAndLowerCase", With(1, "MYVID: 0x5a3d"), true},
      {"NoPrefix", With(1, "MYVID:5A3D"), true},
      {"BlankAfterNumber", With(1, "MYVID:0x5A3D \t"), true},
      {"SixDigitsWithoutPrefix", With(1, "MYVID:05A3D0"), true, 0x5A3D0},
      {"SevenCharactersWithPrefixFail", With(1, "MYVID:0x05A3D"), false},
      {"SevenDigitsFail", With(1, "MYVID:05A3D00"), false},
      {"PrefixOnlyFails", With(1, "MYVID:0x"), false},
      {"EmptyValueFails", With(1, "MYVID:"), false},
      {"BadDigitFails", With(1, "MYVID:0x1G"), false},
      {"TwoNumbersFail", With(1, "MYVID:0x5A 3D"), false},
      {"TextBeforeKeyIgnored", With(2, "ab MYPID:0x00C6"), true},
      {"TextBeforeNameIgnored", With(0, "; NAME:Test label"), true},
      {"KeyInLowerCaseFails", With(1, "myvid:0x5A3D"), false},
      {"EmptyLabelFails", With(0, "NAME:"), false},
      {"LabelKeepsBlanksAndColons", With(0, "NAME: a:b  "), true, 0x5A3D,
       " a:b  "},
      {"BlankLinesBetweenEntries", Join(Entries(), "\r\n\r\n \t\r\n"), true},
      {"WhiteSpaceAroundTheText", "\r\n \t" + plain + " \r\n\r\n", true},
      {"LineFeedAloneFails", Join(Entries(), "\n"), false},
      {"CarriageReturnAloneFails", Join(Entries(), "\r"), false},
      {"EntriesOutOfOrderFail", Swapped(1, 2), false},
      {"MissingEntryFails", Without(3), false},
      {"MissingLastEntryFails", Without(6), false},
      {"FurtherLineAfterLastFails", plain + "\r\nEXTRA:1", false},
      {"TextAfterLastNumberFails", plain + " x", false},
      {"NulEndsTheText", plain + "\0garbage"s, true},
      {"NulCutsTheLastNumber", plain.substr(0, plain.size() - 2) + "\0"s + "00",
       true, 0x5A3D, "Test label", 0x01},
      {"NulBeforeTheLastEntryFails", With(5, "MYCOMPATIBLEPID:0x00D4\0"s),
       false},
      {"EmptyText", "", false},
  };
}

// size() counts embedded NULs, so the parser sees them; the span borrows the string, which must
// outlive it.
std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class ProfileParse : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileParse, ReadsAllSevenEntriesOrFails) {
  const ProfileCase& c = GetParam();
  DeviceProfile profile;
  // ASSERT stops a row whose result is wrong before its fields are compared.
  ASSERT_EQ(ParseDeviceProfile(AsBytes(c.text), profile), c.ok);
  if (!c.ok) return;
  EXPECT_EQ(profile.Name, c.label);
  EXPECT_EQ(profile.VendorId, c.vendorId);
  EXPECT_EQ(profile.ProductId, 0x00C6u);
  EXPECT_EQ(profile.ProductVersion, 0x0100u);
  EXPECT_EQ(profile.CompatibleVendorId, 0x5A3Du);
  EXPECT_EQ(profile.CompatibleProductId, 0x00D4u);
  EXPECT_EQ(profile.CompatibleProductVersion, c.lastVersion);
}

// Each row is named by its name field, which gtest needs to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, ProfileParse, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(DeviceProfile, FailureKeepsTheEntriesReadSoFar) {
  DeviceProfile profile;
  // Entry 3 has a bad value, so entries 0 to 2 are expected to be kept and ProductVersion is
  // expected to stay 0.
  ASSERT_FALSE(ParseDeviceProfile(AsBytes(With(3, "MYPVN:0xZZ")), profile));
  EXPECT_EQ(profile.Name, "Test label");
  EXPECT_EQ(profile.VendorId, 0x5A3Du);
  EXPECT_EQ(profile.ProductId, 0x00C6u);
  EXPECT_EQ(profile.ProductVersion, 0u);
}

}  // namespace
}  // namespace ordwell
