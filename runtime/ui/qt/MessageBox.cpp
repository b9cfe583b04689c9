/*
 * Shows a message box described by neutral content, in one of two ways. Both fill a Qt box through
 * setUp and differ in waiting: runMessageBox blocks and reports the chosen button's position in
 * the content's list, while openMessageBox returns at once and reports nothing.
 */
#include "runtime/ui/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "runtime/ui/Form.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Critical: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// None stands for a button with its own caption; setUp tests for it first and does not ask for it
// here.
QMessageBox::StandardButton standardOf(StandardButton b) {
  switch (b) {
    case StandardButton::Ok: return QMessageBox::Ok;
    case StandardButton::Cancel: return QMessageBox::Cancel;
    case StandardButton::Save: return QMessageBox::Save;
    case StandardButton::Discard: return QMessageBox::Discard;
    case StandardButton::None: break;
  }
  return QMessageBox::NoButton;
}

// Fills the box; returns its buttons in the order the content lists them.
std::vector<QAbstractButton*> setUp(QMessageBox& box, const MessageBoxContent& content) {
  box.setIcon(iconOf(content.kind));
  box.setWindowTitle(qt::qs(content.title));
  box.setText(qt::qs(content.text));
  if (!content.informativeText.empty()) box.setInformativeText(qt::qs(content.informativeText));
  std::vector<QAbstractButton*> buttons;
  for (const MessageButton& b : content.buttons) {
    // Qt names its standard buttons in the application's language.
    if (b.role != StandardButton::None) buttons.push_back(box.addButton(standardOf(b.role)));
    else buttons.push_back(box.addButton(qt::qs(b.caption), QMessageBox::AcceptRole));
  }
  // An index outside the list, such as -1, gives null, so the content can leave the default or
  // escape button unset and Qt then decides.
  const auto at = [&](int i) -> QAbstractButton* {
    return i >= 0 && static_cast<std::size_t>(i) < buttons.size() ? buttons[static_cast<std::size_t>(i)] : nullptr;
  };
  // Qt accepts only a push button as the default, hence the cast.
  if (auto* d = qobject_cast<QPushButton*>(at(content.defaultButton))) box.setDefaultButton(d);
  if (QAbstractButton* e = at(content.escapeButton)) box.setEscapeButton(e);
  return buttons;
}

QWidget* ownerWidget(Form* owner) { return owner ? owner->peer()->widget : nullptr; }

}  // namespace

// exec runs a nested event loop until the box closes. Leaving by Escape counts as the escape
// button, if the box has one, so its index comes back; -1 means no listed button was clicked.
int runMessageBox(Form* owner, const MessageBoxContent& content) {
  QMessageBox box(ownerWidget(owner));
  const std::vector<QAbstractButton*> buttons = setUp(box, content);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
  return -1;
}

void openMessageBox(Form* owner, const MessageBoxContent& content) {
  // Window-modal and not waited for; it deletes itself once closed.
  auto* box = new QMessageBox(ownerWidget(owner));
  // The button list is dropped, so an answer cannot be told from here; the content is read now and
  // not needed later.
  setUp(*box, content);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

}  // namespace savepane
