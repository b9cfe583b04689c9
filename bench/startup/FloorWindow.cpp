// The editor's window on the full benchmark payload made by hand with plain Qt
// widgets of the same classes, fonts and sizes and nothing of the project's,
// shown and painted once, then exit: the floor the editor's start-up is
// measured against (floor-shot.sh checks that it shows what the editor
// shows). With --grab FILE the first frame is also saved there.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QWidget>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "FirstPaint.h"
#include "PeakMemory.h"

namespace floor_window {

// The same set-up as the editor's: its style, palette and window font. The
// faces are the installed ones, so no substitution table is needed.
void setUpApplication() {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(fusion->standardPalette());
  }
  QFont base(QStringLiteral("WenQuanYi Micro Hei"));
  base.setPointSizeF(9);
  base.setStyleHint(QFont::SansSerif);
  QApplication::setFont(base);
}

int px(double twips) { return static_cast<int>(std::round(twips / 15.0)); }
QRect pxRect(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

// The benchmark payload's picture: 32 by 32 pixels of dark cyan, as Qt writes it.
constexpr char kPicturePng[] =
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x20\x00\x00\x00\x20\x08\x06"
    "\x00\x00\x00\x73\x7A\x7A\xF4\x00\x00\x00\x09\x70\x48\x59\x73\x00\x00\x0F\x61\x00\x00\x0F\x61\x01\xA8"
    "\x3F\xA7\x69\x00\x00\x00\x2F\x49\x44\x41\x54\x58\x85\xED\xCE\x31\x01\x00\x20\x0C\xC0\xB0\x82\xF2\x39"
    "\x07\x19\x7B\x52\x03\xCD\x69\xE6\xB5\xD8\xDD\x9C\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x54\x7D\x3F\x82\x02\x3F\xFA\xED\xD2\x52\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";

QColor pal(QPalette::ColorRole role) { return QGuiApplication::palette().color(QPalette::Active, role); }

// The form: its face, the labels and the pictures are drawn on it.
class Form : public QWidget {
 public:
  Form() {
    setWindowTitle(QStringLiteral("\u6280\u80FD\u4FEE\u6539"));
    setFixedSize(px(15000), px(12000));
    for (int n = 1; n <= 60; ++n)
      labels.push_back({pxRect(120 + (n - 1) / 20 * 4800, 120 + (n - 1) % 20 * 300, 1200, 255),
                        QStringLiteral("\u6280\u80FD %1").arg(n)});
    // Each picture decoded from its PNG bytes, as the payload carries them.
    const QByteArray png = QByteArray::fromRawData(kPicturePng, sizeof kPicturePng - 1);
    for (int n = 1; n <= 5; ++n)
      pictures.push_back({pxRect(9600 + (n - 1) * 600, 9600, 480, 480), QImage::fromData(png)});
  }

  struct Label {
    QRect rect;
    QString caption;
  };
  struct Picture {
    QRect rect;
    QImage image;
  };
  std::vector<Label> labels;
  std::vector<Picture> pictures;

 protected:
  // The outer size is the designed one: the frame, known once shown, comes off it.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(QSize(px(15000), px(12000)) - frame);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), pal(QPalette::Button));
    p.setPen(pal(QPalette::ButtonText));
    for (const Label& l : labels) {
      p.setClipRect(l.rect);
      p.drawText(l.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, l.caption);
    }
    for (const Picture& pic : pictures) {
      p.setClipRect(pic.rect);
      p.drawImage(pic.rect.topLeft(), pic.image);
    }
  }
};

// A line edit with a one-pixel sunken edge on its own background.
class Field : public QLineEdit {
 public:
  explicit Field(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
    setContentsMargins(1, 1, 1, 1);
    setAcceptDrops(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter p(this);
      p.fillRect(rect(), palette().color(QPalette::Base));
    }
    QLineEdit::paintEvent(event);
    QPainter p(this);
    const int r = width() - 1, b = height() - 1;
    p.setPen(pal(QPalette::Dark));
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(pal(QPalette::Light));
    p.drawLine(0, b, r, b);
    p.drawLine(r, 0, r, b);
  }
};

// A flat button: a light outline and the caption centred, its access key
// underlined.
class Button : public QWidget {
 public:
  Button(QWidget* parent, const QString& before, const QString& key, const QString& after)
      : QWidget(parent), parts{before, key, after} {
    setFocusPolicy(Qt::TabFocus);
    face = QFont(QStringLiteral("AR PL UMing CN"));
    face.setPointSizeF(9);
    face.setWeight(QFont::Normal);
    face.setHintingPreference(QFont::PreferFullHinting);
    face = face.resolve(font());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int r = width() - 1, b = height() - 1;
    p.setPen(QColor(0xCF, 0xCF, 0xCF));
    p.drawRect(0, 0, r, b);
    const QFontMetricsF m(face, this);
    double x = std::floor(width() / 2.0 - m.horizontalAdvance(parts[0] + parts[1] + parts[2]) / 2);
    const double y = std::floor(height() / 2.0 - m.height() / 2) + m.ascent();
    p.setPen(pal(QPalette::ButtonText));
    for (int i = 0; i < 3; ++i) {
      QFont f = face;
      f.setUnderline(i == 1);
      p.setFont(f);
      p.drawText(QPointF(x, y), parts[i]);
      x += QFontMetricsF(f, this).horizontalAdvance(parts[i]);
    }
  }

 private:
  std::array<QString, 3> parts;
  QFont face;
};

// An etched border around a group of controls.
class Frame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int w = width(), h = height();
    const auto ring = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
      const int rw = w - 2 * inset, rh = h - 2 * inset;
      if (rw <= 0 || rh <= 0) return;
      p.fillRect(QRect(inset, inset, rw, 1), topLeft);
      p.fillRect(QRect(inset, inset, 1, rh), topLeft);
      p.fillRect(QRect(inset, h - 1 - inset, rw, 1), bottomRight);
      p.fillRect(QRect(w - 1 - inset, inset, 1, rh), bottomRight);
    };
    ring(0, pal(QPalette::Dark), pal(QPalette::Light));
    ring(1, pal(QPalette::Light), pal(QPalette::Dark));
  }
};

// The whole window, in the editor's order of creation and tab order.
std::unique_ptr<QWidget> makeWindow() {
  auto form = std::make_unique<Form>();
  QWidget* w = form.get();
  for (int n = 1; n <= 10; ++n) {
    auto* b = new Button(w, QString(), n == 1 ? QStringLiteral("O") : QStringLiteral("S"),
                         n == 1 ? QStringLiteral("pen") : QStringLiteral("ave"));
    b->setGeometry(pxRect(120 + (n - 1) * 1400, 10800, 1215, 375));
  }
  for (int n = 1; n <= 30; ++n) {
    auto* c = new QCheckBox(QStringLiteral("Toggle %1").arg(n), w);
    c->setGeometry(pxRect(120 + (n - 1) / 10 * 4800, 6300 + (n - 1) % 10 * 300, 1500, 255));
  }
  std::vector<QWidget*> order;
  for (int n = 1; n <= 40; ++n) {
    auto* f = new Field(w);
    f->setGeometry(pxRect(1500 + (n - 1) / 20 * 4800, 120 + (n - 1) % 20 * 300, 900, 270));
    order.push_back(f);
  }
  const std::array<QRect, 5> frames{pxRect(60, 60, 4680, 6060), pxRect(4860, 60, 4680, 6060),
                                    pxRect(9660, 60, 4680, 6060), pxRect(60, 6240, 14400, 3120),
                                    pxRect(60, 10680, 14400, 600)};
  for (const QRect& r : frames) (new Frame(w))->setGeometry(r);
  auto* combo = new QComboBox(w);
  // The height comes from the font; asked before the items, it measures none of them.
  combo->setGeometry(px(2400), px(9600), px(2415), combo->sizeHint().height());
  QStringList items;
  for (int i = 0; i < 100; ++i) items.append(QStringLiteral("Member %1").arg(i + 1));
  combo->addItems(items);
  combo->setCurrentIndex(-1);  // no record is chosen before a file is open
  order.push_back(combo);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  order.front()->setFocus();
  return form;
}

}  // namespace floor_window

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  floor_window::setUpApplication();
  const bool grab = argc == 3 && QString::fromUtf8(argv[1]) == QStringLiteral("--grab");
  const auto window = floor_window::makeWindow();
  QuitAfterFirstPaint quit(*window, grab ? QString::fromLocal8Bit(argv[2]) : QString());
  window->show();
  if (app.exec() != 0) return 1;
  return savepane::bench::reportPeak();
}
