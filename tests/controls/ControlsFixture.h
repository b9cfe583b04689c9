#pragma once
// Shared helpers of the control tests: the pixel helpers and a modal-box
// watcher.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "support/Pixels.h"

namespace savepane::test {

// Accepts every modal message box that opens while it lives and keeps the
// title and text of each.
class MessageBoxWatcher {
 public:
  struct Seen {
    std::string title;
    std::string text;
  };
  MessageBoxWatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        box->button(QMessageBox::Ok)->click();
      }
    });
    timer_.start();
  }
  const std::vector<Seen>& seen() const { return seen_; }
  void clear() { seen_.clear(); }

 private:
  QTimer timer_;
  std::vector<Seen> seen_;
};

}  // namespace savepane::test
