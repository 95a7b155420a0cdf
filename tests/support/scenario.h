#pragma once
// One scenario of a scenario test: the modelled machine with the keyboard in
// the state the test needs, the platform over it, a recording window and
// the dialog, wired together. Time is simulated; At() schedules a test's own
// action (such as pressing Stop) on the machine's timeline.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ordwell_dlg.h"
#include "platform/model/model_machine.h"
#include "support/recording_window.h"
#include "support/test_payload.h"

namespace ordwell {

struct ScenarioOptions {
  MachineOptions machine;
  KeyboardOptions keyboard;
  // The keyboard's state when the scenario starts.
  SimulatedKeyboard::Mode keyboardMode = SimulatedKeyboard::Mode::kNormal;
  // What the scenario's own payload is made of.
  DeviceProfile profile = TestProfile();
  FirmwareImage image = TestImage();
  // Resources to use instead of the scenario's own payload (INI 163 from
  // profile, HEX 158 from image, DLL 165, SYS 160 and SYS 161).
  Resources* resources = nullptr;
};

class Scenario {
 public:
  explicit Scenario(const ScenarioOptions& options = {});
  // Stops a run still going and waits for its worker.
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  SimulatedKeyboard& keyboard() { return machine.keyboard(); }
  // The image the scenario's own payload carries.
  const FirmwareImage& image() const { return options_.image; }
  // Runs action on the timeline at simulated time atMs (from the start).
  void At(int64_t atMs, std::function<void()> action);
  // The dialog's initialisation; false when it closed itself.
  bool Init() { return dialog.OnInitDialog(); }
  // Presses Update and waits until the run has ended.
  void RunUpdate() {
    dialog.StartUpdate();
    dialog.WaitForWorker();
  }

 private:
  const ScenarioOptions options_;

 public:
  ModelMachine machine;

 private:
  Platform platform_;

 public:
  RecordingWindow window;
  COrdwellDlg dialog;
};

}  // namespace ordwell
