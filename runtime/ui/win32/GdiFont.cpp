#include "runtime/ui/win32/GdiFont.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "runtime/ui/win32/Wide.h"

namespace savepane::win32 {
namespace {

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool askSystem(std::u16string_view face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  std::copy(face.begin(), face.end(), query.lfFaceName);
  bool found = false;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (!dc) return false;
  ::EnumFontFamiliesExW(dc, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
  ::DeleteDC(dc);
  return found;
}

}  // namespace

// Asked once per face: every font a custom control makes (its caption's
// underlined part too) asks, and enumerating the fonts reads the registry
// through the server each time.
bool faceInstalled(std::u16string_view face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  static std::mutex lock;
  static std::map<std::u16string, bool, std::less<>> known;
  std::lock_guard hold(lock);
  const auto it = known.find(face);
  if (it != known.end()) return it->second;
  const bool found = askSystem(face);
  known.emplace(std::u16string(face), found);
  return found;
}

// A size of 82500 (8.25 points) at 96 DPI gives 82500 * 96 / 720000 = 11, so the height is -11.
FontRequest fontRequestFor(const PersistedFont& font, int dpi) {
  FontRequest r;
  // -MulDiv(size, dpi, 720000): points are 1/72 inch, the size counts
  // ten-thousandths of them.
  r.height = -::MulDiv(static_cast<int>(std::min<std::uint32_t>(font.sizeTenThousandths, 0x7FFFFFFF)), dpi, 720000);
  r.weight = font.weight;
  r.italic = font.style & PersistedFont::kItalic;
  r.underline = font.style & PersistedFont::kUnderline;
  r.strikeOut = font.style & PersistedFont::kStrikeOut;
  r.charset = static_cast<std::uint8_t>(font.charset & 0xFF);
  r.face = font.faceName(faceInstalled);
  // The constructor copies the whole face into lfFaceName, so this cut keeps the copy in bounds
  // and terminated.
  if (r.face.size() >= LF_FACESIZE) r.face.resize(LF_FACESIZE - 1);
  return r;
}

GdiFont::GdiFont(const FontRequest& request) {
  LOGFONTW lf{};
  lf.lfHeight = request.height;
  lf.lfWeight = std::clamp(request.weight, 0, 1000);
  lf.lfItalic = request.italic;
  lf.lfUnderline = request.underline;
  lf.lfStrikeOut = request.strikeOut;
  lf.lfCharSet = request.charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  // Grey smoothing, not coloured: text lands on surfaces that may be
  // transparent, where coloured fringes would show against the container.
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = wide(request.face);
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  handle_ = reinterpret_cast<std::uintptr_t>(::CreateFontIndirectW(&lf));
}

GdiFont::~GdiFont() {
  if (handle_) ::DeleteObject(reinterpret_cast<HGDIOBJ>(handle_));
}

GdiFont& GdiFont::operator=(GdiFont&& other) noexcept {
  if (this != &other) {
    if (handle_) ::DeleteObject(reinterpret_cast<HGDIOBJ>(handle_));
    handle_ = other.handle_;
    // Without this both objects would delete the same font.
    other.handle_ = 0;
  }
  return *this;
}

}  // namespace savepane::win32
