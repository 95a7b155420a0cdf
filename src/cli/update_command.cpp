// ordwell-cli [OPTIONS]: the update run, as the dialog does it, on a
// terminal. Exit codes: 0 after "The update is complete !", 1 after an
// error, 130 after a stop, 2 on a usage error.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/simulation/simulated_machine.h"
#include "cli/cli_commands.h"
#include "cli/dialog_queue.h"
#include "cli/terminal_window.h"
#include "cli/update_options.h"
#include "engine/ordwell_dlg.h"
#include "platform/linux/linux_platform.h"

namespace ordwell::cli {

namespace {

constexpr int kExitStopped = 130;  // as a shell reports an interrupted run
constexpr std::chrono::milliseconds kIdlePeriod(30);

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interrupted = true; }

// Ctrl-C is the Stop button: the run ends at its next check.
void StopOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

int ExitCodeFor(const std::string& stageText) {
  if (stageText == "Finish") return kExitOk;
  if (stageText.rfind("Stop->", 0) == 0) return kExitStopped;
  return kExitFailed;
}

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

int Update(Platform platform, const UpdateOptions& options) {
  File log(nullptr, &std::fclose);
  if (!options.logPath.empty()) {
    log.reset(std::fopen(options.logPath.c_str(), "wb"));
    if (!log) {
      std::fprintf(stderr, "ordwell-cli: cannot write the log to %s\n",
                   options.logPath.c_str());
      return kExitFailed;
    }
  }

  DialogQueue queue;
  TerminalWindow window(
      queue, platform.clock,
      {isatty(STDOUT_FILENO) == 1, log.get(), options.verbose});
  COrdwellDlg dialog(platform, window);
  window.Attach(dialog);
  StopOnInterrupt();

  const bool ready = dialog.OnInitDialog();
  if (ready) {
    dialog.StartUpdate();
    queue.RunUntil([&] { return window.UpdateEnabled(); },
                   [&] {
                     window.OnIdle();
                     if (interrupted.exchange(false)) dialog.StopUpdate();
                   },
                   kIdlePeriod);
    dialog.WaitForWorker();
  }
  queue.Close();
  window.Finish();
  return ready ? ExitCodeFor(window.StageText()) : kExitFailed;
}

}  // namespace

int RunUpdateCommand(Arguments arguments) {
  const std::optional<UpdateOptions> options = ParseUpdateOptions(arguments);
  if (!options) return kExitUsage;
  if (!options->simulate) {
    const auto machine = MakeLinuxPlatform();
    return Update(machine->platform(), *options);
  }
  SimulatedMachine machine(options->simulation);
  return Update(machine.platform(), *options);
}

}  // namespace ordwell::cli
