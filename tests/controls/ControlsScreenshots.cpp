// Writes a PNG of every look of the flat button and every appearance of the
// border frame (each at 1x and enlarged 4x) into the folder given as the
// first argument, default /tmp/controls-shots.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>

#include "controls/flat_button/FlatButton.h"
#include "controls/border_frame/BorderFrame.h"
#include "runtime/ui/qt/QtAccess.h"

using namespace savepane;

namespace {

void save(QWidget* w, const QString& dir, const QString& name) {
  const QImage shot = w->grab().toImage();
  shot.save(dir + "/" + name + ".png");
  // The fast transformation repeats pixels without blending, so each one becomes a sharp 4 x 4
  // block and single rings can be counted.
  shot.scaled(shot.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
      .save(dir + "/" + name + "-x4.png");
}

// sendEvent returns after the widget has handled the event, so a save right after it shows the new
// state. The point (10, 10) lies inside the 96 x 28 button.
void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF p(10, 10);
  QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A new frame on a form of its own, set up by `look`, shown and saved.
template <class Look>
void saveFrame(const QString& dir, const QString& name, Look look) {
  qt::Container holder;
  qt::widget(holder)->setProperty("ScaleMode", 1);
  holder.resize(90, 60);
  auto* frame = new BorderFrame(&holder);
  frame->initNew();
  // Twips at 15 to a pixel: 70 x 40 pixels at (10, 10), which leaves a margin of 10 on every side
  // of the 90 x 60 form.
  frame->setExtenderRect(10 * 15, 10 * 15, 70 * 15, 40 * 15);
  // Runs after initNew, which would otherwise put back the defaults, and before the form is shown.
  look(*frame);
  holder.show();
  QApplication::processEvents();
  save(qt::widget(holder), dir, name);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // A fixed style with its own palette keeps the desktop's theme and colours out of the pictures.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(QApplication::style()->standardPalette());
  const QString dir = argc > 1 ? argv[1] : "/tmp/controls-shots";
  QDir().mkpath(dir);

  qt::Container form;
  qt::widget(form)->setProperty("ScaleMode", 1);
  form.resize(140, 60);
  auto* button = new FlatButton(&form);
  button->load(PropertyBagContents{});
  button->setCaption(u"&Open");
  button->setExtenderRect(20 * 15, 16 * 15, 96 * 15, 28 * 15);
  // Something else holds the focus, or the button would take it on showing.
  auto* elsewhere = new QWidget(qt::widget(form));
  elsewhere->setFocusPolicy(Qt::StrongFocus);
  elsewhere->setGeometry(0, 0, 1, 1);
  elsewhere->setFocus();
  form.show();
  QApplication::processEvents();

  save(qt::widget(*button), dir, "command-flat");
  qt::widget(*button)->setFocus(Qt::TabFocusReason);
  save(qt::widget(*button), dir, "command-focused");
  // Takes the focus away again, so that the raised look comes from the mouse alone.
  elsewhere->setFocus();
  send(qt::widget(*button), QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  save(qt::widget(*button), dir, "command-raised");
  send(qt::widget(*button), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  save(qt::widget(*button), dir, "command-pressed");
  // Ends the press before the button is disabled, so that the disabled picture does not start from
  // a button held down.
  send(qt::widget(*button), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  button->setEnabled(false);
  save(qt::widget(*button), dir, "command-disabled");
  button->setEnabled(true);
  save(qt::widget(*button), dir, "command-enabled-again");
  // Two ampersands in one caption show how the button treats more than one access key mark.
  button->setCaption(u"x&y&z");
  save(qt::widget(*button), dir, "command-caption-xyz");

  // Indexed by appearance, so the order must follow the numbers 0 to 6 and the loop must not run
  // past the last name.
  const char* names[] = {"pen", "sunken", "raised", "etched", "bump", "thin-sunken", "thin-raised"};
  for (int appearance = 0; appearance <= 6; ++appearance) {
    saveFrame(dir, QString("frame-%1-%2").arg(appearance).arg(names[appearance]), [&](BorderFrame& frame) {
      frame.setAppearance(appearance);
      // Only the pen border takes its ring count from the width; three rings make it easy to see.
      if (appearance == 0) frame.setBorderWidth(3);
    });
  }
  // The width stays at its default of 1 here. A style other than 0 together with a larger width
  // opens a modal message box, and this program has nothing to close it, so the run would stop
  // there.
  for (int style = 1; style <= 4; ++style) {
    saveFrame(dir, QString("frame-0-pen-style-%1").arg(style), [&](BorderFrame& frame) {
      frame.setAppearance(0);
      frame.setBorderStyle(style);
    });
  }
  return 0;
}
