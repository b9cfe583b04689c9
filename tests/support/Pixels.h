#pragma once
// Reading pixels of retained surfaces and screenshots: colours in 0x00BBGGRR
// as the drawing calls take them, and the system colours the looks use.
#include <QColor>
#include <QImage>

#include "runtime/ui/SystemColors.h"
#include "runtime/ui/qt/QtAccess.h"

namespace savepane::test {

inline ColorRef rgbAt(const QImage& image, int x, int y) {
  return qt::rgbFromQColor(QColor(image.pixel(x, y)));
}
inline int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

inline ColorRef sys(OleColor c) {
  ColorRef rgb = 0;
  OleTranslateColor(c, 0, &rgb);
  return rgb;
}

}  // namespace savepane::test
