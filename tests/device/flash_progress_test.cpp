// What both protocols tell the dialog on a whole run: the bar's set-up, one
// posted step each, no box, no log line, and who closes the port.
#include <gtest/gtest.h>

#include "engine/progress_messages.h"
#include "flash_scenario.h"

namespace ordwell {
namespace {

struct ProgressCase {
  const char* name;
  uint16_t inputLength;
  uint16_t outputLength;
  intptr_t range;  // PBM_SETRANGE's lParam: low word 0, high word the maximum
  intptr_t steps;
  // The 64-byte routine leaves the port to the worker; the other closes it.
  bool portOpenAfter;
};

class FlashProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(FlashProgressTest, SetsUpTheBarAndPostsEveryStep) {
  const ProgressCase& c = GetParam();
  auto scenario = FlashScenario(c.inputLength, c.outputLength);
  ASSERT_NE(scenario, nullptr);
  ASSERT_EQ(RunFlash(*scenario), 1);

  const auto messages = scenario->window.ControlMessages();
  ASSERT_GE(messages.size(), 4u);
  const std::vector<ControlMessageRecord> setup(messages.begin(), messages.begin() + 4);
  EXPECT_EQ(setup, (std::vector<ControlMessageRecord>{
                       {kIdProgress, PBM_SETMARQUEE, 0, 0},
                       {kIdProgress, PBM_SETPOS, 0, 0},
                       {kIdProgress, TPC_SETSHOWPERCENT, 1, 0},
                       {kIdProgress, PBM_SETRANGE, 0, c.range}}));
  EXPECT_EQ(PostedSteps(scenario->window), StepsUpTo(c.steps));
  EXPECT_TRUE(scenario->window.MessageBoxes().empty());
  EXPECT_EQ(scenario->dialog.LogText(), "");
  EXPECT_EQ(scenario->dialog.port.m_device != nullptr, c.portOpenAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, FlashProgressTest,
    testing::Values(ProgressCase{"AllSpeed", 64, 64, 0x011D0000, 283, true},
                    ProgressCase{"ShortReport", 8, 8, 0x002A0000, 41, false}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
