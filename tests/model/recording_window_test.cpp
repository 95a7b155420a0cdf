/*
 * Tests RecordingWindow, the test double for the dialog window. It records each call as a line of
 * trace, keeps the latest control texts, enabled flags and log, answers message boxes from a queue
 * and then by default, and runs timers on a ModelClock. The fixture attaches two handlers: posted
 * messages are stored as "message:lParam", and each timer firing stores the clock's elapsed
 * milliseconds. When killOnFire_ is set, the timer handler also kills its own timer from inside
 * the handler.
 */
#include "support/recording_window.h"

#include <gtest/gtest.h>

#include "platform/model/model_clock.h"

namespace ordwell {
namespace {

class RecordingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Attach(
        [this](uint32_t message, uintptr_t, intptr_t lParam) {
          posted_.push_back(std::to_string(message) + ":" + std::to_string(lParam));
        },
        [this](int id) {
          fired_.push_back(clock_.ElapsedMs());
          // Calls back into the window from inside the timer handler, which RecordingWindow runs
          // without holding its lock.
          if (killOnFire_) window_.KillTimer(id);
        });
  }

  ModelClock clock_;
  // clock_ is declared before window_, so window_ is given an already-constructed clock.
  RecordingWindow window_{clock_};
  std::vector<std::string> posted_;
  std::vector<int64_t> fired_;
  bool killOnFire_ = false;
};

TEST_F(RecordingWindowTest, RecordsEveryCallInOrderAndKeepsTheState) {
  window_.SetControlText(1003, "Updating...(1/4)");
  window_.EnableControl(1000, false);
  window_.SendControlMessage(1003, 0x0402, 5, 0);
  window_.LogAppended("line\r\n");
  window_.PostDialogMessage(1134, 0, 7);
  window_.SetTitle("Ordwell");
  // Messages appear in lowercase hex without padding: 0x0402 becomes "0x402" and 1134 becomes
  // "0x46e", while wParam and lParam stay decimal.
  EXPECT_EQ(window_.Trace(),
            (std::vector<std::string>{"text 1003 Updating...(1/4)", "enable 1000 0",
                                      "send 1003 0x402 5 0", "log line\r\n", "post 0x46e 0 7",
                                      "title Ordwell"}));
  EXPECT_EQ(window_.ControlText(1003), "Updating...(1/4)");
  EXPECT_EQ(window_.GetControlText(1003), "Updating...(1/4)");
  EXPECT_FALSE(window_.IsEnabled(1000));
  // Control 1001 was never touched, and a control with no recorded state counts as enabled.
  EXPECT_TRUE(window_.IsEnabled(1001));
  EXPECT_EQ(window_.ControlMessages(), (std::vector<ControlMessageRecord>{{1003, 0x0402, 5, 0}}));
  EXPECT_EQ(posted_, std::vector<std::string>{"1134:7"});
  window_.LogCleared();
  EXPECT_EQ(window_.Log(), "");
}

TEST_F(RecordingWindowTest, MessageBoxesAreAnsweredFromTheScriptThenByDefault) {
  window_.QueueAnswer(kIdNo);
  int seen = 0;
  window_.OnMessageBox([&](const MessageBoxRecord&) { ++seen; });
  // The first answer comes from the queue. Once the queue is empty, a yes/no box defaults to
  // kIdYes and any other style to kIdOk.
  EXPECT_EQ(window_.MessageBox("Whether exit?", kMbYesNo), kIdNo);
  EXPECT_EQ(window_.MessageBox("Whether exit?", kMbYesNo), kIdYes);
  EXPECT_EQ(window_.MessageBox("The update is complete !", kMbUserIcon), kIdOk);
  ASSERT_EQ(window_.MessageBoxes().size(), 3u);
  EXPECT_EQ(window_.MessageBoxes()[2].style, kMbUserIcon);
  EXPECT_EQ(seen, 3);
}

TEST_F(RecordingWindowTest, ATimerFiresEveryPeriodUntilKilled) {
  window_.SetTimer(0, 60'000);
  // Over 150000 ms, a 60000 ms timer fires at 60000 and 120000; the next firing, at 180000, is not
  // reached.
  clock_.Sleep(150'000);
  EXPECT_EQ(fired_, (std::vector<int64_t>{60'000, 120'000}));
  EXPECT_TRUE(window_.TimerArmed(0));
  window_.KillTimer(0);
  clock_.Sleep(100'000);
  EXPECT_EQ(fired_.size(), 2u);
}

TEST_F(RecordingWindowTest, ATimerKilledByItsHandlerFiresOnceAndSettingAgainReplacesIt) {
  killOnFire_ = true;
  window_.SetTimer(0, 60'000);
  clock_.Sleep(30'000);
  // Setting the timer again at 30000 restarts its period, so the old 60000 firing is dropped and
  // the first firing is at 90000. There the handler kills the timer, so nothing more fires up to
  // 230000.
  window_.SetTimer(0, 60'000);
  clock_.Sleep(200'000);
  EXPECT_EQ(fired_, std::vector<int64_t>{90'000});
  EXPECT_FALSE(window_.TimerArmed(0));
}

}  // namespace
}  // namespace ordwell
