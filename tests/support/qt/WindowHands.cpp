// The window tests' hands on Qt: the active modal file dialog or message
// box found and answered through its name box and Return or its button,
// typing through QtTest's keys, clicks through QtTest,
// screenshots as the Qt window tests take them.
#include "support/WindowHands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "runtime/ui/qt/QtAccess.h"
#include "window/WindowFixture.h"

namespace savepane::test {

// Answers modal dialogs and sends keys and clicks to widgets, on the thread that runs the test.
// Three classes each keep a state with a 10 ms timer. A modal dialog blocks the code that opened
// it but still runs the event loop, so the ticks arrive, look at the active modal widget and
// answer it. The object must therefore exist before the call that opens its dialog, and what it
// recorded is read once that call is over. The free functions turn the tests' keys and controls
// into QtTest calls on the widget behind a control.
struct FileDialogAnswers::State {
  QTimer timer;
  std::deque<std::filesystem::path> answers;
  int seen = 0;
  int unexpected = 0;
};

FileDialogAnswers::FileDialogAnswers(std::deque<std::filesystem::path> answers) : state_(std::make_unique<State>()) {
  state_->answers = std::move(answers);
  // The slot keeps this raw pointer. The state lives on the heap and owns the timer, so the
  // connection ends together with what the pointer refers to.
  State* s = state_.get();
  s->timer.setInterval(10);
  QObject::connect(&s->timer, &QTimer::timeout, [s] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // A dialog that is not on screen must not use up an answer.
    if (!dlg || !dlg->isVisible()) return;
    ++s->seen;
    std::filesystem::path path;
    // With one path queued and two dialogs, the second finds the queue empty: seen is 2,
    // unexpected is 1, and the path stays empty, which cancels the dialog below.
    if (s->answers.empty()) ++s->unexpected;
    else path = s->answers.front(), s->answers.pop_front();
    auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // An empty path in the queue also cancels, without counting as unexpected. A dialog with no
    // such name box is rejected too, or it would stay open and block its caller.
    if (path.empty() || !name) return dlg->reject();
    name->setText(QString::fromStdU16String(path.u16string()));
    QTest::keyClick(name, Qt::Key_Return);
  });
  s->timer.start();
}

// Defined here because the unique_ptr needs the complete State. The timer goes with it, so later
// dialogs get no answer.
FileDialogAnswers::~FileDialogAnswers() = default;
int FileDialogAnswers::seen() const { return state_->seen; }
int FileDialogAnswers::unexpected() const { return state_->unexpected; }

namespace {

QMessageBox::StandardButton qtButton(StandardButton b) {
  switch (b) {
    case StandardButton::None: return QMessageBox::NoButton;
    case StandardButton::Ok: return QMessageBox::Ok;
    case StandardButton::Cancel: return QMessageBox::Cancel;
    case StandardButton::Save: return QMessageBox::Save;
    case StandardButton::Discard: return QMessageBox::Discard;
  }
  return QMessageBox::NoButton;
}

std::u16string shownText(const QMessageBox& box) {
  std::u16string text = box.text().toStdU16String();
  // Joined as the Win32 box shows them, in one text.
  if (!box.informativeText().isEmpty()) text += u"\n\n" + box.informativeText().toStdU16String();
  return text;
}

}  // namespace

struct MessageBoxAnswer::State {
  QTimer timer;
  QString button;
  // Null means no screenshot. Only the pointer is kept, so the name must live until the box is
  // answered.
  const char* shot = nullptr;
  bool done = false;
  std::u16string text;
  std::vector<std::u16string> captions;
};

MessageBoxAnswer::MessageBoxAnswer(std::u16string button, const char* shotName) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->button = QString::fromStdU16String(button);
  s->shot = shotName;
  s->timer.setInterval(10);
  QObject::connect(&s->timer, &QTimer::timeout, [s] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // One object answers one box; after that its ticks do nothing.
    if (!box || s->done) return;
    s->done = true;
    s->text = shownText(*box);
    // text() returns a copy, so dropping the access marks leaves the button as it is: "&Save" is
    // recorded as "Save".
    for (QAbstractButton* b : box->buttons()) s->captions.push_back(b->text().remove('&').toStdU16String());
    if (s->shot) saveShot(*box, s->shot);
    for (QAbstractButton* b : box->buttons()) {
      if (b->text().remove('&') == s->button) return b->click();
    }
    // No caption matched, but the box is closed all the same so that its caller goes on. seen() is
    // true then too, and captions() tells what was offered.
    box->reject();
  });
  s->timer.start();
}

MessageBoxAnswer::~MessageBoxAnswer() = default;
bool MessageBoxAnswer::seen() const { return state_->done; }
std::u16string MessageBoxAnswer::text() const { return state_->text; }
std::vector<std::u16string> MessageBoxAnswer::captions() const { return state_->captions; }

struct MessageBoxAnswers::State {
  QTimer timer;
  std::deque<StandardButton> answers;
  std::vector<std::u16string> texts;
  int unexpected = 0;
};

MessageBoxAnswers::MessageBoxAnswers(std::deque<StandardButton> answers) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->answers = std::move(answers);
  s->timer.setInterval(10);
  QObject::connect(&s->timer, &QTimer::timeout, [s] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Recorded before the answer, one text for each box, since seen() is the size of this list.
    s->texts.push_back(shownText(*box));
    QMessageBox::StandardButton which = QMessageBox::Cancel;
    if (s->answers.empty()) ++s->unexpected;
    else which = qtButton(s->answers.front()), s->answers.pop_front();
    // button() gives null when the box lacks that standard button, and the box is then rejected.
    // Such a mismatch does not raise unexpected, which counts only boxes met with an empty queue.
    if (QAbstractButton* b = box->button(which)) QTest::mouseClick(b, Qt::LeftButton);
    else box->reject();
  });
  s->timer.start();
}

MessageBoxAnswers::~MessageBoxAnswers() = default;
int MessageBoxAnswers::seen() const { return static_cast<int>(state_->texts.size()); }
std::vector<std::u16string> MessageBoxAnswers::texts() const { return state_->texts; }
int MessageBoxAnswers::unexpected() const { return state_->unexpected; }

void typeInto(EditBox& box, const std::u16string& text) {
  qt::widgetAs<QLineEdit>(box)->selectAll();
  // Needed for an empty text, which sends no keys and would otherwise leave the old contents.
  QTest::keyClick(qt::widget(box), Qt::Key_Delete);
  QTest::keyClicks(qt::widget(box), QString::fromStdU16String(text));
}

namespace {

Qt::Key qtKey(Key key) {
  switch (key) {
    case Key::Tab: return Qt::Key_Tab;
    case Key::Return: return Qt::Key_Return;
    case Key::Space: return Qt::Key_Space;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::A: return Qt::Key_A;
    case Key::O: return Qt::Key_O;
    case Key::S: return Qt::Key_S;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifiers qtModifiers(Held held) {
  switch (held) {
    case Held::None: return Qt::NoModifier;
    case Held::Ctrl: return Qt::ControlModifier;
    case Held::Shift: return Qt::ShiftModifier;
    case Held::Alt: return Qt::AltModifier;
  }
  return Qt::NoModifier;
}

// Shift+Tab reaches a widget as Backtab, as the platform's keyboard gives it.
void click(QWidget* target, Key key, Held held) {
  // Shift stays in the modifiers below, so the widget gets Backtab with Shift held.
  const Qt::Key k = key == Key::Tab && held == Held::Shift ? Qt::Key_Backtab : qtKey(key);
  QTest::keyClick(target, k, qtModifiers(held));
}

}  // namespace

bool activate(Form& window) {
  qt::widget(window)->activateWindow();
  // Activation arrives through the event loop, so this waits, and gives false when QtTest's
  // timeout passes first.
  return QTest::qWaitForWindowActive(qt::widget(window));
}

void pressKey(Control& target, Key key, Held held) { click(qt::widget(target), key, held); }

// The focus is looked up at the call, so a Tab pressed before decides where this key goes.
void pressKeyInFocus(Key key, Held held) { click(QApplication::focusWidget(), key, held); }

bool hasKeyboardFocus(const Control& control) { return QApplication::focusWidget() == qt::widget(control); }

// Clears nothing first, unlike typeInto: the keys go in at the cursor or over the selection.
void typeKeys(Control& target, const std::u16string& text) {
  QTest::keyClicks(qt::widget(target), QString::fromStdU16String(text));
}

std::u16string selectedText(EditBox& box) { return qt::widgetAs<QLineEdit>(box)->selectedText().toStdU16String(); }

void clickAtCentre(Control& control) { QTest::mouseClick(qt::widget(control), Qt::LeftButton); }

void saveShot(Control& control, const char* name) { saveShot(*qt::widget(control), name); }

}  // namespace savepane::test
