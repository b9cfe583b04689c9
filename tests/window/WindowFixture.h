#pragma once
// What window tests share: a finished editor image in a scratch folder,
// started as a shown, active main window; screenshots; and hands that answer
// the modal dialogs the window raises, found as the active modal widget and
// clicked the way a person would.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "payload/PayloadWriter.h"
#include "support/TempDir.h"
#include "support/WindowHands.h"
#include "runtime/ui/qt/QtAccess.h"
#include "window/MainWindow.h"

namespace savepane::test {

// A picture of `w` as name.png in $SAVEPANE_SHOTS; nothing when it is unset.
inline void saveShot(QWidget& w, const char* name) {
  const QByteArray dirName = qgetenv("SAVEPANE_SHOTS");
  if (dirName.isEmpty()) return;
  std::filesystem::create_directories(dirName.toStdString());
  w.grab().save(QString::fromUtf8(dirName) + "/" + name + ".png");
}

class WindowTest : public ::testing::Test {
 protected:
  TempDir dir;

  std::unique_ptr<MainWindow> start(const PropertyBagContents& bag) {
    const auto image = dir / "editor";
    writeFile(image, appendPayload(std::vector<std::uint8_t>(256, 0x90), bag.encode()));
    auto w = std::make_unique<MainWindow>();
    w->load(image);
    w->centreOnScreen();
    w->show();
    qt::widget(*w)->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(qt::widget(*w)));
    return w;
  }

  static void shot(Control& w, const char* name) { saveShot(w, name); }

  // Answers the next modal file dialog with `path`, or cancels it when empty.
  static void answerFileDialog(const QString& path) {
    QTimer::singleShot(0, [path] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg) return answerFileDialog(path);  // not up yet
      if (path.isEmpty()) return dlg->reject();
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return dlg->reject();
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    });
  }
};

// Lets events run until `done` holds, for up to five seconds; false when it
// never did. (QTRY_COMPARE reports to QtTest, not to GoogleTest: a test that
// used it would pass on a wait that timed out.)
template <class Condition>
bool eventually(Condition done) {
  return QTest::qWaitFor(done, 5000);
}

// Clicks the queued buttons, one per message box, in the boxes that come up
// while it lives; a box beyond the queue is cancelled and counted.
class MessageBoxHand {
 public:
  explicit MessageBoxHand(std::deque<QMessageBox::StandardButton> answers = {}) : answers_(std::move(answers)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts_.push_back(box->text());
      QMessageBox::StandardButton which = QMessageBox::Cancel;
      if (answers_.empty()) ++unexpected_;
      else which = answers_.front(), answers_.pop_front();
      if (QAbstractButton* b = box->button(which)) QTest::mouseClick(b, Qt::LeftButton);
      else box->reject();
    });
    timer_.start();
  }
  void answer(QMessageBox::StandardButton which) { answers_.push_back(which); }
  int seen() const { return static_cast<int>(texts_.size()); }
  const std::vector<QString>& texts() const { return texts_; }
  int unexpected() const { return unexpected_; }

 private:
  QTimer timer_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::vector<QString> texts_;
  int unexpected_ = 0;
};

// Answers the file dialogs that come up while it lives, one queued path per
// dialog (an empty one cancels); a dialog beyond the queue is cancelled and
// counted. Unlike answerFileDialog it stops looking once it is gone, so a
// dialog that never comes leaves nothing behind to answer a later one. It
// keeps the title of each dialog's owner as the dialog found it (empty for
// a dialog without one).
class FileDialogHand {
 public:
  explicit FileDialogHand(std::deque<QString> answers = {}) : answers_(std::move(answers)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg || !dlg->isVisible()) return;
      ++seen_;
      ownerTitles_.push_back(dlg->parentWidget() ? dlg->parentWidget()->window()->windowTitle().toStdString() : "");
      QString path;
      if (answers_.empty()) ++unexpected_;
      else path = answers_.front(), answers_.pop_front();
      auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (path.isEmpty() || !name) return dlg->reject();
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    });
    timer_.start();
  }
  int seen() const { return seen_; }
  int unexpected() const { return unexpected_; }
  // In UTF-8, so that a failure shows them as text.
  const std::vector<std::string>& ownerTitles() const { return ownerTitles_; }

 private:
  QTimer timer_;
  std::deque<QString> answers_;
  std::vector<std::string> ownerTitles_;
  int seen_ = 0;
  int unexpected_ = 0;
};

}  // namespace savepane::test
