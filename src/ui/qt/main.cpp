// ordwell: the window on the real machine through the Linux platform, or
// with --simulate on the modelled one with a simulated keyboard.
#include <QApplication>
#include <QCommandLineParser>

#include "ui/qt/ordwell_app.h"
#include "ui/qt/screenshot.h"
#include "app/simulation/simulated_machine.h"
#include "platform/linux/linux_platform.h"

namespace {

// The modelled machine and its seam, kept alive together.
struct Simulation {
  // The machine is declared first so it is built before platform is taken from it.
  ordwell::SimulatedMachine machine{ordwell::SimulationOptions{}};
  ordwell::Platform platform = machine.platform();
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Re-flashes the firmware of a USB keyboard."));
  parser.addHelpOption();
  const QCommandLineOption simulate(
      QStringLiteral("simulate"),
      QStringLiteral("Run on a modelled machine with a simulated keyboard."));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Press Update, save a picture of the window to FILE "
                     "while it flashes, then stop and exit."),
      QStringLiteral("FILE"));
  parser.addOptions({simulate, screenshot});
  parser.addPositionalArgument(
      QStringLiteral("file"),
      QStringLiteral("Handed to the copy that already runs, if any."),
      QStringLiteral("[file]"));
  parser.process(application);

  // The factory defers making the platform until InitInstance has passed the single-instance
  // check.
  ordwell::PlatformFactory makePlatform;
  if (parser.isSet(simulate)) {
    makePlatform = [] {
      auto simulation = std::make_shared<Simulation>();
      // Aliasing constructor: the pointer shows the platform member but shares ownership of the
      // whole Simulation, so the machine lives as long as any copy of the pointer.
      return std::shared_ptr<ordwell::Platform>(simulation,
                                                &simulation->platform);
    };
  } else {
    makePlatform = [] {
      std::shared_ptr<ordwell::LinuxPlatform> machine =
          ordwell::MakeLinuxPlatform();
      // The same aliasing keeps the LinuxPlatform alive behind the Platform it exposes.
      return std::shared_ptr<ordwell::Platform>(machine, &machine->platform());
    };
  }

  // value(0) gives an empty string when no file was named.
  ordwell::COrdwellApp app(std::move(makePlatform),
                           parser.positionalArguments().value(0));
  // Stays null unless the screenshot option is set and the window became ready, so the exit code
  // is 1 only when a screenshot was attempted and reported unsaved.
  std::shared_ptr<bool> saved;
  if (parser.isSet(screenshot)) {
    // Captures saved and parser by reference; both outlive InitInstance, which is where the hook
    // runs.
    app.onWindowReady = [&](ordwell::OrdwellWindow& window) {
      saved = ordwell::TakeScreenshotWhileFlashing(window,
                                                   parser.value(screenshot));
    };
  }
  app.InitInstance();
  // InitInstance always returns false, so only the screenshot outcome decides the exit code.
  return saved && !*saved ? 1 : 0;
}
