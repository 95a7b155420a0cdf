#pragma once
// What the run tests share: a scenario meeting a simulated fault, and the
// log and trace read the way the tests compare them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace ordwell {

// A scenario whose machine meets the fault that leads to code.
std::unique_ptr<Scenario> ScenarioWithFault(std::string_view code,
                                            ScenarioOptions options = {});

// The log's lines (CR LF separated), each without its " (HH:MM:SS)" stamp.
std::vector<std::string> LogLines(const std::string& log);

// Whether expected appear in lines in this order (others may come between).
bool InOrder(const std::vector<std::string>& lines,
             const std::vector<std::string>& expected);

// The window's calls since the log was last emptied (an Update press),
// logging left out.
std::vector<std::string> RunTrace(const RecordingWindow& window);

}  // namespace ordwell
