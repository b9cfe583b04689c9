#include "runtime/ui/win32/MessageBoxDialog.h"

#include "runtime/core/Messages.h"
#include "runtime/ui/win32/HandleValue.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ui/win32/Wide.h"

namespace savepane::win32 {
namespace {

// Names of the standard buttons that the system's box has no place for.
// The access keys follow the system's boxes.
constexpr Message kOk{u"OK", u"确定"};
constexpr Message kCancel{u"Cancel", u"取消"};
constexpr Message kSave{u"&Save", u"保存(&S)"};
constexpr Message kDiscard{u"Do&n't Save", u"不保存(&N)"};

// One place of the system's button set: its command id and the record's
// button there.
struct Place {
  int id = 0;
  int button = -1;
};

struct Layout {
  UINT type = MB_OK;
  std::vector<Place> places;  // in the order the box shows them
};

// The button meant for Escape: the record's, else its Cancel button.
int escapeOf(const MessageBoxContent& box) {
  const int n = static_cast<int>(box.buttons.size());
  if (box.escapeButton >= 0 && box.escapeButton < n) return box.escapeButton;
  for (int i = 0; i < n; ++i)
    if (box.buttons[static_cast<std::size_t>(i)].role == StandardButton::Cancel) return i;
  return -1;
}

// Only the Cancel place answers Escape and the close box, so the escape
// button goes there (last, as the system orders its buttons); the others
// keep the record's order.
std::optional<Layout> layoutOf(const MessageBoxContent& box) {
  const int n = static_cast<int>(box.buttons.size());
  const int escape = escapeOf(box);
  std::vector<int> others;
  for (int i = 0; i < n; ++i)
    if (i != escape || n == 1) others.push_back(i);
  switch (n) {
    case 0: return Layout{MB_OK, {{IDOK, -1}}};
    case 1: return Layout{MB_OK, {{IDOK, 0}}};
    case 2:
      if (escape < 0) return Layout{MB_YESNO, {{IDYES, 0}, {IDNO, 1}}};
      return Layout{MB_OKCANCEL, {{IDOK, others[0]}, {IDCANCEL, escape}}};
    case 3:
      if (escape < 0) return Layout{MB_ABORTRETRYIGNORE, {{IDABORT, 0}, {IDRETRY, 1}, {IDIGNORE, 2}}};
      return Layout{MB_YESNOCANCEL, {{IDYES, others[0]}, {IDNO, others[1]}, {IDCANCEL, escape}}};
    default: return std::nullopt;
  }
}

// The caption a place is to show; empty where the system's own name is
// the right one (OK on the OK place, Cancel on the Cancel place).
std::wstring captionFor(const MessageButton& button, int id) {
  switch (button.role) {
    case StandardButton::None: return wide(button.caption);
    case StandardButton::Ok: return id == IDOK ? std::wstring() : wide(localized(kOk));
    case StandardButton::Cancel: return id == IDCANCEL ? std::wstring() : wide(localized(kCancel));
    case StandardButton::Save: return wide(localized(kSave));
    case StandardButton::Discard: return wide(localized(kDiscard));
  }
  return {};
}

struct Naming {
  HHOOK hook = nullptr;
  std::vector<std::pair<int, std::wstring>> names;  // command id, caption
};

// The box being named on this thread. A box opened while another is up
// finds the earlier hook gone: each hook ends itself at its box.
thread_local Naming* naming = nullptr;

RECT clientRectOf(HWND child, HWND box) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Widens the buttons (all alike, as the system draws them) to their
// longest caption, and the box when the row no longer fits, keeping the
// row centred or right-aligned as the system placed it.
void fitButtons(HWND box, const std::vector<HWND>& buttons) {
  if (buttons.empty()) return;
  std::vector<RECT> places;
  for (HWND b : buttons) places.push_back(clientRectOf(b, box));
  const int height = places.front().bottom - places.front().top;
  const int oldWidth = places.front().right - places.front().left;
  const int gap = places.size() > 1 ? places[1].left - places[0].right : 0;

  HDC dc = ::GetDC(box);
  const HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(box, WM_GETFONT, 0, 0)));
  // The system's margin around a caption: 4 dialog units each side.
  RECT margin{0, 0, 8, 0};
  ::MapDialogRect(box, &margin);
  int width = oldWidth;
  for (HWND b : buttons) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(b)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(b, text.data(), static_cast<int>(text.size()))));
    RECT extent{};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_SINGLELINE);
    width = std::max(width, static_cast<int>(extent.right - extent.left + margin.right));
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(box, dc);
  if (width == oldWidth) return;

  RECT client{};
  ::GetClientRect(box, &client);
  const int n = static_cast<int>(buttons.size());
  const int row = n * width + (n - 1) * gap;
  const int leftMargin = places.front().left;
  const int rightMargin = client.right - places.back().right;
  const bool centred = std::abs(leftMargin - rightMargin) <= 2;
  const int side = std::min(leftMargin, rightMargin);
  const int grow = std::max(0, row + 2 * side - static_cast<int>(client.right));
  if (grow > 0) {
    RECT outer{};
    ::GetWindowRect(box, &outer);
    ::SetWindowPos(box, nullptr, outer.left - grow / 2, outer.top, outer.right - outer.left + grow,
                   outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int clientWidth = static_cast<int>(client.right) + grow;
  int x = centred ? (clientWidth - row) / 2 : clientWidth - rightMargin - row;
  for (std::size_t i = 0; i < buttons.size(); ++i, x += width + gap)
    ::SetWindowPos(buttons[i], nullptr, x, places[i].top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(box, nullptr, TRUE);
}

// The buttons of a box in the order they stand, left to right.
std::vector<HWND> buttonsOf(HWND box, const std::vector<int>& ids) {
  std::vector<HWND> buttons;
  for (int id : ids)
    if (HWND button = ::GetDlgItem(box, id)) buttons.push_back(button);
  std::sort(buttons.begin(), buttons.end(),
            [box](HWND a, HWND b) { return clientRectOf(a, box).left < clientRectOf(b, box).left; });
  return buttons;
}

// The ids of the buttons the box on this thread was given captions for.
thread_local std::vector<int> namedIds;
constexpr UINT_PTR kRefitTimer = 0x5350;

// Some systems lay a box's buttons out again after activating it, back to
// the widths of their own captions: the fit is done once more from the
// box's own message loop, by then settled.
void CALLBACK refitButtons(HWND box, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(box, id);
  fitButtons(box, buttonsOf(box, namedIds));
}

LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  Naming* current = naming;
  const HHOOK hook = current ? current->hook : nullptr;
  if (code == HCBT_ACTIVATE && current && current->hook) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t kind[16] = {};
    ::GetClassNameW(box, kind, 16);
    if (std::wcscmp(kind, L"#32770") == 0) {
      current->hook = nullptr;
      ::UnhookWindowsHookEx(hook);
      namedIds.clear();
      for (const auto& [id, caption] : current->names) {
        HWND button = ::GetDlgItem(box, id);
        if (!button) continue;
        if (!caption.empty()) ::SetWindowTextW(button, caption.c_str());
        namedIds.push_back(id);
      }
      fitButtons(box, buttonsOf(box, namedIds));
      ::SetTimer(box, kRefitTimer, 0, refitButtons);
    }
  }
  return ::CallNextHookEx(hook, code, wParam, lParam);
}

UINT iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return MB_ICONINFORMATION;
    case MessageKind::Warning: return MB_ICONWARNING;
    case MessageKind::Critical: return MB_ICONERROR;
  }
  return 0;
}

}  // namespace

int showMessageBox(std::int32_t owner, const MessageBoxContent& box) {
  const std::optional<Layout> layout = layoutOf(box);
  if (!layout) return -1;

  UINT type = layout->type | iconOf(box.kind) | (owner ? MB_APPLMODAL : MB_TASKMODAL);
  Naming names;
  for (std::size_t place = 0; place < layout->places.size(); ++place) {
    const Place& p = layout->places[place];
    if (p.button < 0) continue;
    names.names.emplace_back(p.id, captionFor(box.buttons[static_cast<std::size_t>(p.button)], p.id));
    if (p.button == box.defaultButton) type |= static_cast<UINT>(MB_DEFBUTTON1 + 0x100 * place);
  }

  std::wstring text = wide(box.text);
  if (!box.informativeText.empty()) text += L"\n\n" + wide(box.informativeText);
  const std::wstring title = wide(box.title);

  Naming* const outer = std::exchange(naming, &names);
  names.hook = ::SetWindowsHookExW(WH_CBT, watchBoxes, nullptr, ::GetCurrentThreadId());
  const int answer = ::MessageBoxW(handleFromValue<HWND>(owner), text.c_str(), title.c_str(), type);
  if (names.hook) ::UnhookWindowsHookEx(names.hook);
  naming = outer;

  // A box with one button answers Escape with it, as the system documents
  // (some versions answer IDCANCEL there).
  const int id = layout->type == MB_OK && answer == IDCANCEL ? IDOK : answer;
  for (const Place& p : layout->places)
    if (p.id == id) return p.button;
  // Closed without a button (Escape where no place answers it), or failed.
  return -1;
}

}  // namespace savepane::win32
