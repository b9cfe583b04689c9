// Tooltips: one tooltip window of the system per top-level window, a tool
// for each control that has a tip.
#include "runtime/ui/win32/Backend.h"

#include <commctrl.h>

#include <map>

#include "runtime/ui/win32/LateBound.h"
#include "runtime/ui/win32/Wide.h"

namespace savepane::win32 {
namespace {

HWND tipWindowFor(HWND root) {
  static std::map<HWND, HWND> tips;
  auto found = tips.find(root);
  if (found != tips.end() && ::IsWindow(found->second)) return found->second;
  static bool initialised = [] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    static auto* const init = lateBound<decltype(::InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    return init && init(&icc) != FALSE;
  }();
  (void)initialised;
  const HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr, instance(), nullptr);
  if (tip) ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  tips[root] = tip;
  return tip;
}

}  // namespace

void setToolTipOf(HWND h, const std::u16string& tip) {
  if (!h) return;
  const HWND root = ::GetAncestor(h, GA_ROOT);
  if (!root) return;
  const HWND tips = tipWindowFor(root);
  if (!tips) return;
  std::wstring text = wide(tip);
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  // uId is the control's own handle, and TTF_SUBCLASS lets the tooltip watch that control's mouse
  // messages without anyone relaying them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = root;
  info.uId = reinterpret_cast<UINT_PTR>(h);
  info.lpszText = text.data();
  ::SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  // The old tool is removed first, so a second call replaces the text instead of adding a
  // duplicate; an empty tip ends with the tool removed.
  if (!tip.empty()) ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace savepane::win32
