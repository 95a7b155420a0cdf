/*
 * Checks that the application icon loads from the embedded payload. It also checks that a missing
 * ICON 134, or one whose bytes are not a picture, gives a null icon.
 */
#include <QTest>

#include "platform/embedded_payload.h"
#include "ui/qt/app_icon.h"

using namespace ordwell;

class AppIconTest : public QObject {
  Q_OBJECT
 private slots:
  void embeddedIconLoads() {
    ResourceTable resources(EmbeddedPayload(), ResourceLanguage::kNeutral);
    const QIcon icon = LoadAppIcon(resources);
    QVERIFY(!icon.isNull());
    // The icon must also render a pixmap at 32 by 32.
    QVERIFY(!icon.pixmap(32, 32).isNull());
  }

  void missingOrDamagedIconGivesNone_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << false;
    QTest::newRow("not a picture") << true;
  }
  void missingOrDamagedIconGivesNone() {
    QFETCH(bool, present);
    ResourceTable resources(EmbeddedPayload(), ResourceLanguage::kNeutral);
    if (present) {
      const uint8_t text[] = {'i', 'c', 'o', 'n'};
      // Four bytes of text replace the icon, so the entry is present but cannot be read as an
      // image.
      resources.Set("ICON", 134, text);
    } else {
      QVERIFY(resources.Remove("icon", 134));
    }
    QVERIFY(LoadAppIcon(resources).isNull());
  }
};

QTEST_MAIN(AppIconTest)
#include "app_icon_test.moc"
