/*
 * Builds the main dialog: it sets the template font, derives dialog base units from that font and
 * places each control by mapping template rectangles through those units. It then wraps the
 * controls in a QtDialogWindow keyed by control id and creates the COrdwellDlg that drives them.
 * Button clicks go straight to COrdwellDlg, while dialog messages and timers reach it through the
 * handlers set on the window. An application-wide event filter swallows Escape and Enter for this
 * dialog. The close box takes the same Exit path as the Exit button, so COrdwellDlg decides
 * whether the window ends.
 */
#include "ui/qt/ordwell_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/qt/about_dlg.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/qt_dialog_window.h"
#include "ui/qt/text_progress_widget.h"

namespace ordwell {

namespace {

const QColor kWarningColour(255, 65, 40);

}  // namespace

OrdwellWindow::OrdwellWindow(Platform& platform, QIcon appIcon)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      resources_(platform.resources),
      appIcon_(std::move(appIcon)) {
  // The font must be set before BaseUnitsOf reads font(), because each rectangle below is scaled
  // from those units; with another font the same template numbers give other pixel sizes.
  setFont(DialogTemplateFont());
  const DialogBaseUnits units = BaseUnitsOf(font());
  const auto place = [&](QWidget* widget, int x, int y, int width,
                         int height) {
    widget->setGeometry(MapDialogRect(units, x, y, width, height));
  };
  // The fixed size is the template's 375 by 93 units mapped the same way, so the user cannot
  // resize the window.
  setFixedSize(MapDialogRect(units, 0, 0, 375, 93).size());
  setWindowIcon(appIcon_);

  update_ = new QPushButton(QStringLiteral("Update"), this);
  place(update_, 107, 35, 47, 18);
  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  place(stop_, 166, 35, 47, 18);
  exit_ = new QPushButton(QStringLiteral("Exit"), this);
  place(exit_, 225, 35, 47, 18);

  // The bar has a one-pixel window border around the area it paints.
  auto* progressBorder = new QFrame(this);
  progressBorder->setFrameStyle(QFrame::Box | QFrame::Plain);
  progressBorder->setLineWidth(1);
  place(progressBorder, 14, 62, 351, 18);
  progress_ = new TextProgressWidget(progressBorder);
  // The bar takes the frame's rectangle less one pixel on each side, which leaves the one-pixel
  // box line of the frame visible around it.
  progress_->setGeometry(progressBorder->rect().adjusted(1, 1, -1, -1));

  // The diagnostic log is kept in a control that is never shown.
  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  place(log_, 6, 0, 334, 12);
  log_->hide();

  warning_ = new QLabel(
      QStringLiteral("Updating, please don't pull out the keyboard device !"),
      this);
  warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette warningPalette = warning_->palette();
  warningPalette.setColor(QPalette::WindowText, kWarningColour);
  warning_->setPalette(warningPalette);
  place(warning_, 104, 18, 170, 8);

  auto* about = new QAction(QStringLiteral("&About Ordwell..."), this);
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &OrdwellWindow::ShowAbout);
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // Ids map to widgets so that engine calls by id reach them; progress and log are also passed
  // directly because the window handles those two kinds specially.
  window_ = std::make_unique<QtDialogWindow>(
      *this,
      std::map<int, QWidget*>{{kIdUpdate, update_},
                              {kIdStop, stop_},
                              {kIdExit, exit_},
                              {kIdProgress, progress_},
                              {kIdLog, log_},
                              {kIdWarning, warning_}},
      *progress_, *log_, appIcon_);
  // Created after window_ because it takes a reference to it; the handlers set next call into
  // dlg_, so they are installed only once it exists.
  dlg_ = std::make_unique<COrdwellDlg>(platform, *window_);
  window_->SetHandlers(
      {[this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
         dlg_->OnMessage(message, wParam, lParam);
       },
       [this](int id) { dlg_->OnTimer(id); }});

  connect(update_, &QPushButton::clicked, this, [this] { dlg_->StartUpdate(); });
  connect(stop_, &QPushButton::clicked, this, [this] { dlg_->StopUpdate(); });
  connect(exit_, &QPushButton::clicked, this, &OrdwellWindow::OnExitCommand);
  // A filter on the application sees each key press before the focused child control handles it.
  qApp->installEventFilter(this);
}

OrdwellWindow::~OrdwellWindow() {
  qApp->removeEventFilter(this);
  // dlg_ is reset explicitly so it ends, with its wait for the worker, while window_ and the
  // widgets still exist; the filter is removed first so no key event reaches a window being torn
  // down.
  dlg_.reset();
}

bool OrdwellWindow::Initialise() { return dlg_->OnInitDialog(); }

void OrdwellWindow::ShowAbout() {
  CAboutDlg about(appIcon_, resources_, this);
  about.exec();
}

void OrdwellWindow::OnExitCommand() {
  // The dialog ends only when COrdwellDlg agrees to exit; done() is skipped when the window is no
  // longer visible, which is the case once the dialog has already been ended.
  if (dlg_->OnExit() && isVisible()) done(kIdCancel);
}

void OrdwellWindow::closeEvent(QCloseEvent* event) {
  // The close box is the Exit command, which may ask first.
  event->ignore();
  // Because the close was ignored, a refused Exit leaves the window open, and an accepted one
  // closes it through done().
  OnExitCommand();
}

bool OrdwellWindow::eventFilter(QObject* watched, QEvent* event) {
  // Escape and Enter are dropped before any control of the dialog sees them,
  // so they neither close it nor press a button.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // watched may be any object in the application. QWidget::isAncestorOf stops at window
    // boundaries, so only this dialog and its own controls lose these keys, and the About box and
    // message boxes keep them.
    auto* widget = qobject_cast<QWidget*>(watched);
    if ((key == Qt::Key_Escape || key == Qt::Key_Return ||
         key == Qt::Key_Enter) &&
        widget != nullptr && (widget == this || isAncestorOf(widget)))
      return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace ordwell
