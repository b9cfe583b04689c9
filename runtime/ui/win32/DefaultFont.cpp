// The controls' font and the DPI the layout is made at.
#include "runtime/ui/win32/Backend.h"

#include <cmath>
#include <deque>
#include <utility>

#include "runtime/ui/DesignValues.h"
#include "runtime/ui/Twips.h"
#include "runtime/ui/win32/Dpi.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane::win32 {

int dpiOf(HWND h) { return dpiOfWindow(reinterpret_cast<std::uintptr_t>(h)); }

int layoutDpi() { return static_cast<int>(std::lround(kTwipsPerInch / twipsPerScreenPixel())); }

const std::u16string& defaultFace() {
  static const std::u16string face = faceInstalled(u"Microsoft YaHei") ? u"Microsoft YaHei" : u"SimSun";
  return face;
}

HFONT defaultGuiFont(int dpi) {
  static std::deque<std::pair<int, HFONT>> fonts;
  for (const auto& [d, f] : fonts)
    if (d == dpi) return f;
  // The face payloads name and the system maps to its CJK face.
  LOGFONTW lf{};
  lf.lfHeight = -::MulDiv(kDefaultFontPoints, dpi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = wide(defaultFace());
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT f = ::CreateFontIndirectW(&lf);
  if (!f) f = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace_back(dpi, f);
  return f;
}

}  // namespace savepane::win32
