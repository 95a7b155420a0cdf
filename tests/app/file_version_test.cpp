/*
 * Checks how GetFileVersionString turns the version resource of a ResourceTable into one string,
 * and how VersionBlock::Parse reads a block. A block is text lines of the form path=value. The
 * string is built by reading the list under \VarFileInfo\Translation and appending the FileVersion
 * value of each language and code page pair, in list order. A missing or unparsable block gives
 * the fixed fallback string, while a block without a usable translation list gives an empty one.
 */
#include "app/file_version.h"

#include <gtest/gtest.h>

#include <string>

#include "app/version_block.h"
#include "platform/embedded_payload.h"
#include "platform/resource_table.h"

namespace ordwell {
namespace {

// Puts the text under the version type and id of an otherwise empty neutral table, so the block
// alone decides the result.
std::string VersionOf(const std::string& block) {
  ResourceTable resources({}, ResourceLanguage::kNeutral);
  resources.Set(kVersionResourceType, kVersionResourceId,
                {reinterpret_cast<const uint8_t*>(block.data()), block.size()});
  return GetFileVersionString(resources);
}

TEST(FileVersion, TheExecutablesOwnBlockSays2507InBothLanguages) {
  for (const auto language :
       {ResourceLanguage::kNeutral, ResourceLanguage::kUnitedStates}) {
    ResourceTable resources(EmbeddedPayload(), language);
    EXPECT_EQ(GetFileVersionString(resources), "2.5.0.7");
  }
}

TEST(FileVersion, WithoutABlock) {
  ResourceTable resources({}, ResourceLanguage::kNeutral);
  EXPECT_EQ(GetFileVersionString(resources), "None VerSion Supprot");
}

struct Case {
  const char* name;
  const char* block;
  const char* version;
};

TEST(FileVersion, Blocks) {
  const Case cases[] = {
      {"one translation",
       "\\VarFileInfo\\Translation=0409 04b0\r\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\r\n",
       "2.5.0.7"},
      {"two translations run together, in table order",
       "# two languages\n"
       "\\VarFileInfo\\Translation=0407 04b0 0409 04b0\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n"
       "\n"
       "\\StringFileInfo\\040704b0\\FileVersion=2.6.0.0\n",
       "2.6.0.02.5.0.7"},
      {"paths compare without case",
       "\\VARFILEINFO\\Translation=0409 04B0\n"
       "\\StringFileInfo\\040904B0\\FileVersion=2.5.0.7\n",
       "2.5.0.7"},
      {"a translation without its value adds nothing",
       "\\VarFileInfo\\Translation=0407 04b0 0409 04b0\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n",
       "2.5.0.7"},
      {"no translation table", "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n",
       ""},
      {"an odd translation list counts as none",
       "\\VarFileInfo\\Translation=0409 04b0 0407\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n",
       ""},
      {"a translation word that is not hexadecimal counts as none",
       "\\VarFileInfo\\Translation=0409 04g0\n"
       "\\StringFileInfo\\040904b0\\FileVersion=2.5.0.7\n",
       ""},
      {"a line without '=' is no block", "FileVersion 2.5.0.7\n",
       "None VerSion Supprot"},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionOf(c.block), c.version) << c.name;
}

TEST(VersionBlock, ValuesKeepEverythingAfterTheFirstEquals) {
  const auto block = VersionBlock::Parse(
      "\\StringFileInfo\\040904b0\\ProductName=Ordwell Application\n"
      "\\StringFileInfo\\040904b0\\Comments=a=b \n");
  // Stops the test on a failed parse before the block is dereferenced.
  ASSERT_TRUE(block);
  EXPECT_EQ(block->QueryValue("\\StringFileInfo\\040904b0\\ProductName"),
            "Ordwell Application");
  EXPECT_EQ(block->QueryValue("\\StringFileInfo\\040904b0\\Comments"), "a=b ");
  EXPECT_EQ(block->QueryValue("\\StringFileInfo\\040904b0\\FileVersion"),
            std::nullopt);
}

}  // namespace
}  // namespace ordwell
