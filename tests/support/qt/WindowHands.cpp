// The window tests' hands on Qt: the active modal file dialog found and
// answered through its name box and Return, clicks through QtTest,
// screenshots as the Qt window tests take them.
#include "support/WindowHands.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include "runtime/ui/qt/QtAccess.h"
#include "window/WindowFixture.h"

namespace savepane::test {

struct FileDialogAnswers::State {
  QTimer timer;
  std::deque<std::filesystem::path> answers;
  int seen = 0;
  int unexpected = 0;
};

FileDialogAnswers::FileDialogAnswers(std::deque<std::filesystem::path> answers) : state_(std::make_unique<State>()) {
  state_->answers = std::move(answers);
  State* s = state_.get();
  s->timer.setInterval(10);
  QObject::connect(&s->timer, &QTimer::timeout, [s] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) return;
    ++s->seen;
    std::filesystem::path path;
    if (s->answers.empty()) ++s->unexpected;
    else path = s->answers.front(), s->answers.pop_front();
    auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (path.empty() || !name) return dlg->reject();
    name->setText(QString::fromStdU16String(path.u16string()));
    QTest::keyClick(name, Qt::Key_Return);
  });
  s->timer.start();
}

FileDialogAnswers::~FileDialogAnswers() = default;
int FileDialogAnswers::seen() const { return state_->seen; }
int FileDialogAnswers::unexpected() const { return state_->unexpected; }

void clickAtCentre(Control& control) { QTest::mouseClick(qt::widget(control), Qt::LeftButton); }

void saveShot(Control& control, const char* name) { saveShot(*qt::widget(control), name); }

}  // namespace savepane::test
