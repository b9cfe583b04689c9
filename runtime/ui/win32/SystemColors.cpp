#include "runtime/ui/SystemColors.h"

#include <windows.h>

namespace savepane {
namespace {

// The highest index GetSysColor knows (COLOR_MENUBAR).
constexpr int kLastSystemColor = 30;

}  // namespace

std::optional<ColorRef> systemColor(int index) {
  // An index the system has no colour for has no brush either (GetSysColor
  // itself answers 0, black, which would pass for a colour).
  if (index < 0 || index > kLastSystemColor || !::GetSysColorBrush(index)) return std::nullopt;
  return static_cast<ColorRef>(::GetSysColor(index)) & 0x00FFFFFFu;
}

}  // namespace savepane
