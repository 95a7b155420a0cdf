#pragma once
// One scenario of a scenario test: the modelled machine with the keyboard in
// the state the test needs and a payload in its resources, the platform over
// it, a recording window and the dialog, wired together. Time is simulated; At()
// schedules a test's own action (such as pressing Stop) on the timeline.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/ordwell_dlg.h"
#include "platform/model/model_machine.h"
#include "platform/resource_table.h"
#include "support/recording_window.h"
#include "support/test_payload.h"

namespace ordwell {

struct ScenarioOptions {
  MachineOptions machine;
  // The defaults match the identity of the United States profile.
  KeyboardOptions keyboard;
  // The keyboard's state when the scenario starts.
  SimulatedKeyboard::Mode keyboardMode = SimulatedKeyboard::Mode::kNormal;
  // The scenario's own payload: INI 163 written from profile, HEX 158 from
  // image, and short stand-ins for DLL 165, SYS 160 and SYS 161.
  DeviceProfile profile = TestProfile();
  FirmwareImage image = TestImage();
  // Carry the embedded payload of this language instead (image and profile
  // are then not used).
  std::optional<ResourceLanguage> embeddedPayload;
};

class Scenario {
 public:
  explicit Scenario(const ScenarioOptions& options = {});
  // Stops a run still going and waits for its worker.
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  SimulatedKeyboard& keyboard() { return machine.keyboard(); }
  // The image the payload carries: what the keyboard's code memory should
  // hold where a successful run has written it. Read anew from the payload
  // on each call.
  const FirmwareImage& image();
  // Runs action on the timeline at simulated time atMs (from the start).
  void At(int64_t atMs, std::function<void()> action);
  // The dialog's initialisation; false when it closed itself.
  bool Init() { return dialog.OnInitDialog(); }
  // Presses Update and waits until the run has ended.
  void RunUpdate() {
    dialog.StartUpdate();
    dialog.WaitForWorker();
  }

  // Its resources hold the payload; Put and Remove change what this
  // scenario carries.
  ModelMachine machine;
  Platform platform;
  RecordingWindow window;
  COrdwellDlg dialog;

 private:
  FirmwareImage image_;
};

}  // namespace ordwell
