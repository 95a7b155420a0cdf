// COrdwellDlg::ReadDeviceProfile on the modelled machine, over the embedded
// payload or a changed copy of it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/ordwell_dlg.h"
#include "platform/embedded_payload.h"
#include "platform/model/model_machine.h"
#include "support/recording_window.h"

namespace ordwell {
namespace {

// The whole text, then a blank, the time as (HH:MM:SS) and CR LF.
void ExpectLoggedWithTimeStamp(const std::string& log,
                               const std::string& text) {
  // Checked first, so that substr below cannot run past the end of a shorter log.
  ASSERT_GE(log.size(), text.size());
  EXPECT_EQ(log.substr(0, text.size()), text);
  // After the text there must be exactly one " (HH:MM:SS)" stamp and CR LF, nothing more.
  EXPECT_TRUE(std::regex_match(log.substr(text.size()),
                               std::regex(R"( \(\d\d:\d\d:\d\d\)\r\n)")))
      << log.substr(text.size());
}

// vendorId and compatibleProductId are the values the dialog must read for the language.
struct LanguageCase {
  const char* name;
  ResourceLanguage language;
  uint32_t vendorId;
  uint32_t compatibleProductId;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

// The dialog on the modelled machine, reading from `resources`.
struct Dialog {
  // Members are built in declaration order. machine comes first because platform and window take
  // their parts from it, and dialog needs both.
  explicit Dialog(Resources& resources)
      : platform(machine.platform(resources)),
        window(machine.clock()),
        dialog(platform, window) {}
  ModelMachine machine;
  Platform platform;
  RecordingWindow window;
  COrdwellDlg dialog;
};

class ReadDeviceProfile : public ::testing::TestWithParam<LanguageCase> {
 protected:
  ResourceTable resources{EmbeddedPayload(), GetParam().language};
};

TEST_P(ReadDeviceProfile, ReadsTheVariantOfTheLanguageAndLogsItsText) {
  Dialog host(resources);
  // ReadDeviceProfile fills dialog.profile from the resource and writes the profile text to the
  // log.
  ASSERT_TRUE(host.dialog.ReadDeviceProfile());
  EXPECT_EQ(host.dialog.profile.VendorId, GetParam().vendorId);
  EXPECT_EQ(host.dialog.profile.CompatibleProductId,
            GetParam().compatibleProductId);

  const auto bytes = resources.Find("INI", 163);
  const std::string text(bytes->begin(), bytes->end());
  // The United States text's NUL ends it: the log holds what comes before.
  ExpectLoggedWithTimeStamp(host.dialog.LogText(),
                            text.substr(0, text.find('\0')));
}

TEST_P(ReadDeviceProfile, MissingResourceFailsWithoutLogging) {
  // Removed before the dialog is built, so the dialog sees a table without it.
  ASSERT_TRUE(resources.Remove("INI", 163));
  Dialog host(resources);
  EXPECT_FALSE(host.dialog.ReadDeviceProfile());
  EXPECT_EQ(host.dialog.LogText(), "");
}

TEST_P(ReadDeviceProfile, DamagedTextIsLoggedAndFails) {
  // The 'G' makes the vendor id unreadable. The name read before it must still stay in the
  // profile, and the whole text is logged.
  const std::string damaged = "NAME:Label\r\nMYVID:0x1G00\0tail";
  resources.Set("INI", 163,
                std::span(reinterpret_cast<const uint8_t*>(damaged.data()),
                          damaged.size()));
  Dialog host(resources);
  EXPECT_FALSE(host.dialog.ReadDeviceProfile());
  EXPECT_EQ(host.dialog.profile.Name, "Label");
  ExpectLoggedWithTimeStamp(host.dialog.LogText(), damaged);
}

// Expected values per language, matching the two embedded profiles.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReadDeviceProfile,
    ::testing::Values(
        LanguageCase{"Neutral", ResourceLanguage::kNeutral, 0x2F8C, 0x71A5},
        LanguageCase{"UnitedStates", ResourceLanguage::kUnitedStates, 0x5A3D,
                     0x00D4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
