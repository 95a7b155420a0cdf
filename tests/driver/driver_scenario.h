#pragma once
// What the driver installation's scenario tests share: a scenario ready for
// the installer (profile in place, run going), the log read as lines, and
// the machine's upper-filter lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace ordwell {

// A scenario with the dialog as the worker finds it: profile read, running.
struct DriverScenario : Scenario {
  explicit DriverScenario(const ScenarioOptions& options = {});

  bool InstallFilterDriver() { return dialog.InstallFilterDriver(); }
  // The log split at CR LF, each time stamp " (HH:MM:SS)" shown as " (T)".
  std::vector<std::string> LogLines() const;
  // The keyboard's first interface (MI_00 or its only one).
  uint32_t FirstInterface();
  // A USB device of another make, plugged in with this upper-filter list.
  uint32_t PlugOtherDevice(const std::vector<std::string>& upperFilters);
  // The device's upper-filter list; nullopt when it has none.
  std::optional<std::vector<std::string>> UpperFilters(uint32_t devInst);
  void SetUpperFilters(uint32_t devInst, const std::vector<std::string>& list);
  // The state changes of one device, in order.
  std::vector<uint32_t> StateChangesOf(uint32_t devInst);
};

}  // namespace ordwell
