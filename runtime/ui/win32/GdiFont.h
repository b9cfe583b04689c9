#pragma once
// A GDI font made from the persisted font, as CreateFontIndirectW takes it:
// the height from the size in ten-thousandths of a point at the DPI it is
// shown at, the weight as stored (0 is "don't care", shown as normal), the
// style bits, the character set, and the face name read in the code page
// of that character set.
#include <cstdint>
#include <string>

#include "runtime/core/RawValue.h"

namespace savepane::win32 {

struct FontRequest {
  std::int32_t height = 0;  // negative: the character height in pixels
  std::int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charset = 0;
  std::u16string face;  // at most 31 code units, as the record holds them
  bool operator==(const FontRequest&) const = default;
};

FontRequest fontRequestFor(const PersistedFont& font, int dpi);

// Whether the font system has a face of this name (installed or replaced).
bool faceInstalled(std::u16string_view face);

// Owns one HFONT; 0 when the system refused the request.
class GdiFont {
 public:
  GdiFont() = default;
  explicit GdiFont(const FontRequest& request);
  ~GdiFont();
  GdiFont(GdiFont&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
  GdiFont& operator=(GdiFont&& other) noexcept;
  GdiFont(const GdiFont&) = delete;
  GdiFont& operator=(const GdiFont&) = delete;

  std::uintptr_t handle() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }

 private:
  std::uintptr_t handle_ = 0;
};

}  // namespace savepane::win32
