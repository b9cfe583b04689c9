// Cost of one full redraw of the flat button's retained image (what a look
// change costs on a mouse move or tick) and of one border frame repaint,
// also with more rings than the frame has pixels.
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

// A frame of the given size in pixels on a pixel-scaled form, and its
// painted surface read over and over: a frame keeps no image between paints
// (refresh only asks for one), so each read runs one paint cycle.
static void repaintFrame(benchmark::State& state, int width, int height, int appearance, std::int16_t rings) {
  qt::Container form;
  qt::widget(form)->setProperty("ScaleMode", 1);
  auto* frame = new BorderFrame(&form);
  frame->initNew();
  frame->setExtenderRect(0, 0, width * 15, height * 15);
  frame->setAppearance(appearance);
  if (rings > 0) frame->setBorderWidth(rings);
  for (auto _ : state) benchmark::DoNotOptimize(qt::surfaceQImage(*frame).constBits());
}

static void BM_FrameRepaint(benchmark::State& state) {
  const int appearance = static_cast<int>(state.range(0));
  repaintFrame(state, 300, 200, appearance, appearance == 0 ? 3 : 0);
}
BENCHMARK(BM_FrameRepaint)->Arg(0)->Arg(3);

// A ring count far beyond the frame's size: the rings off the surface must
// cost nothing, so the largest count costs what the visible rings do.
static void BM_FrameRepaintRings(benchmark::State& state) {
  repaintFrame(state, 49, 33, 0, static_cast<std::int16_t>(state.range(0)));
}
BENCHMARK(BM_FrameRepaintRings)->Arg(64)->Arg(32767);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
