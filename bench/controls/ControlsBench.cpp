// Cost of one full redraw of the flat button's retained image (what a look
// change costs on a mouse move or tick) and of one border frame repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include "controls/flat_button/FlatButton.h"
#include "controls/border_frame/BorderFrame.h"
#include "runtime/ui/qt/QtAccess.h"

using namespace savepane;

static void BM_CommandLookChange(benchmark::State& state) {
  qt::Container form;
  qt::widget(form)->setProperty("ScaleMode", 1);
  auto* button = new FlatButton(&form);
  button->load(PropertyBagContents{});
  button->setExtenderRect(0, 0, 96 * 15, 28 * 15);
  button->setCaption(u"&Open");
  bool enabled = true;
  for (auto _ : state) {
    enabled = !enabled;
    button->setEnabled(enabled);  // alternates the flat and the disabled look
  }
}
BENCHMARK(BM_CommandLookChange);

static void BM_CommandMoveWithoutLookChange(benchmark::State& state) {
  qt::Container form;
  auto* button = new FlatButton(&form);
  button->load(PropertyBagContents{});
  button->setExtenderRect(0, 0, 96 * 15, 28 * 15);
  const QPointF p(10, 10);
  QMouseEvent move(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  for (auto _ : state) QApplication::sendEvent(qt::widget(*button), &move);
}
BENCHMARK(BM_CommandMoveWithoutLookChange);

static void BM_FrameRepaint(benchmark::State& state) {
  qt::Container form;
  qt::widget(form)->setProperty("ScaleMode", 1);
  auto* frame = new BorderFrame(&form);
  frame->initNew();
  frame->setExtenderRect(0, 0, 300 * 15, 200 * 15);
  frame->setAppearance(static_cast<int>(state.range(0)));
  if (state.range(0) == 0) frame->setBorderWidth(3);
  for (auto _ : state) frame->refresh();
}
BENCHMARK(BM_FrameRepaint)->Arg(0)->Arg(3);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
