/*
 * Runs the whole program in one blocking call: the single-instance check, then the platform, the
 * icon and the main window, which runs modally until it closes.
 */
#include "ui/qt/ordwell_app.h"

#include <QApplication>

#include "ui/qt/app_icon.h"
#include "ui/qt/ordwell_window.h"

namespace ordwell {

COrdwellApp::COrdwellApp(PlatformFactory makePlatform, QString fileName)
    : makePlatform_(std::move(makePlatform)), fileName_(std::move(fileName)) {}

bool COrdwellApp::InitInstance() {
  // A second copy stops here, before any platform is made.
  if (!InitSingleInstance(kInstanceName, fileName_)) return false;
  // The classic look, as the dialog was drawn for.
  QApplication::setStyle(QStringLiteral("Windows"));

  const std::shared_ptr<Platform> platform = makePlatform_();
  if (!platform) return false;
  const QIcon appIcon = LoadAppIcon(platform->resources);
  QApplication::setWindowIcon(appIcon);
  OrdwellWindow window(*platform, appIcon);
  // Points at a window on this stack frame, so it is cleared before the window is destroyed.
  mainWindow_ = &window;
  if (window.Initialise()) {
    if (onWindowReady) onWindowReady(window);
    window.exec();
  }
  mainWindow_ = nullptr;
  // Always false, even after a normal run.
  return false;
}

}  // namespace ordwell
