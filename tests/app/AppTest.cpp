// Start-up set-up as the program does it: Qt's own texts in the user's
// language, and a window placed where it can be reached. Runs at scale
// factor 2, where the offscreen screen (800 x 800 pixels) is 400 x 400, smaller
// than the demo window, and in the C locale, so that Qt starts in English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>

#include "app/AppSetup.h"
#include "app/QtTranslations.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/qt/QtAccess.h"

namespace savepane {
namespace {

// Each call builds a new box, so the text shows the translators installed at that moment; a box
// made earlier would not serve for comparing before and after.
QString buttonText(QDialogButtonBox::StandardButton which) {
  QDialogButtonBox box(which);
  return box.button(which)->text();
}

TEST(QtTranslations, AChineseLocaleGivesChineseStandardButtons) {
  ASSERT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
  EXPECT_EQ(installQtTranslations(*qApp, QLocale(QStringLiteral("en_US"))), nullptr);

  QTranslator* zh = installQtTranslations(*qApp, QLocale(QStringLiteral("zh_CN")));
  // The rest of the test needs the translator, so a missing translation package stops it here
  // instead of failing on each text.
  ASSERT_NE(zh, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
  EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("\u53D6\u6D88"));  // 取消
  EXPECT_EQ(buttonText(QDialogButtonBox::Open), QStringLiteral("\u6253\u5F00"));    // 打开

  QMessageBox box(QMessageBox::Question, QStringLiteral("\u6280\u80FD\u4FEE\u6539"), QStringLiteral("?"),
                  QMessageBox::Save | QMessageBox::Cancel);
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.button(QMessageBox::Save)->text(), QStringLiteral("\u4FDD\u5B58"));  // 保存
  if (const QByteArray dir = qgetenv("SAVEPANE_SHOTS"); !dir.isEmpty()) {
    QDir().mkpath(QString::fromUtf8(dir));
    box.grab().save(QString::fromUtf8(dir) + "/chinese-message-box.png");
  }
  box.hide();

  // The translator belongs to the test once it is returned. Taking it out and deleting it puts the
  // application back into English for the tests that follow, which the last check confirms.
  QCoreApplication::removeTranslator(zh);
  delete zh;
  EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

TEST(WindowPlacement, AWindowLargerThanTheScreenStartsAtItsTopLeftAndKeepsItsSize) {
  const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
  // The expected points below are worked out for a 400 x 400 screen, so any other size ends the
  // test at once.
  ASSERT_EQ(avail.size(), QSize(400, 400)) << "expected the offscreen screen at scale factor 2";
  struct Case {
    const char* what;
    double widthTwips, heightTwips;  // 15 twips to a pixel
    QPoint expected;
  };
  // A side longer than the screen starts at the screen's edge, a shorter one is centred. 10140 x
  // 9510 twips are 676 x 634 pixels, over 400 both ways. 9000 x 3000 are 600 x 200, so only y is
  // centred, at (400 - 200) / 2 = 100. 3000 x 1500 are 200 x 100, which gives offsets 100 and 150.
  const Case cases[] = {
      {"larger both ways (the demo window)", 10140, 9510, avail.topLeft()},
      {"wider only", 9000, 3000, QPoint(avail.left(), avail.top() + (400 - 200) / 2)},
      {"taller only", 3000, 6000, QPoint(avail.left() + (400 - 200) / 2, avail.top())},
      {"smaller: centred", 3000, 1500, QPoint(avail.left() + 100, avail.top() + 150)},
  };
  for (const Case& c : cases) {
    Form form;
    form.setOuterWidthTwips(c.widthTwips);
    form.setOuterHeightTwips(c.heightTwips);
    const QSize designed(twipsToPixels(c.widthTwips), twipsToPixels(c.heightTwips));
    form.centreOnScreen();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(qt::widget(form)->frameGeometry().topLeft(), c.expected) << c.what;
    EXPECT_EQ(qt::widget(form)->frameGeometry().size(), designed) << c.what;
  }
}

}  // namespace
}  // namespace savepane

// Qt reads these variables while QApplication is constructed, so they have to be set before it.
int main(int argc, char** argv) {
  qunsetenv("QT_QPA_PLATFORMTHEME");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCALE_FACTOR", "2");
  qputenv("LC_ALL", "C.UTF-8");
  QApplication app(argc, argv);
  savepane::setUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
