/*
 * Tests how the resource language is chosen from the locale variables and how ResourceTable looks
 * resources up. ChooseResourceLanguage takes the values of LC_ALL, LC_MESSAGES and LANG, where
 * null means unset. ResourceTable is built over a fixed list of EmbeddedResource entries and a
 * language; Find, Remove and Set then work on type and id, with the type matched regardless of
 * case. Found turns a lookup into text so each case can name the entry it expects.
 */
#include "platform/resource_table.h"

#include <gtest/gtest.h>

#include <string>

namespace ordwell {
namespace {

// A null pointer stands for an unset variable; the empty string is treated the same way.
struct LocaleCase {
  const char* name;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  ResourceLanguage want;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

constexpr auto kNeutral = ResourceLanguage::kNeutral;
constexpr auto kUs = ResourceLanguage::kUnitedStates;

class LanguageChoice : public ::testing::TestWithParam<LocaleCase> {};

// The first non-empty of LC_ALL, LC_MESSAGES and LANG decides. Only language en with territory
// exactly US gives kUs, with or without a codeset or modifier: "en_US.UTF-8" and "en_US@euro"
// match, while "en_USA", "en" and "en_GB" do not.
TEST_P(LanguageChoice, FollowsTheFirstLocaleVariableSet) {
  const LocaleCase& c = GetParam();
  EXPECT_EQ(ChooseResourceLanguage(c.lcAll, c.lcMessages, c.lang), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageChoice,
    ::testing::Values(
        LocaleCase{"NothingSet", nullptr, nullptr, nullptr, kNeutral},
        LocaleCase{"LangEnUs", nullptr, nullptr, "en_US", kUs},
        LocaleCase{"LangEnUsWithCodeSet", nullptr, nullptr, "en_US.UTF-8", kUs},
        LocaleCase{"LangEnUsWithModifier", nullptr, nullptr, "en_US@euro", kUs},
        LocaleCase{"LangOtherEnglish", nullptr, nullptr, "en_GB.UTF-8",
                   kNeutral},
        LocaleCase{"LangLongerTerritory", nullptr, nullptr, "en_USA", kNeutral},
        LocaleCase{"LangLanguageOnly", nullptr, nullptr, "en", kNeutral},
        LocaleCase{"LangC", nullptr, nullptr, "C.UTF-8", kNeutral},
        LocaleCase{"MessagesBeforeLang", nullptr, "en_US.utf8", "de_DE", kUs},
        LocaleCase{"MessagesOverrideLang", nullptr, "de_DE", "en_US", kNeutral},
        LocaleCase{"AllBeforeEverything", "C", "en_US", "en_US", kNeutral},
        LocaleCase{"AllEnUs", "en_US.UTF-8", "C", "C", kUs},
        LocaleCase{"EmptyCountsAsUnset", "", "", "en_US", kUs}),
    [](const auto& info) { return std::string(info.param.name); });

// Short distinct payloads, so the found text shows which entry a lookup picked.
constexpr uint8_t kNeutralHex[] = {'n', 'h'};
constexpr uint8_t kUsHex[] = {'u', 'h'};
constexpr uint8_t kNeutralOnly[] = {'d'};
constexpr uint8_t kUsOnly[] = {'u'};

// HEX exists in both languages, DLL only in neutral and VERSION only in United States, to test the
// fallback both ways.
constexpr EmbeddedResource kItems[] = {
    {"HEX", 158, kNeutral, kNeutralHex},
    {"HEX", 158, kUs, kUsHex},
    {"DLL", 165, kNeutral, kNeutralOnly},
    {"VERSION", 1, kUs, kUsOnly},
};

// "(none)" marks a missing resource and cannot be mistaken for an empty one.
std::string Found(ResourceTable& table, std::string_view type, uint16_t id) {
  const auto bytes = table.Find(type, id);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

struct FindCase {
  const char* name;
  ResourceLanguage language;
  const char* type;
  uint16_t id;
  const char* want;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindResource : public ::testing::TestWithParam<FindCase> {};

// The table's language picks between variants. A resource present in one language only is found
// under either, and the type must match in full, so "HE" and "HEXX" find nothing.
TEST_P(FindResource, GivesTheChosenVariant) {
  const FindCase& c = GetParam();
  ResourceTable table(kItems, c.language);
  EXPECT_EQ(Found(table, c.type, c.id), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, FindResource,
    ::testing::Values(
        FindCase{"NeutralVariant", kNeutral, "HEX", 158, "nh"},
        FindCase{"UnitedStatesVariant", kUs, "HEX", 158, "uh"},
        FindCase{"TypeInMixedCase", kUs, "Hex", 158, "uh"},
        FindCase{"TypeInLowerCase", kNeutral, "dll", 165, "d"},
        FindCase{"NeutralOnlyUnderUnitedStates", kUs, "DLL", 165, "d"},
        FindCase{"UnitedStatesOnlyUnderNeutral", kNeutral, "version", 1, "u"},
        FindCase{"OtherId", kNeutral, "HEX", 159, "(none)"},
        FindCase{"OtherType", kNeutral, "HEXX", 158, "(none)"},
        FindCase{"TypePrefix", kNeutral, "HE", 158, "(none)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Remove takes both language variants at once, returns false once nothing is left, and leaves
// other entries alone.
TEST(ResourceTable, RemoveTakesEveryVariantAway) {
  for (ResourceLanguage language : {kNeutral, kUs}) {
    ResourceTable table(kItems, language);
    EXPECT_TRUE(table.Remove("hex", 158));
    EXPECT_EQ(Found(table, "HEX", 158), "(none)");
    EXPECT_FALSE(table.Remove("HEX", 158));
    EXPECT_EQ(Found(table, "DLL", 165), "d");
  }
}

// Set replaces both HEX variants with one copy of the text, so later changes to the source string
// don't reach it.
TEST(ResourceTable, SetReplacesEveryVariant) {
  ResourceTable table(kItems, kUs);
  std::string damaged = "NAME:\r\n";
  table.Set("hex", 158,
            std::span(reinterpret_cast<const uint8_t*>(damaged.data()),
                      damaged.size()));
  damaged[0] = 'X';  // the table holds its own copy
  EXPECT_EQ(Found(table, "HEX", 158), "NAME:\r\n");
  // Setting a type and id not in the table adds them; an empty span gives an empty resource, not a
  // missing one.
  table.Set("INI", 163, {});
  EXPECT_EQ(Found(table, "ini", 163), "");
}

}  // namespace
}  // namespace ordwell
