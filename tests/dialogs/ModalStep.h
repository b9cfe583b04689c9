#pragma once
// Drives the dialogs that the code under test shows modally: a step runs on
// the next modal dialog of the expected type, and whatever the step leaves
// open (or any other modal that turns up) is rejected so no test can hang.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include <filesystem>

namespace savepane::test {

class ModalStep {
 public:
  template <class D>
  void next(std::function<void(D*)> step) {
    ran_ = false;
    ticks_ = 0;
    QObject::disconnect(connection_);
    connection_ = QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        if (++ticks_ > 1000) timer_.stop();  // ten seconds without a dialog
        return;
      }
      if (modal == current_) return;  // a step that waits lets this timer tick
      auto* dialog = qobject_cast<D*>(modal);
      if (!ran_ && dialog && !inStep_) {
        ran_ = true;
        inStep_ = true;
        QPointer<QDialog> guard(dialog);
        current_ = dialog;
        step(dialog);
        current_ = nullptr;
        inStep_ = false;
        if (guard && guard->isVisible()) guard->reject();
        return;
      }
      // Not the dialog the test asked for, or one the step opened (a warning).
      ++strays_;
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
    });
    timer_.start(10);
  }

  bool ran() const { return ran_; }
  int strays() const { return strays_; }

 private:
  QTimer timer_;
  QMetaObject::Connection connection_;
  bool ran_ = false;
  bool inStep_ = false;
  QWidget* current_ = nullptr;
  int ticks_ = 0;
  int strays_ = 0;
};

// The file dialog lists its folder in the background, and a listing that
// lands after a name was typed can reset the name box: wait for it first.
inline void settle(QFileDialog* dialog) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!model) return;
  const bool listed = QTest::qWaitFor([&] {
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    return root.isValid() && !model->canFetchMore(root) && model->rowCount(root) > 0;
  }, 2000);
  (void)listed;  // an unlisted folder shows up as the test's own failure
  QTest::qWait(20);
}

// Types into the dialog's name box, as a user would.
inline void typeName(QFileDialog* dialog, const QString& text) {
  if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
    edit->setText(text);
  else
    dialog->selectFile(text);
}

// QFileDialog hides accept(); through QDialog it still validates the choice.
inline void acceptDialog(QDialog* dialog) { dialog->accept(); }

// Saves a picture of a widget when SAVEPANE_SHOT_DIR names a folder.
inline void keepShot(QWidget* widget, const char* name) {
  const char* dir = std::getenv("SAVEPANE_SHOT_DIR");
  if (!dir || !widget) return;
  widget->grab().save(QString::fromStdString((std::filesystem::path(dir) / name).string()));
}

}  // namespace savepane::test
