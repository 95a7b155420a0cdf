// ordwell-cli --version, --help, --show-payload and --detect.
#include <gtest/gtest.h>

#include <string>

#include "cli_process.h"

namespace ordwell {
namespace {

TEST(CliInformation, VersionNamesTheRelease) {
  const CliRun run = RunCli("--version");
  EXPECT_EQ(run.exitCode, 0);
  // The whole output must match, trailing newline included.
  EXPECT_EQ(run.output, "ordwell-cli 2.5.0.7\n");
}

TEST(CliInformation, HelpListsEveryCommand) {
  const CliRun run = RunCli("--help");
  EXPECT_EQ(run.exitCode, 0);
  // Only presence somewhere in the output is checked, not order or layout.
  for (const char* option : {"--show-payload", "--detect",
                             "--read-hex FILE --output IMAGE", "--version",
                             "--help"})
    EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

struct LocaleCase {
  const char* name;
  const char* environment;
  const char* variant;
  const char* vendorLine;
};

// Lets gtest print a case by its name.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ShowPayload : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ShowPayload, ShowsTheProfileAndImageOfTheChosenLanguage) {
  // Each environment unsets LC_ALL and LC_MESSAGES so that LANG alone picks the language. The two
  // languages show different vendor ids.
  const CliRun run = RunCli("--show-payload", GetParam().environment);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(GetParam().variant), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(GetParam().vendorLine), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("firmware image: 16384 bytes"), std::string::npos)
      << run.output;
}

// The name generator turns the case names into test names.
INSTANTIATE_TEST_SUITE_P(
    Locales, ShowPayload,
    ::testing::Values(
        LocaleCase{"Neutral", "env -u LC_ALL -u LC_MESSAGES LANG=C",
                   "English neutral", "VendorId                  0x2F8C"},
        LocaleCase{
            "UnitedStates", "env -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8",
            "English United States", "VendorId                  0x5A3D"}),
    [](const auto& info) { return std::string(info.param.name); });

// The test machine has no such keyboard; the e2e runs see one found.
TEST(CliInformation, DetectSaysWhichKeyboardIsNotPluggedIn) {
  const CliRun run =
      RunCli("--detect", "env -u LC_ALL -u LC_MESSAGES LANG=C");
  // With no such keyboard attached, the command exits with 1 and names the ids it looked for.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "no keyboard 2f8c:71a5 plugged in\n");
  // An extra operand is a usage error, with exit code 2.
  EXPECT_EQ(RunCli("--detect extra").exitCode, 2);
}

}  // namespace
}  // namespace ordwell
