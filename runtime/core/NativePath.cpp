/*
 * Converts a path between Unicode text and the form the system's file calls take, with the
 * conversions chosen at compile time by _WIN32. utf8() goes through text(), so both show malformed
 * bytes the same way.
 */
#include "runtime/core/NativePath.h"

#include "runtime/core/Convert.h"

namespace savepane {

NativePath NativePath::fromNative(Native text) { return NativePath(std::move(text)); }

#ifdef _WIN32

NativePath NativePath::fromUtf16(std::u16string_view text) { return NativePath(Native(text.begin(), text.end())); }

NativePath NativePath::fromUtf8(std::string_view text) { return fromUtf16(savepane::fromUtf8(text)); }

std::u16string NativePath::text() const { return std::u16string(native_.begin(), native_.end()); }

#else

NativePath NativePath::fromUtf16(std::u16string_view text) { return NativePath(toUtf8(text)); }

NativePath NativePath::fromUtf8(std::string_view text) { return NativePath(Native(text)); }

std::u16string NativePath::text() const { return savepane::fromUtf8(native_); }

#endif

std::string NativePath::utf8() const { return toUtf8(text()); }

// Each char becomes one native unit with no conversion, which is right for ASCII alone.
NativePath NativePath::withSuffix(std::string_view ascii) const {
  Native out = native_;
  out.append(ascii.begin(), ascii.end());
  return NativePath(std::move(out));
}

}  // namespace savepane
