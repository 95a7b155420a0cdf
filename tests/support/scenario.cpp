/*
 * Builds each scenario part in member order. The constructor loads the payload, routes the
 * window's posted messages and timers into the dialog, and plugs the keyboard in. The destructor
 * stops any run still going and waits for its worker before the clock is shut down.
 */
#include "support/scenario.h"

#include "engine/hex_image.h"
#include "platform/embedded_payload.h"

namespace ordwell {

// Initialisers run in declaration order (machine, platform, window, dialog), so each part exists
// before the part built over it.
Scenario::Scenario(const ScenarioOptions& options)
    : machine(options.machine),
      platform(machine.platform()),
      window(machine.clock()),
      dialog(platform, window) {
  ModelResources& payload = machine.resources();
  if (options.embeddedPayload) {
    payload.Load(EmbeddedPayload(), *options.embeddedPayload);
  } else {
    payload.PutText("INI", 163, ProfileResourceText(options.profile));
    payload.PutText("HEX", 158, IntelHexText(options.image));
    payload.PutText("DLL", 165, "libusb 0.1 library of the modelled machine");
    payload.PutText("SYS", 160, "VESKLIBUSB filter driver, 32-bit build");
    payload.PutText("SYS", 161, "VESKLIBUSB filter driver, 64-bit build");
  }
  window.Attach(
      [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        dialog.OnMessage(message, wParam, lParam);
      },
      [this](int id) { dialog.OnTimer(id); });
  machine.AddKeyboard(options.keyboard).PlugIn(options.keyboardMode);
}

// The run is stopped and the boot-device event set before waiting, so a worker blocked on that
// event is woken. The clock shuts down only after the worker has ended.
Scenario::~Scenario() {
  dialog.running = 0;
  dialog.bootDeviceEvent->Set();
  dialog.WaitForWorker();
  machine.clock().Shutdown();
}

const FirmwareImage& Scenario::image() {
  // Addresses the HEX text does not cover keep 0xFF. With no HEX 158 in the resources, the whole
  // image is 0xFF.
  image_.Fill(0xFF);
  const auto hex = machine.resources().Find("HEX", 158);
  if (hex) ParseHexImage({reinterpret_cast<const char*>(hex->data()), hex->size()}, image_, {});
  return image_;
}

void Scenario::At(int64_t atMs, std::function<void()> action) {
  machine.clock().ScheduleAt(atMs, std::move(action));
}

}  // namespace ordwell
