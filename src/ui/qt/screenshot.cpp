/*
 * Drives one Update run from a 20 ms poll timer and saves a screen grab once the bar is far enough
 * into flashing. It then stops the run, waits for the run to end and clicks Exit. The saved flag
 * is shared by the caller and the timer lambda, so it outlives this function.
 */
#include "ui/qt/screenshot.h"

#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/progress_control.h"
#include "ui/qt/ordwell_window.h"
#include "ui/qt/text_progress_widget.h"

namespace ordwell {

namespace {

constexpr int kPollMs = 20;
// How far into flashing the picture is taken, in percent of the range.
constexpr intptr_t kShotAtPercent = 53;

bool FlashingUnderWay(TextProgressWidget& progress) {
  const intptr_t top = progress.SendMessage(PBM_GETRANGE, 0, 0);
  const intptr_t position = progress.SendMessage(PBM_GETPOS, 0, 0);
  // For example, with a range top of 200, 53 percent means a position of 106 or more, since
  // 106*100 >= 200*53; a zero top never counts.
  return progress.WindowText() == QStringLiteral("Updating: ") && top > 0 &&
         position * 100 >= top * kShotAtPercent;
}

bool RunEnded(OrdwellWindow& window) {
  // The poll takes Update being enabled again as the run having ended.
  return window.updateButton().isEnabled();
}

}  // namespace

std::shared_ptr<bool> TakeScreenshotWhileFlashing(OrdwellWindow& window,
                                                  const QString& file) {
  auto saved = std::make_shared<bool>(false);
  auto* poll = new QTimer(&window);
  poll->setInterval(kPollMs);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, file, saved, poll] {
    if (!*saved && FlashingUnderWay(window.progress())) {
      // What the display shows of the window, not a repaint of it.
      QPixmap shot = window.screen()->grabWindow(window.winId());
      // When the screen grab gives nothing, the widget is rendered instead.
      if (shot.isNull()) shot = window.grab();
      *saved = shot.save(file);
      window.dlg().StopUpdate();
    } else if (RunEnded(window)) {
      poll->stop();
      window.exitButton().click();
    }
  });
  // Deferred to the event loop, so Update is pressed only once the window is running.
  QTimer::singleShot(0, &window, [&window, poll] {
    window.updateButton().click();
    poll->start();
  });
  return saved;
}

}  // namespace ordwell
