/*
 * Shows a short text as a strip along the foot of a window and takes it away again after a given
 * time. NoticeStrip creates a label as its peer; showNotice fills, places and raises that label,
 * then starts its single-shot timer, whose timeout hides it. A new notice restarts the countdown,
 * so it gets its full time even when an earlier one is still showing.
 */
#include "runtime/ui/NoticeStrip.h"

#include <QLabel>
#include <QTimer>

#include "runtime/ui/DesignValues.h"
#include "runtime/ui/Form.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

class NoticeWidget : public QLabel, public ControlPeer {
 public:
  NoticeWidget(NoticeStrip* strip, QWidget* parent) : QLabel(parent), ControlPeer(this, strip) {
    setObjectName(QStringLiteral("savedSign"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qt::qColorFromRgb(kNoticeStripColour));
    pal.setColor(QPalette::WindowText, qt::qColorFromRgb(kNoticeTextColour));
    setPalette(pal);
    setContentsMargins(kNoticeMarginX, kNoticeMarginY, kNoticeMarginX, kNoticeMarginY);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, this, &QWidget::hide);
  }
  QTimer timer;
};

namespace {
NoticeWidget& noticeOf(ControlPeer* p) { return *static_cast<NoticeWidget*>(p); }
}  // namespace

NoticeStrip::NoticeStrip(Form* window) : Control(window) {
  peer_ = new NoticeWidget(this, qt::parentWidgetOf(window));
}

NoticeStrip::~NoticeStrip() = default;

void NoticeStrip::showNotice(const std::u16string& text, int milliseconds) {
  NoticeWidget& w = noticeOf(peer_);
  w.setText(qt::qs(text));
  w.setWordWrap(true);
  // A strip along the window's foot, above the controls.
  if (QWidget* window = w.parentWidget()) {
    // The height follows from the text wrapped at full window width, so a longer notice grows
    // upwards: in a window 300 high, a height of 40 puts the top at 260.
    const int h = w.heightForWidth(window->width());
    w.setGeometry(0, window->height() - h, window->width(), h);
  }
  w.raise();
  w.show();
  w.timer.start(milliseconds);
}

std::u16string NoticeStrip::text() const { return qt::u16(noticeOf(peer_).text()); }

}  // namespace savepane
