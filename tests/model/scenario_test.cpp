// Whole update runs on the modelled machine through the scenario helper:
// the model carries a run end to end, and carries it the same way twice.
#include "support/scenario.h"

#include <gtest/gtest.h>

namespace ordwell {
namespace {

// Collects the three outputs two runs must reproduce exactly: the dialog log, the window trace and
// the reports the keyboard received.
struct RunResult {
  std::string log;
  std::vector<std::string> trace;
  std::vector<std::vector<uint8_t>> reports;
};

// Each call builds a fresh Scenario, so two runs share no state. A failed Init is recorded as a
// non-fatal expectation, and the run still goes ahead.
RunResult RunOnce(const ScenarioOptions& options) {
  Scenario scenario(options);
  EXPECT_TRUE(scenario.Init());
  scenario.RunUpdate();
  return {scenario.dialog.LogText(), scenario.window.Trace(),
          scenario.keyboard().ReceivedReports()};
}

TEST(Scenario, AFullRunWritesTheEmbeddedImageIntoTheKeyboard) {
  // The same full run is repeated with 64-byte and with 8-byte reports, changing both the input
  // and output lengths.
  for (uint16_t length : {uint16_t{64}, uint16_t{8}}) {
    ScenarioOptions options;
    options.embeddedPayload = ResourceLanguage::kUnitedStates;
    options.keyboard.boot.caps.inputReportByteLength = length;
    options.keyboard.boot.caps.outputReportByteLength = length;
    Scenario scenario(options);
    ASSERT_TRUE(scenario.Init());
    scenario.RunUpdate();
    EXPECT_EQ(scenario.window.MessageBoxes().back().text, "The update is complete !")
        << scenario.dialog.LogText();
    const auto memory = scenario.keyboard().CodeMemory();
    const FirmwareImage& image = scenario.image();
    // The compared range depends on the report length: 0x0C00 up to 0x3FFE for 64-byte reports,
    // and 0x1800 up to 0x4000 for 8-byte ones, with the end excluded.
    const size_t from = length == 64 ? 0x0C00 : 0x1800;
    const size_t to = length == 64 ? 0x3FFE : 0x4000;
    EXPECT_TRUE(std::equal(image.bytes.begin() + from, image.bytes.begin() + to,
                           memory.begin() + from))
        << "report length " << length;
    EXPECT_TRUE(scenario.keyboard().completed());
  }
}

TEST(Scenario, TheSameScenarioGivesTheSameLogTraceAndReports) {
  ScenarioOptions options;
  options.keyboard.interfaceService = "WinUSB";  // until HidUsb takes it
  // Makes the run depend on a clock-driven change as well, so the repeat also checks that timed
  // events land the same way.
  options.keyboard.hidUsbAfterMs = 1'700;
  const RunResult first = RunOnce(options);
  const RunResult second = RunOnce(options);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_EQ(first.reports, second.reports);
  // Guards against the equality above passing only because both runs sent nothing.
  EXPECT_FALSE(first.reports.empty());
}

}  // namespace
}  // namespace ordwell
