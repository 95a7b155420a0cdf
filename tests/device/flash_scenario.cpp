/*
 * Builds the scenarios the device tests run against. A DeviceScenario takes a modelled machine's
 * platform and clock for a recording window and for the dialog, routes the window's messages back
 * into the dialog, and plugs in one keyboard in the given mode. FlashScenario readies such a
 * scenario for flashing, with the image loaded, running set and the port open. The remaining
 * helpers turn the window's trace and the image into vectors and spans that the tests compare
 * directly.
 */
#include "flash_scenario.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "engine/progress_messages.h"

namespace ordwell {

// The initialisers use machine, so machine must be declared before platform, window and dialog for
// it to exist when they are built.
DeviceScenario::DeviceScenario(const KeyboardOptions& keyboardOptions,
                               SimulatedKeyboard::Mode mode)
    : platform(machine.platform()),
      window(machine.clock()),
      dialog(platform, window) {
  // The window's messages go to the dialog, and the second callback ignores its int.
  window.Attach([this](uint32_t message, uintptr_t wParam,
                       intptr_t lParam) { dialog.OnMessage(message, wParam, lParam); },
                [](int) {});
  machine.AddKeyboard(keyboardOptions).PlugIn(mode);
}

// The clock is shut down before the members are destroyed.
DeviceScenario::~DeviceScenario() { machine.clock().Shutdown(); }

// Replies come without delay, so whole runs finish quickly. Returns nullptr when the port does not
// open, which is why the callers assert it is not null.
std::unique_ptr<DeviceScenario> FlashScenario(uint16_t inputLength,
                                              uint16_t outputLength) {
  KeyboardOptions options;
  options.boot.caps.inputReportByteLength = inputLength;
  options.boot.caps.outputReportByteLength = outputLength;
  options.replyDelayMs = 0;
  auto scenario =
      std::make_unique<DeviceScenario>(options, SimulatedKeyboard::Mode::kBoot);
  scenario->dialog.firmware = scenario->image();
  scenario->dialog.running = 1;
  if (scenario->dialog.port.Open() != 1) return nullptr;
  return scenario;
}

int RunFlash(DeviceScenario& scenario) {
  return scenario.dialog.port.m_outputReportLength == 64
             ? scenario.dialog.FlashAllSpeed()
             : scenario.dialog.FlashShortReport();
}

// Collects the lParam of each posted progress message from trace lines of the form "post
// 0x<message in hex> 0 <step>", in the order they were posted.
std::vector<intptr_t> PostedSteps(const RecordingWindow& window) {
  const std::string prefix = "post 0x" + [] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", WM_FLASH_PROGRESS);
    return std::string(hex);
  }() + " 0 ";
  std::vector<intptr_t> steps;
  for (const std::string& line : window.Trace())
    if (line.starts_with(prefix)) steps.push_back(std::stol(line.substr(prefix.size())));
  return steps;
}

// For example, 3 gives {1, 2, 3}, and 0 gives an empty vector.
std::vector<intptr_t> StepsUpTo(intptr_t last) {
  std::vector<intptr_t> steps(last);
  std::iota(steps.begin(), steps.end(), 1);
  return steps;
}

// The head comes first, then the data, then zero padding up to length. A longer result is cut to
// length.
std::vector<uint8_t> Report(size_t length, std::initializer_list<uint8_t> head,
                            std::span<const uint8_t> data) {
  std::vector<uint8_t> report(head);
  report.insert(report.end(), data.begin(), data.end());
  report.resize(length, 0);
  return report;
}

// A view into the image, not a copy, so it stays valid only as long as the image does.
std::span<const uint8_t> ImageBytes(const FirmwareImage& image, uint32_t from, size_t count) {
  return std::span(image.bytes).subspan(from, count);
}

}  // namespace ordwell
