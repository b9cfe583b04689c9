// What the user sees of a save: the marks on fields while typing, each
// message as a real message box on the main window (answered by clicking
// one of its buttons), and the sign a finished save leaves.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QtTest/QTest>

#include <filesystem>
#include <memory>

#include "app/QtTranslations.h"
#include "dialogs/CommonDialog.h"
#include "runtime/core/Convert.h"
#include "runtime/core/Messages.h"
#include "runtime/ui/NoticeStrip.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/EditorHarness.h"
#include "tests/editor/PlainWindow.h"
#include "window/SaveWindowBag.h"
#include "window/WindowFixture.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::patterned;
using test::bag;

// Waits for the next message box and clicks the button captioned `button`
// ("OK" for the standard one), keeping its text and a picture of it.
class BoxAnswer {
 public:
  // A message box runs its own event loop and holds up the call that opened it, so the answer must
  // exist before that call. The timer looks every 10 ms from inside that loop. The lambda uses
  // this object's members, and its connection ends together with the timer the object owns.
  explicit BoxAnswer(QString button, const char* shotName = nullptr) : button_(std::move(button)), shot_(shotName) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // One object answers one box. A test that expects a second box needs a second BoxAnswer.
      if (!box || done_) return;
      done_ = true;
      text_ = box->text();
      parentIsWindow_ = box->parentWidget() && box->parentWidget()->isWindow();
      // Captions carry an ampersand for the keyboard shortcut; it is removed here and in the
      // comparison below, so tests can give the plain words.
      for (QAbstractButton* b : box->buttons()) captions_ << b->text().remove('&');
      if (shot_) test::saveShot(*box, shot_);
      for (QAbstractButton* b : box->buttons()) {
        if (b->text().remove('&') == button_) return b->click();
      }
      // Closing the box ends its event loop; left open, it would keep the call under test from
      // returning.
      box->reject();  // no such button: the test fails on the answer it expected
    });
    timer_.start();
  }
  bool seen() const { return done_; }
  const QString& text() const { return text_; }
  const QStringList& captions() const { return captions_; }
  bool parentIsWindow() const { return parentIsWindow_; }

 private:
  QTimer timer_;
  QString button_;
  const char* shot_;
  bool done_ = false;
  bool parentIsWindow_ = false;
  QString text_;
  QStringList captions_;
};

class SaveMessagesTest : public test::WindowTest {
 protected:
  // The base class is constructed before these initialisers run, so `dir` is ready to be used in
  // them.
  fs::path save = dir / "game.sav";
  fs::path backup = dir / "game.sav.bak";
  // 64 bytes are enough for the one-byte field at 0x20 and for Gold at 0x10 as well as at 0x30,
  // where its last byte is 0x33.
  Bytes original = patterned(64);

  // Hides the base's start to supply the default bag. The qualified call is needed, as an
  // unqualified one would call this function again.
  std::unique_ptr<MainWindow> start(const PropertyBagContents& b = bag()) { return WindowTest::start(b); }

  // Opens `path` through the real open dialog.
  static void openThroughDialog(MainWindow& w, const fs::path& path) {
    answerFileDialog(QString::fromStdString(path.string()));
    w.buttonClick(1);
  }

  // Sends real key events, so the field reacts as it does to a user. The old text is selected and
  // deleted first; otherwise the new digits would be added to it.
  static void typeInto(MainWindow& w, int n, const QString& text) {
    qt::widgetAs<QLineEdit>(*w.field(n))->selectAll();
    QTest::keyClick(qt::widget(*w.field(n)), Qt::Key_Delete);
    QTest::keyClicks(qt::widget(*w.field(n)), text);
  }
};

TEST_F(SaveMessagesTest, AnUnstorableValueIsMarkedAndNamedInTheQuestion) {
  test::writeFile(save, original);
  auto w = start();
  openThroughDialog(*w, save);
  ASSERT_EQ(w->fieldText(2), integerToText(original[0x20]));

  typeInto(*w, 2, "300");
  EXPECT_TRUE(w->field(2)->mark().has_value());
  EXPECT_TRUE(qt::widget(*w->field(2))->toolTip().contains("a whole number from 0 to 255"))
      << qt::widget(*w->field(2))->toolTip().toStdString();
  EXPECT_FALSE(w->field(1)->mark().has_value());
  const QImage shot = qt::widget(*w)->grab().toImage();
  // Six pixels in from the right and half way down, which is inside the edge, so the colour found
  // there is the tint and not the border.
  const QPoint inside =
      qt::qRect(w->field(2)->geometry()).topLeft() + QPoint(w->field(2)->width() - 6, w->field(2)->height() / 2);
  EXPECT_EQ(shot.pixelColor(inside), qt::qColorFromRgb(w->field(2)->mark().value().tint));
  EXPECT_EQ(shot.pixelColor(qt::qRect(w->field(2)->geometry()).topLeft()), QColor(0xD0, 0x18, 0x18));  // the edge
  test::saveShot(*w, "save-marked-field");

  typeInto(*w, 1, "1000");
  BoxAnswer answer("Save the others", "save-unstorable-question");
  w->buttonClick(2);
  ASSERT_TRUE(answer.seen());
  EXPECT_TRUE(answer.parentIsWindow());
  EXPECT_EQ(answer.captions(), (QStringList{"Save the others", "Cancel"}));
  // The literal is split before 300 because a hex escape takes in every hex digit that follows,
  // and the digits would otherwise become part of \x9C. The offset is shown in hexadecimal: 20
  // means byte 32.
  EXPECT_TRUE(answer.text().contains(QString::fromUtf8("\xE2\x80\x9CLevel\xE2\x80\x9D (offset 20): \xE2\x80\x9C" "300\xE2\x80\x9D is outside the range")))
      << answer.text().toStdString();
  Bytes expected = original;
  // 1000 is 0x3E8, stored lowest byte first in four bytes. Offset 0x20 keeps its old value, since
  // 300 was left out.
  expected[0x10] = 0xE8, expected[0x11] = 0x03, expected[0x12] = 0, expected[0x13] = 0;
  EXPECT_TRUE(test::readFile(save) == expected);
  // The backup holds the file as it was before this save.
  EXPECT_TRUE(test::readFile(backup) == original);

  // The sign of the save, not modal, and gone after a while.
  ASSERT_TRUE(w->savedSignLabel());
  EXPECT_TRUE(w->savedSignLabel()->isVisible());
  EXPECT_TRUE(
      qt::widgetAs<QLabel>(*w->savedSignLabel())->text().contains("Saved 1 value to game.sav (1 left unchanged)"))
      << qt::widgetAs<QLabel>(*w->savedSignLabel())->text().toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  test::saveShot(*w, "save-saved-sign");

  // Typed valid again: the mark goes.
  typeInto(*w, 2, "30");
  EXPECT_FALSE(w->field(2)->mark().has_value());
  EXPECT_TRUE(qt::widget(*w->field(2))->toolTip().isEmpty());
}

// Chinese as the program sets it up for a Chinese locale: Qt's own texts
// and the program's messages; English again afterwards.
class InChinese {
 public:
  // The result is null if Qt's translations could not be loaded. The program's own messages are
  // switched in any case, so a test has to ask qtTranslated() before it relies on Qt's button
  // texts.
  InChinese() : qt_(installQtTranslations(*qApp, QLocale(QStringLiteral("zh_CN")))) {
    setMessageLanguage(Language::Chinese);
  }
  // Runs on a failed ASSERT too, since that returns from the test, so later tests get English
  // again. The translator is taken out of the application before it is deleted.
  ~InChinese() {
    setMessageLanguage(Language::English);
    if (qt_) QCoreApplication::removeTranslator(qt_);
    delete qt_;
  }
  bool qtTranslated() const { return qt_ != nullptr; }

 private:
  QTranslator* qt_;
};

TEST_F(SaveMessagesTest, UnderAChineseLocaleTheQuestionsAndTheirButtonsAreChinese) {
  // Declared first, so the language is set before the window is built and put back only after the
  // window is gone.
  const InChinese chinese;
  ASSERT_TRUE(chinese.qtTranslated()) << "Qt's translations (qt6-translations-l10n) are not installed";
  test::writeFile(save, original);
  auto w = start();
  openThroughDialog(*w, save);

  typeInto(*w, 2, "300");
  EXPECT_EQ(qt::widget(*w->field(2))->toolTip(),
            QString::fromUtf8("此字段可存放：介于 0 到 255 之间的整数；此文本无法保存。"));
  typeInto(*w, 1, "1000");
  BoxAnswer unstorable(QString::fromUtf8("保存其他值"), "save-unstorable-question-chinese");
  w->buttonClick(2);
  ASSERT_TRUE(unstorable.seen());
  EXPECT_EQ(unstorable.captions(), (QStringList{QString::fromUtf8("保存其他值"), QString::fromUtf8("取消")}));
  EXPECT_EQ(unstorable.text(), QString::fromUtf8("有 1 个值无法保存到 ") + QString::fromStdString(save.string()) +
                                   QString::fromUtf8("：\n\n\u2022 “Level”（偏移 20）：“300”超出范围，应为介于 0 到 255 "
                                                     "之间的整数。\n\n要保存其他值、让文件中的这些值保持不变，还是取消保存？"));
  ASSERT_TRUE(w->savedSignLabel());
  EXPECT_EQ(qt::widgetAs<QLabel>(*w->savedSignLabel())->text(),
            QString::fromUtf8("已将 1 个值保存到 game.sav（1 个保持不变）；备份位于 game.sav.bak。"));

  // The question about unsaved edits: its own text, Qt's standard buttons.
  typeInto(*w, 2, "7");
  BoxAnswer edits(QString::fromUtf8("取消"), "edits-question-chinese");
  // Cancel on the question means that the window refuses to close, so close() returns false and
  // the window is still visible at the end.
  EXPECT_FALSE(w->close());
  ASSERT_TRUE(edits.seen());
  EXPECT_EQ(edits.text(), QString::fromUtf8("是否保存对 game.sav 的更改？"));
  EXPECT_TRUE(edits.captions().contains(QString::fromUtf8("保存"))) << edits.captions().join('|').toStdString();
  EXPECT_TRUE(edits.captions().contains(QString::fromUtf8("取消"))) << edits.captions().join('|').toStdString();
  EXPECT_FALSE(edits.captions().contains(QStringLiteral("Save"))) << edits.captions().join('|').toStdString();
  EXPECT_TRUE(w->isVisible());
}

// An open dialog that cannot come up says so, in either language, and
// leaves the window as it was.
TEST_F(SaveMessagesTest, AnOpenDialogThatCannotBeShownIsTold) {
  test::writeFile(save, original);
  auto w = start();
  openThroughDialog(*w, save);
  const QString gold = qt::widgetAs<QLineEdit>(*w->field(1))->text();
  w->dialogs()->setMaxFileSize(-1);  // no file name buffer can be made
  {
    BoxAnswer told("OK", "open-dialog-failure");
    w->buttonClick(1);
    ASSERT_TRUE(told.seen());
    EXPECT_EQ(told.text(), "The open dialog cannot be shown: its file name buffer cannot have a negative size. "
                           "No file was opened.");
    EXPECT_TRUE(told.parentIsWindow());
  }
  {
    const InChinese chinese;
    BoxAnswer told(chinese.qtTranslated() ? QString::fromUtf8("确定") : QStringLiteral("OK"));
    w->buttonClick(1);
    ASSERT_TRUE(told.seen());
    EXPECT_EQ(told.text(), QString::fromUtf8("无法显示打开对话框：其文件名缓冲区的大小不能为负数。未打开任何文件。"));
  }
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(qt::widgetAs<QLineEdit>(*w->field(1))->text(), gold);
}

TEST_F(SaveMessagesTest, AWriteThatFailsTellsThatNothingWasSaved) {
  test::writeFile(save, original);
  auto w = start(bag("30"));  // Gold at 0x30, beyond the limit below
  openThroughDialog(*w, save);
  w->buttonClick(2);  // the first save makes the backup
  ASSERT_TRUE(w->savedSignLabel() && w->savedSignLabel()->isVisible());
  typeInto(*w, 1, "1000");
  typeInto(*w, 2, "7");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 0x28;
  BoxAnswer answer("OK", "save-failed");
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
  // Only while the save runs: nothing else of the test writes files then.
  QTimer::singleShot(0, [&] { ::setrlimit(RLIMIT_FSIZE, &saved); });
  w->buttonClick(2);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(answer.seen());
  // All or nothing: the save's journal does not fit below the limit either,
  // so no value goes in.
  const QString file = QString::fromStdString(save.string());
  EXPECT_TRUE(answer.text().contains("Nothing was saved to " + file + ": the save's journal " + file +
                                     ".journal could not be written"))
      << answer.text().toStdString();
  EXPECT_TRUE(test::readFile(save) == original);
}

}  // namespace
}  // namespace savepane
