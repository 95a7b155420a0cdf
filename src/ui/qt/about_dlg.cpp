/*
 * Builds the About box by hand from positions in dialog units, converted through the base units of
 * the dialog font so the layout follows that font's metrics. The constructor places the controls,
 * then fills the version label from the executable's version block. Any failure there leaves the
 * label empty.
 */
#include "ui/qt/about_dlg.h"

#include <string_view>

#include <QLabel>
#include <QPushButton>

#include "app/version_block.h"
#include "ui/qt/dialog_units.h"

namespace ordwell {

CAboutDlg::CAboutDlg(const QIcon& appIcon, Resources& resources,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("About Ordwell"));
  setFont(DialogTemplateFont());
  const DialogBaseUnits units = BaseUnitsOf(font());
  const auto label = [&](const QString& text, int x, int y, int width,
                         int height) {
    auto* widget = new QLabel(text, this);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    widget->setGeometry(MapDialogRect(units, x, y, width, height));
    return widget;
  };
  // The client size is 305 by 77 dialog units, with its size taken from both converted corners,
  // like every control below.
  setFixedSize(MapDialogRect(units, 0, 0, 305, 77).size());

  // An icon control takes the icon's own size, whatever the template says.
  QLabel* icon = label({}, 14, 14, 20, 20);
  // The icon is asked for at 32x32, and the label is resized to that many pixels, overriding its
  // 20x20 dialog-unit rectangle.
  icon->setPixmap(appIcon.pixmap(32, 32));
  icon->resize(32, 32);
  label(QStringLiteral("Ordwell Version:"), 42, 14, 83, 8);
  label(QStringLiteral("By the Ordwell developers"), 42, 26, 86, 8);
  // Left empty here; OnInitDialog writes the product version into it.
  version_ = label({}, 139, 14, 72, 8);
  label(QStringLiteral("Copyright (C) the Ordwell developers.\n"
                       "This program comes with absolutely no warranty."),
        31, 43, 211, 18);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, it takes Enter.
  ok->setDefault(true);
  ok->setGeometry(MapDialogRect(units, 248, 56, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // Must run after version_ exists, since it writes into that label.
  OnInitDialog(resources);
}

bool CAboutDlg::OnInitDialog(Resources& resources) {
  const auto block = VersionBlock::Load(resources);
  // Each failure returns true early with the label left empty, and only the first translation is
  // ever read.
  if (!block) return true;
  const std::vector<Translation> translations = block->Translations();
  if (translations.empty()) return true;
  if (const auto value = block->QueryString(translations.front(), "ProductVersion"))
    version_->setText(QString::fromStdString(*value));
  return true;
}

}  // namespace ordwell
