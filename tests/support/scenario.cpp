#include "support/scenario.h"

#include "engine/hex_image.h"
#include "platform/embedded_payload.h"
#include "support/test_image.h"

namespace ordwell {

Scenario::Scenario(const ScenarioOptions& options)
    : machine(options.machine),
      resources(EmbeddedPayload(), options.language),
      platform(machine.platform(resources)),
      window(machine.clock()),
      dialog(platform, window) {
  if (options.image) {
    const std::string hex = IntelHexText(*options.image);
    resources.Set("HEX", 158, {reinterpret_cast<const uint8_t*>(hex.data()), hex.size()});
  }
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

FirmwareImage Scenario::image() {
  FirmwareImage image;
  const auto hex = resources.Find("HEX", 158);
  if (hex) ParseHexImage({reinterpret_cast<const char*>(hex->data()), hex->size()}, image, {});
  return image;
}

void Scenario::At(int64_t atMs, std::function<void()> action) {
  machine.clock().ScheduleAt(atMs, std::move(action));
}

}  // namespace ordwell
