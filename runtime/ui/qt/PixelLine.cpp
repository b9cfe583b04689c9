/*
 * Plots a line one pixel at a time with integer error terms, chooses the line or gap colour for
 * each pixel from the dash pattern, and gathers neighbouring pixels of equal colour into
 * rectangles before filling them.
 */
#include "runtime/ui/qt/PixelLine.h"

#include <cstdlib>
#include <numeric>

namespace savepane {
namespace {

// Collects pixels into horizontal or vertical runs of one colour, so a
// straight edge costs one fillRect instead of one per pixel.
class RunPainter {
 public:
  RunPainter(QPainter& painter, int width) : painter_(painter), width_(width) {}
  // Paints the run still open, so plotLine needs no closing call.
  ~RunPainter() { flush(); }

  // The second pixel fixes the run's direction and later ones must keep to it. (0,0), (1,0), (2,0)
  // form one run; (3,1) is a diagonal step, so it paints them and starts a new run.
  void add(QPoint p, const QColor& c) {
    if (count_ > 0 && c == color_) {
      const QPoint next = last_ + step_;
      if (count_ == 1 && (std::abs(p.x() - last_.x()) + std::abs(p.y() - last_.y())) == 1) {
        step_ = p - last_;
        last_ = p;
        ++count_;
        return;
      }
      if (count_ > 1 && p == next) {
        last_ = p;
        ++count_;
        return;
      }
    }
    flush();
    first_ = last_ = p;
    color_ = c;
    count_ = 1;
    step_ = QPoint();
  }

  void flush() {
    if (count_ == 0) return;
    // The brush is centred on the pixel: width 3 at x = 5 covers 4 to 6, width 2 covers 4 and 5.
    const int off = width_ / 2;
    const QRect a(first_.x() - off, first_.y() - off, width_, width_);
    const QRect b(last_.x() - off, last_.y() - off, width_, width_);
    painter_.fillRect(a.united(b), color_);
    count_ = 0;
  }

 private:
  QPainter& painter_;
  int width_;
  QPoint first_, last_, step_;
  QColor color_;
  int count_ = 0;
};

}  // namespace

void plotLine(QPainter& painter, QPoint from, QPoint to, const LineStyle& style, LineEnd end,
              int* phase) {
  const int dx = std::abs(to.x() - from.x());
  // Kept negative so that err can hold the sum of both. From 0,0 to 3,1 err starts at 2 and the
  // pixels are (0,0), (1,0), (2,1), (3,1).
  const int dy = -std::abs(to.y() - from.y());
  const int sx = from.x() < to.x() ? 1 : -1;
  const int sy = from.y() < to.y() ? 1 : -1;
  const int period = std::accumulate(style.dashes.begin(), style.dashes.end(), 0);
  int localPhase = 0;
  int& pos = phase ? *phase : localPhase;

  RunPainter runs(painter, style.width < 1 ? 1 : style.width);
  int err = dx + dy;
  QPoint p = from;
  for (;;) {
    const bool last = p == to;
    // Leaves before the phase advances, so a following line that starts on this pixel takes its
    // dash position. A line of no length paints nothing.
    if (last && end == LineEnd::Excluded) break;
    bool on = true;
    if (period > 0) {
      // With runs 3,3 position 4 lies one pixel into the second run; odd runs are gaps.
      int at = pos % period;
      std::size_t i = 0;
      while (at >= style.dashes[i]) at -= style.dashes[i++];
      on = (i % 2) == 0;
      ++pos;
    }
    if (on) runs.add(p, style.color);
    else if (style.gapColor) runs.add(p, *style.gapColor);
    if (last) break;
    // Taken once so that both tests see the same error; when both hold, the step is diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; p.rx() += sx; }
    if (e2 <= dx) { err += dx; p.ry() += sy; }
  }
}

}  // namespace savepane
