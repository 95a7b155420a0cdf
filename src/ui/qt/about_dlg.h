#pragma once
// The About box: the application icon, the product version read from the
// executable's own version data, the maker and a legal notice.
#include <QDialog>
#include <QIcon>

#include "platform/resources.h"

class QLabel;

namespace ordwell {

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(const QIcon& appIcon, Resources& resources, QWidget* parent);

  // Control 1006, which shows the product version.
  QLabel& version() { return *version_; }

 private:
  // Fills control 1006 from the first translation of the version block; a
  // version that cannot be read leaves it empty.
  bool OnInitDialog(Resources& resources);

  QLabel* version_;
};

}  // namespace ordwell
