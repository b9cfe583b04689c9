/*
 * Answers system colour queries from the application's Qt palette and converts between QColor and
 * the packed ColorRef. An index or OLE colour that cannot be resolved comes back as nullopt,
 * leaving the fallback to the caller.
 */
#include "runtime/ui/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

namespace {

std::optional<QColor> paletteColor(int index) {
  // Read anew on each call, so a palette change shows up in the next query. The Active group keeps
  // the colours independent of window focus.
  const QPalette palette = QGuiApplication::palette();
  switch (index) {
    case COLOR_WINDOW: return palette.color(QPalette::Active, QPalette::Base);
    case COLOR_WINDOWTEXT: return palette.color(QPalette::Active, QPalette::WindowText);
    case COLOR_BTNFACE: return palette.color(QPalette::Active, QPalette::Button);
    case COLOR_BTNSHADOW: return palette.color(QPalette::Active, QPalette::Dark);
    case COLOR_BTNTEXT: return palette.color(QPalette::Active, QPalette::ButtonText);
    case COLOR_BTNHIGHLIGHT: return palette.color(QPalette::Active, QPalette::Light);
    case COLOR_3DDKSHADOW: return palette.color(QPalette::Active, QPalette::Shadow);
    case COLOR_3DLIGHT: return palette.color(QPalette::Active, QPalette::Midlight);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<ColorRef> systemColor(int index) {
  const auto c = paletteColor(index);
  if (!c) return std::nullopt;
  return qt::rgbFromQColor(*c);
}

namespace qt {

std::optional<QColor> qColorFromOle(OleColor color) {
  const auto rgb = rgbFromOle(color);
  if (!rgb) return std::nullopt;
  return qColorFromRgb(*rgb);
}

// Red is in the lowest byte: 0x112233 gives red 0x33, green 0x22 and blue 0x11.
QColor qColorFromRgb(ColorRef rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// The reverse packing; alpha is dropped.
ColorRef rgbFromQColor(const QColor& color) {
  const QRgb c = color.rgb();
  return static_cast<ColorRef>(qRed(c)) | (static_cast<ColorRef>(qGreen(c)) << 8) |
         (static_cast<ColorRef>(qBlue(c)) << 16);
}

}  // namespace qt
}  // namespace savepane
