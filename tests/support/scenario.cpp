#include "support/scenario.h"

namespace ordwell {

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

Scenario::Scenario(const ScenarioOptions& options)
    : options_(options),
      machine(options.machine),
      platform_(options.resources != nullptr ? machine.platform(*options.resources)
                                             : machine.platform()),
      window(machine.clock()),
      dialog(platform_, window) {
  ModelResources& own = machine.resources();
  own.PutText("INI", 163, ProfileText(options.profile));
  own.PutText("HEX", 158, IntelHexText(options.image));
  own.Put("DLL", 165, Bytes("libusb 0.1 library of the modelled machine"));
  own.Put("SYS", 160, Bytes("VESKLIBUSB filter driver, 32-bit build"));
  own.Put("SYS", 161, Bytes("VESKLIBUSB filter driver, 64-bit build"));
  window.Attach(
      [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        dialog.OnMessage(message, wParam, lParam);
      },
      [this](int id) { dialog.OnTimer(id); });
  machine.AddKeyboard(options.keyboard).PlugIn(options.keyboardMode);
}

Scenario::~Scenario() {
  dialog.running = 0;
  dialog.bootDeviceEvent->Set();
  dialog.WaitForWorker();
  machine.clock().Shutdown();
}

void Scenario::At(int64_t atMs, std::function<void()> action) {
  machine.clock().ScheduleAt(atMs, std::move(action));
}

}  // namespace ordwell
