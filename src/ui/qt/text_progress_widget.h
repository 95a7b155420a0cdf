#pragma once
// Control 1003 on screen: a widget that hosts the toolkit-free
// CTextProgressCtrl, carries out its messages and paints what its layout
// says, off-screen and without erasing the background first.
#include <cstdint>
#include <map>

#include <QString>
#include <QWidget>

#include "app/progress_control.h"

namespace ordwell {

class TextProgressWidget : public QWidget, private ProgressControlHost {
 public:
  // style: PBS_VERTICAL for a bar that fills upwards.
  explicit TextProgressWidget(QWidget* parent = nullptr, uint32_t style = 0);

  // One message of the control's table (PBM_*, TPC_*).
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The stage text drawn across the bar.
  void SetWindowText(const QString& text);
  QString WindowText() const { return windowText_; }
  const CTextProgressCtrl& control() const { return control_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Redraw() override;
  void StartTimer(int id, uint32_t intervalMs) override;
  void StopTimer(int id) override;
  Colour SystemColour(int index) override;

  CTextProgressCtrl control_;
  QString windowText_;
  std::map<int, int> qtTimerOf_;  // control's timer id -> Qt's timer id
};

}  // namespace ordwell
