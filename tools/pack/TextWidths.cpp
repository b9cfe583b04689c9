#include "tools/pack/TextWidths.h"

#include <array>

namespace savepane::pack {
namespace {

// Printable ASCII from U+0020, each the wider of the Linux editor's face
// (WenQuanYi Micro Hei at 12 px) and the Windows fallback face (SimSun, 6 px
// for every half-width character), measured once and kept here.
constexpr std::array<unsigned char, 95> kAsciiAdvance{
    6, 6, 6, 8, 7, 10, 8, 6, 6, 6, 7, 7, 6, 6, 6, 6,   // space ! " # $ % & ' ( ) * + , - . /
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 7, 7, 7, 6,    // 0-9 : ; < = > ?
    10, 7, 7, 7, 8, 6, 6, 8, 8, 6, 6, 7, 6, 10, 9, 9,  // @ A-O
    7, 9, 7, 6, 6, 8, 7, 11, 7, 6, 6, 6, 6, 6, 6, 6,   // P-Z [ \ ] ^ _
    7, 6, 7, 6, 7, 6, 6, 6, 7, 6, 6, 6, 6, 11, 7, 7,   // ` a-o
    7, 7, 6, 6, 6, 7, 6, 9, 6, 6, 6, 6, 7, 6, 7,       // p-z { | } ~
};
constexpr int kFullWidth = 12;
constexpr int kOtherHalfWidth = 8;  // accented Latin, Greek, Cyrillic: a wide letter's advance

bool fullWidth(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

}  // namespace

int textWidthPixels(std::u16string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c >= 0x20 && c < 0x7F) width += kAsciiAdvance[c - 0x20];
    else if (c < 0x20 || c == 0x7F) continue;
    else width += fullWidth(c) ? kFullWidth : kOtherHalfWidth;
  }
  return width;
}

}  // namespace savepane::pack
