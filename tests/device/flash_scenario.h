#pragma once
// The dialog ready to flash on the modelled machine: the keyboard in boot
// mode with the given report lengths and immediate replies, the port open,
// the test image loaded and the run flagged as running.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/ordwell_dlg.h"
#include "platform/model/model_machine.h"
#include "support/recording_window.h"
#include "support/test_payload.h"

namespace ordwell {

// The dialog on the modelled machine with a recording window; the dialog's
// posted messages reach it, its timers are not needed here.
struct DeviceScenario {
  explicit DeviceScenario(const KeyboardOptions& keyboardOptions,
                          SimulatedKeyboard::Mode mode);
  ~DeviceScenario();

  SimulatedKeyboard& keyboard() { return machine.keyboard(); }
  const FirmwareImage& image() const { return image_; }

  ModelMachine machine;
  Platform platform;
  RecordingWindow window;
  COrdwellDlg dialog;

 private:
  const FirmwareImage image_ = TestImage();
};

std::unique_ptr<DeviceScenario> FlashScenario(uint16_t inputLength,
                                              uint16_t outputLength);

// What the protocol the worker picks for the port returns.
int RunFlash(DeviceScenario& scenario);

// The lParams of every WM_FLASH_PROGRESS posted, in order.
std::vector<intptr_t> PostedSteps(const RecordingWindow& window);

// 1, 2, ..., last.
std::vector<intptr_t> StepsUpTo(intptr_t last);

// A report of length bytes: head, then data, then zeros.
std::vector<uint8_t> Report(size_t length, std::initializer_list<uint8_t> head,
                            std::span<const uint8_t> data = {});

// The image's bytes [from, from + count).
std::span<const uint8_t> ImageBytes(const FirmwareImage& image, uint32_t from, size_t count);

}  // namespace ordwell
