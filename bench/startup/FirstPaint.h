#pragma once
// Ends the event loop once `window` has been painted for the first time:
// the paint of a top-level widget runs inside the update request that also
// paints its children and flushes the backing store, so a quit queued from
// the paint runs after the whole first frame is out.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

// Called once the first frame is out, just before the loop is told to end:
// a profiler can cut its count here (callgrind --dump-before=firstFrameOut),
// so that what is counted is the start-up and not the tear-down after it.
extern "C" [[gnu::noinline]] inline void firstFrameOut() { asm volatile(""); }

// Given a file, the window's offscreen grab is saved there before the end,
// after the count is cut, so that the screenshot test sees the first frame.
class QuitAfterFirstPaint : public QObject {
 public:
  explicit QuitAfterFirstPaint(QWidget& window, QString grabFile = {}) : window_(window), grabFile_(grabFile) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !queued_) {
      queued_ = true;
      QTimer::singleShot(0, qApp, [this] {
        firstFrameOut();
        if (!grabFile_.isEmpty() && !window_.grab().save(grabFile_)) QApplication::exit(1);
        else QApplication::quit();
      });
    }
    return false;
  }

 private:
  QWidget& window_;
  QString grabFile_;
  bool queued_ = false;
};
