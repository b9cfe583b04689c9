#pragma once
// Shared helpers of the control tests: pixel reading in 0x00BBGGRR, the
// system colours the looks use, and a modal-box watcher.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "runtime/ui/SystemColors.h"

namespace savepane::test {

inline ColorRef rgbAt(const QImage& image, int x, int y) {
  return rgbFromQColor(QColor(image.pixel(x, y)));
}
inline int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

inline ColorRef sys(OleColor c) {
  ColorRef rgb = 0;
  OleTranslateColor(c, 0, &rgb);
  return rgb;
}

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
