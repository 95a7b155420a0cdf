#pragma once
// The About box: the application icon, the product version read from the
// executable's own version data, the maker and a legal notice.
#include <QDialog>
#include <QIcon>

class QLabel;

namespace ordwell {

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(const QIcon& appIcon, QWidget* parent);

  // Control 1006, which shows the product version.
  QLabel& version() { return *version_; }

 private:
  // Fills control 1006; a version that cannot be read leaves it empty.
  bool OnInitDialog();

  QLabel* version_;
};

}  // namespace ordwell
