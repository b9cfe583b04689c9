#pragma once
// Ends the event loop once `window` has been painted for the first time:
// the paint of a top-level widget runs inside the update request that also
// paints its children and flushes the backing store, so a quit queued from
// the paint runs after the whole first frame is out.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class QuitAfterFirstPaint : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget& window) : window_(window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !queued_) {
      queued_ = true;
      QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    return false;
  }

 private:
  QWidget& window_;
  bool queued_ = false;
};
