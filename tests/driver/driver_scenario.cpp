#include "driver_scenario.h"

#include <regex>

#include "platform/device_install.h"
#include "platform/model/wide_text.h"

namespace ordwell {

DriverScenario::DriverScenario(const ScenarioOptions& options)
    : Scenario(options) {
  dialog.profile = options.profile;
  dialog.running = 1;
}

std::vector<std::string> DriverScenario::LogLines() const {
  static const std::regex stamp(" \\([0-9]{2}:[0-9]{2}:[0-9]{2}\\)$");
  const std::string log = dialog.LogText();
  std::vector<std::string> lines;
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    lines.push_back(
        std::regex_replace(log.substr(start, end - start), stamp, " (T)"));
    start = end + 2;
  }
  return lines;
}

uint32_t DriverScenario::FirstInterface() {
  return keyboard().FirstInterface().value();
}

uint32_t DriverScenario::PlugOtherDevice(
    const std::vector<std::string>& upperFilters) {
  DeviceSpec spec;
  spec.setupClass = kGuidDevClassHidClass;
  spec.hardwareIds = {"USB\\VID_1234&PID_5678&REV_0001",
                      "USB\\VID_1234&PID_5678"};
  spec.description = "USB Input Device";
  spec.service = "HidUsb";
  spec.upperFilters = upperFilters;
  return machine.Plug({spec}).front();
}

std::optional<std::vector<std::string>> DriverScenario::UpperFilters(
    uint32_t devInst) {
  const auto bytes = machine.tree().Property(devInst, kSpdrpUpperFilters);
  if (!bytes) return std::nullopt;
  return model::ParseMultiString(*bytes);
}

void DriverScenario::SetUpperFilters(uint32_t devInst,
                                     const std::vector<std::string>& list) {
  machine.tree().SetProperty(devInst, kSpdrpUpperFilters,
                             model::MultiStringBytes(list));
}

std::vector<uint32_t> DriverScenario::StateChangesOf(uint32_t devInst) {
  std::vector<uint32_t> changes;
  for (const StateChangeRecord& change :
       machine.tree().StateChanges())
    if (change.devInst == devInst) changes.push_back(change.stateChange);
  return changes;
}

}  // namespace ordwell
