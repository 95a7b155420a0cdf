/*
 * Builds scenarios that meet a simulated fault and turns their output into what the tests compare:
 * the dialog's log as lines without time stamps, and the window's calls since the log was last
 * cleared. A fault may reshape the keyboard options and may arm the built machine, so its shaping
 * runs before the Scenario is made from those options. The tests then match lines and calls with
 * InOrder, which allows other entries in between.
 */
#include "run_helpers.h"

#include <algorithm>
#include <regex>

#include "app/simulation/simulated_faults.h"

namespace ordwell {

std::unique_ptr<Scenario> ScenarioWithFault(std::string_view code,
                                            ScenarioOptions options) {
  const SimulatedFault* fault = FindSimulatedFault(code);
  // An unknown code gives nullptr, and the callers stop on it with ASSERT_TRUE.
  if (!fault) return nullptr;
  if (fault->shapeKeyboard) fault->shapeKeyboard(options.keyboard);
  auto scenario = std::make_unique<Scenario>(options);
  // Either hook may be absent, so a fault can only shape, only arm, or do both.
  if (fault->arm) fault->arm(scenario->machine, &scenario->keyboard());
  return scenario;
}

std::vector<std::string> LogLines(const std::string& log) {
  static const std::regex stamp(R"( \(\d\d:\d\d:\d\d\)$)");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = log.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(std::regex_replace(log.substr(start, end - start), stamp, ""));
  if (start < log.size()) lines.push_back(log.substr(start));
  return lines;
}

bool InOrder(const std::vector<std::string>& lines,
             const std::vector<std::string>& expected) {
  auto at = lines.begin();
  for (const std::string& line : expected) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    // Stepping past the match means an expected line given twice needs two separate occurrences.
    ++at;
  }
  return true;
}

std::vector<std::string> RunTrace(const RecordingWindow& window) {
  const std::vector<std::string> trace = window.Trace();
  // With no "clear log" call, find returns rend(), whose base() is begin(), so the whole trace is
  // kept.
  const auto press = std::find(trace.rbegin(), trace.rend(), "clear log");
  std::vector<std::string> run;
  for (auto it = press.base(); it != trace.end(); ++it)
    if (!it->starts_with("log ")) run.push_back(*it);
  return run;
}

}  // namespace ordwell
