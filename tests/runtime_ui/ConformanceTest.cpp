// The interface's cases that both backends' suites run (tests/support/*Cases.h),
// here on the Qt backend; the Win32 suite runs the same over the system's calls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/qt/QtAccess.h"

namespace savepane {
namespace {

// Answers the next message box whose title holds `title` from a timer of
// the box's own event loop: clicks the button captioned `click`, or presses
// Escape.
class BoxHand {
 public:
  BoxHand(std::u16string title, std::u16string click)
      : title_(QString::fromStdU16String(title)), click_(QString::fromStdU16String(click)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(10);
  }
  bool found() const { return found_; }
  std::u16string text() const { return text_; }
  std::vector<std::u16string> captions() const { return captions_; }

 private:
  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->windowTitle().contains(title_)) return;
    timer_.stop();
    found_ = true;
    text_ = (box->text() + u'\n' + box->informativeText()).toStdU16String();
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      captions_.push_back(b->text().toStdU16String());
      if (!click_.isEmpty() && b->text() == click_) chosen = b;
    }
    if (click_.isEmpty())
      QTest::keyClick(box, Qt::Key_Escape);
    else if (chosen)
      chosen->click();
    else
      box->reject();
  }

  QString title_, click_;
  QTimer timer_;
  bool found_ = false;
  std::u16string text_;
  std::vector<std::u16string> captions_;
};

}  // namespace
}  // namespace savepane

#include "support/DialogRecordCases.h"
#include "support/FormCases.h"
#include "support/MessageBoxCases.h"
#include "support/StandardControlCases.h"
#include "support/StyleWordCases.h"
#include "support/SurfaceCases.h"
#include "support/TimerCases.h"
