#pragma once
// The program: one copy per user, then the main dialog, run modally until it
// closes.
#include <functional>
#include <memory>

#include <QString>

#include "platform/platform.h"
#include "ui/qt/win_app_single_ex.h"

namespace ordwell {

class OrdwellWindow;

inline const QString kInstanceName =
    QStringLiteral("{6A46464B-6441-4554-B96A-B9D58D5B5DF9}");

// The machine the window runs on, made only once this copy is known to be
// the first; null when it cannot be had.
using PlatformFactory = std::function<std::shared_ptr<Platform>()>;

class COrdwellApp : public CWinAppSingleEx {
 public:
  // fileName is the file named on the command line, if any.
  COrdwellApp(PlatformFactory makePlatform, QString fileName);

  // Runs the program to its end; false in every case, so that the process
  // then ends.
  bool InitInstance();

  // Called with the initialised window just before it runs.
  std::function<void(OrdwellWindow&)> onWindowReady;

 private:
  PlatformFactory makePlatform_;
  QString fileName_;
};

}  // namespace ordwell
