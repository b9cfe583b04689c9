#pragma once
// Plots one-pixel-wide lines pixel by pixel (Bresenham), so that which pixels
// a line covers, its end point and its dash gaps are exactly ours and not the
// antialiasing rules of QPainter. Coordinates are the painter's logical pixels.
#include <optional>
#include <span>

#include <QColor>
#include <QPainter>
#include <QPoint>

namespace savepane {

enum class LineEnd { Included, Excluded };

struct LineStyle {
  QColor color;
  int width = 1;                    // square brush of width x width pixels
  std::span<const int> dashes;      // alternating on/off run lengths; empty = solid
  std::optional<QColor> gapColor;   // fills the off runs when set
};

// Plots from `from` to `to`. `phase` carries the dash position from one call
// to the next so that a path of several lines keeps one pattern.
void plotLine(QPainter& painter, QPoint from, QPoint to, const LineStyle& style, LineEnd end,
              int* phase = nullptr);

}  // namespace savepane
