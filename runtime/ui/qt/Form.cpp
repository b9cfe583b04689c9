// The Qt form: a top-level QWidget that paints the lightweight controls,
// reports label clicks, corrects its size once the frame is known, and
// hands close requests, shortcuts and dropped files to the neutral Form.
#include "runtime/ui/Form.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "runtime/core/PictureCheck.h"
#include "runtime/ui/DesignValues.h"
#include "runtime/ui/UserControlHost.h"
#include "runtime/ui/qt/QtAccess.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

QRect qRect(const PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// The file a drop carries: its first local file that is no folder.
std::optional<NativePath> droppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
    std::error_code ec;
    if (!path.empty() && !std::filesystem::is_directory(path, ec)) return NativePath::fromNative(path);
  }
  return std::nullopt;
}

class QtSessionRequest : public qt::SessionRequest {
 public:
  explicit QtSessionRequest(QSessionManager& manager) : manager_(manager) {}
  bool allowsInteraction() override { return manager_.allowsInteraction(); }
  void cancel() override { manager_.cancel(); }

 private:
  QSessionManager& manager_;
};

}  // namespace

class FormWidget : public QWidget, public ControlPeer {
 public:
  FormWidget(Form* form, QWidget* parent)
      : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint),
        ControlPeer(this, form) {
    setMouseTracking(true);
    // The custom controls read their holding window's scale: twips.
    setProperty("ScaleMode", 1);
    setAutoFillBackground(false);
    // Logging off or shutting down asks as closing does. Qt's default is
    // nothing at all: the session would end and take the edits with it.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      QtSessionRequest request(manager);
      if (this->form()) qt::answerSessionRequest(*this->form(), request);
    });
  }

  // Null once destroyPeer has cleared the owner, so the event handlers test it before use. The
  // downcast holds because the constructor accepts only a Form.
  Form* form() const { return static_cast<Form*>(owner); }

  QMargins frameMargins() const {
    // Known only once a window manager has decorated the shown window; bare
    // servers have none.
    const QRect outer = frameGeometry(), inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }

  QSize outerSize() const {
    if (!form()) return QSize(1, 1);
    const PixelSize s = form()->outerSizePixels();
    return QSize(s.width, s.height);
  }

  // The form's size includes the frame while Qt sizes the client area, so the margins come off:
  // 400 x 300 outside with margins of 4 left, right and below and 30 above leaves 392 x 266. The
  // size is fixed, so the user cannot drag it, and at least 1 x 1.
  void applyOuterSize() {
    const QMargins m = frameMargins();
    const QSize outer = outerSize();
    setFixedSize(std::max(1, outer.width() - m.left() - m.right()), std::max(1, outer.height() - m.top() - m.bottom()));
  }

  bool acceptFiles = false;
  // The label under the last left press, kept until the release. It is compared but not
  // dereferenced.
  const LabelControl* pressed = nullptr;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    applyOuterSize();
  }

  bool event(QEvent* event) override {
    // The frame arrives with the window manager's decoration: correct the
    // client size so that the outer size stays what was asked for.
    if (event->type() == QEvent::Move || event->type() == QEvent::WindowStateChange) {
      const QMargins m = frameMargins();
      const QSize want = outerSize() - QSize(m.left() + m.right(), m.top() + m.bottom());
      // Comparing sizes first keeps an ordinary move of the window from setting the size again. A
      // want with a negative side, from a frame larger than the outer size, is skipped.
      if (isVisible() && size() != want && want.isValid()) applyOuterSize();
    }
    return QWidget::event(event);
  }

  // Labels and images have no widgets of their own: they are painted here in the order
  // surfaceItems gives, later ones over earlier ones. With the form gone only the background is
  // filled.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor face = qt::qColorFromOle(kSysButtonFace).value_or(palette().color(QPalette::Window));
    const QColor text = qt::qColorFromOle(kSysButtonText).value_or(palette().color(QPalette::WindowText));
    p.fillRect(rect(), face);
    if (!form()) return;
    for (const Form::SurfaceItem& item : form()->surfaceItems()) {
      if (item.label) {
        const LabelControl& l = *item.label;
        if (!l.visible || l.rect.isEmpty()) continue;
        const QRect r = qRect(l.rect);
        if (l.opaque) p.fillRect(r, face);
        p.setPen(text);
        // The clip keeps a caption that is too long from running over its neighbours; it is lifted
        // again before the next item.
        p.setClipRect(r);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, qt::qs(l.caption));
        p.setClipping(false);
      } else {
        const ImageControl& im = *item.image;
        if (!im.visible || im.picture.isNull()) continue;
        // The picture is drawn unscaled from the top-left corner, and the clip crops what exceeds
        // the control's rectangle.
        p.setClipRect(qRect(im.rect));
        p.drawImage(QPoint(im.rect.left, im.rect.top), qt::qImageView(im.picture));
        p.setClipping(false);
      }
    }
  }

  const LabelControl* labelAt(const QPointF& pos) const {
    if (!form()) return nullptr;
    const QPoint pt = pos.toPoint();
    return form()->labelAt({pt.x(), pt.y()});
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const LabelControl* l = labelAt(event->position());
    setCursor(l && l->mousePointer == kPointerArrowQuestion ? Qt::WhatsThisCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // Any other button clears the remembered label, so a right press during a left one cancels the
    // click.
    pressed = event->button() == Qt::LeftButton ? labelAt(event->position()) : nullptr;
    QWidget::mousePressEvent(event);
  }

  // A click needs press and release on the same label. The remembered label is cleared before
  // onLabelClick runs, so events handled inside it find no press pending.
  void mouseReleaseEvent(QMouseEvent* event) override {
    const LabelControl* l = event->button() == Qt::LeftButton ? labelAt(event->position()) : nullptr;
    const LabelControl* wasPressed = std::exchange(pressed, nullptr);
    if (l && l == wasPressed && form()) form()->onLabelClick(*l);
    QWidget::mouseReleaseEvent(event);
  }

  // The form may refuse by returning false, which leaves the window open. Without a form nothing
  // is asked and the window closes.
  void closeEvent(QCloseEvent* event) override {
    if (!form() || form()->onCloseRequest()) event->accept();
    else event->ignore();
  }

  // Qt delivers no drop unless the drag was accepted, so folders and non-file data are turned away
  // here already.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (acceptFiles && droppedFile(event->mimeData())) event->acceptProposedAction();
  }

  void dragMoveEvent(QDragMoveEvent* event) override {
    if (acceptFiles && droppedFile(event->mimeData())) event->acceptProposedAction();
  }

  void dropEvent(QDropEvent* event) override {
    if (!acceptFiles) return;
    const auto path = droppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    // The handler may ask a question; let the drag finish before it does.
    QTimer::singleShot(0, this, [this, p = *path] {
      if (form()) form()->onFileDropped(p);
    });
  }
};

namespace {
FormWidget& formWidget(ControlPeer* peer) { return *static_cast<FormWidget*>(peer); }
}  // namespace

void qt::answerSessionRequest(Form& form, SessionRequest& request) {
  // Without the manager's leave no question may come up, and the session
  // is not ours to keep without asking.
  if (!request.allowsInteraction()) return;
  if (!form.onSessionEnding()) request.cancel();
}

// peer_ is set before setBuiltInIcon, which reaches the widget through it.
Form::Form(Control* owner) : Control(owner) {
  auto* w = new FormWidget(this, qt::parentWidgetOf(owner));
  peer_ = w;
  w->applyOuterSize();
  setBuiltInIcon();
}

Form::~Form() = default;

void Form::setOuterWidthTwips(double twips) {
  outerWidthTwips_ = twips;
  formWidget(peer_).applyOuterSize();
}

void Form::setOuterHeightTwips(double twips) {
  outerHeightTwips_ = twips;
  formWidget(peer_).applyOuterSize();
}

void Form::centreOnScreen() {
  QWidget* w = peer_->widget;
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect avail = s->availableGeometry();
  // move() places the frame's top-left corner, so the outer size centres. A
  // window larger than the screen keeps its designed size but starts at the
  // screen's top-left, so that its title bar can always be reached.
  const PixelSize outer = outerSizePixels();
  // On a 1920 x 1040 area at 0,0 a 400 x 300 window goes to 760,370. One 2000 wide would start at
  // -40, which the maximum raises to 0.
  w->move(std::max(avail.left(), avail.left() + (avail.width() - outer.width) / 2),
          std::max(avail.top(), avail.top() + (avail.height() - outer.height) / 2));
}

std::u16string Form::caption() const { return qt::u16(peer_->widget->windowTitle()); }

void Form::setCaption(const std::u16string& caption) { peer_->widget->setWindowTitle(qt::qs(caption)); }

bool Form::setIcon(std::span<const std::uint8_t> data) {
  QPixmap pm;
  if (data.empty() || pictureFault(data) || !pm.loadFromData(data.data(), static_cast<uint>(data.size()))) return false;
  peer_->widget->setWindowIcon(QIcon(pm));
  return true;
}

void Form::setBuiltInIcon() {
  const PixelImage icon = builtInIcon();
  peer_->widget->setWindowIcon(QIcon(QPixmap::fromImage(qt::qImageView(icon))));
}

void Form::surfaceChanged() { peer_->widget->update(); }

// Qt links two widgets at a time, so a, b, c becomes a to b, then b to c. Each entry must be
// non-null and have a peer; fewer than two entries change nothing.
void Form::setTabOrder(const std::vector<Control*>& order) {
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1]->peer()->widget, order[i]->peer()->widget);
}

// Turns the shift bits into Qt modifiers: key code 83 with kCtrlMask becomes Ctrl+S. The shortcut
// is a child of the form's widget, so it is destroyed with it.
void Form::addShortcut(std::int16_t keyCode, std::int16_t shift, std::function<void()> action) {
  int mods = 0;
  if (shift & kShiftMask) mods |= Qt::SHIFT;
  if (shift & kCtrlMask) mods |= Qt::CTRL;
  if (shift & kAltMask) mods |= Qt::ALT;
  // Letters and digits are their upper-case characters, as Qt's keys are.
  auto* s = new QShortcut(QKeySequence(mods | keyCode), peer_->widget);
  QObject::connect(s, &QShortcut::activated, s, [action = std::move(action)] { action(); });
}

// Both settings are needed: the widget's lets Qt deliver drag events at all, and acceptFiles makes
// the handlers take them.
void Form::setAcceptFileDrops(bool on) {
  formWidget(peer_).acceptFiles = on;
  peer_->widget->setAcceptDrops(on);
}

// Goes through closeEvent like the title bar's button, so onCloseRequest can refuse and the result
// is then false.
bool Form::close() { return peer_->widget->close(); }

// The X session protocol carries no reason for a held-up end: the question
// itself is what the user sees.
void Form::setSessionEndBlock(const std::u16string&) {}

}  // namespace savepane
