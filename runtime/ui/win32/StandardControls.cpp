// The Win32 standard controls: the system's EDIT, BUTTON (check box) and
// COMBOBOX (drop-down list) windows, subclassed so that their peers see
// their messages, with the notifications their parent forwards.
#include "runtime/ui/win32/Backend.h"

#include <algorithm>
#include <utility>

#include "runtime/ui/win32/Wide.h"

namespace savepane {
namespace {

// The length asked first may be larger than what is copied, so the string is cut to the count
// GetWindowTextW returns. For "abc" n is 3, the buffer holds 4 with room for the terminating null,
// and 3 units stay. A failed read leaves an empty string.
std::u16string windowText(HWND h) {
  const int n = ::GetWindowTextLengthW(h);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(h, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(std::max(0, got)));
  return win32::utf16(text);
}

// Puts one window where another stands: the screen rectangle is mapped into the parent of the
// first window, since SetWindowPos takes a child's place in parent coordinates. The font handle
// itself is passed on, not a copy, so the font has to outlive both windows.
void copyPlaceAndFont(HWND from, HWND to) {
  ::RECT r{};
  ::GetWindowRect(from, &r);
  ::MapWindowPoints(nullptr, ::GetParent(from), reinterpret_cast<::POINT*>(&r), 2);
  ::SetWindowPos(to, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(to, WM_SETFONT, ::SendMessageW(from, WM_GETFONT, 0, 0), FALSE);
}

// The face colour a control's text sits on, for the colour messages.
LRESULT faceColours(WPARAM dc) {
  ::SetBkColor(reinterpret_cast<::HDC>(dc), ::GetSysColor(COLOR_BTNFACE));
  ::SetTextColor(reinterpret_cast<::HDC>(dc), ::GetSysColor(COLOR_BTNTEXT));
  // This brush belongs to the system and must not be deleted.
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace

// A single-line EDIT: its frame is the system's own, following the extended
// style; the mark tints the background and rings the outer edge.
struct EditPeer : win32::StandardPeer {
  explicit EditPeer(EditBox* box) : StandardPeer(box) {}
  ~EditPeer() override {
    // The edit paints with this brush but does not own it, so the peer frees it.
    if (tintBrush) ::DeleteObject(tintBrush);
  }

  // Takes what the edit sends its parent. True means the message is answered and *result holds the
  // answer; false leaves *result untouched.
  bool handleNotification(UINT m, WPARAM w, LPARAM, LRESULT* result) override {
    switch (m) {
      case WM_COMMAND:
        if (HIWORD(w) != EN_CHANGE) return false;
        // EN_CHANGE comes for text set by the program as well as for typing. The setting flag
        // tells them apart: setText raises onChanged alone, typing raises onEdited and then
        // onChanged.
        if (!setting && onEdited) onEdited();
        if (onChanged) onChanged();
        *result = 0;
        return true;
      // An enabled edit asks for its colours with WM_CTLCOLOREDIT, a disabled or read-only one
      // with WM_CTLCOLORSTATIC; taking both keeps the mark visible in either state.
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORSTATIC:
        // The brush fills the empty area and the background colour fills the cells behind the
        // letters, so a mark has to set both.
        if (!mark) return false;
        ::SetBkColor(reinterpret_cast<::HDC>(w), mark->tint);
        ::SetTextColor(reinterpret_cast<::HDC>(w), ::GetSysColor(COLOR_WINDOWTEXT));
        *result = reinterpret_cast<LRESULT>(tintBrush);
        return true;
      default: return false;
    }
  }

  bool handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override {
    switch (m) {
      case WM_KEYDOWN:
        // Ctrl+A selects the whole text, as other platforms' edits do.
        if (w != 'A' || ::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0 || ::GetKeyState(VK_SHIFT) < 0)
          return false;
        ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
        *result = 0;
        return true;
      // Handling WM_KEYDOWN does not stop this character: TranslateMessage has already posted it
      // as a message of its own.
      case WM_CHAR:
        if (w != 1) return false;  // the Ctrl+A character: nothing to type
        *result = 0;
        return true;
      // The original procedure goes first and turns the window rectangle into the client
      // rectangle, so the padding comes off what is left inside the frame. With w set, l points to
      // NCCALCSIZE_PARAMS, otherwise to a plain RECT.
      case WM_NCCALCSIZE: {
        *result = callOriginal(m, w, l);
        // The one line of text sits in the middle of the box, as on other
        // platforms: the room above and below it is outside the client
        // area, painted with the background.
        auto* r = w ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0] : reinterpret_cast<::RECT*>(l);
        // A client area 31 high with a line of 16 has 13 to spare: 6 go above and 7 below, leaving
        // 18 for the text. A box too low for its font gets 0, never a negative padding.
        const int spare = std::max(0, static_cast<int>(r->bottom - r->top) - lineHeight() - 2);
        padTop = spare / 2;
        padBottom = spare - padTop;
        r->top += padTop;
        r->bottom -= padBottom;
        return true;
      }
      // The padding is outside the client area, so the original answers that nothing is there.
      // Turning that into HTCLIENT lets a click in it reach the text.
      case WM_NCHITTEST: {
        *result = callOriginal(m, w, l);
        // The room above and below the text is the box's too.
        if (*result == HTNOWHERE || *result == HTBORDER) {
          ::RECT inner = clientInWindow();
          ::RECT outer{};
          ::GetWindowRect(hwnd, &outer);
          // Both sides of the comparison are in window coordinates. Only x is checked, so the
          // frame's left and right sides keep the original's answer.
          const int x = win32::xOfLParam(l) - outer.left;
          if (x >= inner.left && x < inner.right) *result = HTCLIENT;
        }
        return true;
      }
      // The order matters: the system draws its frame, the padding is filled next, and the mark's
      // ring goes last so that it lies over the frame's outer edge.
      case WM_NCPAINT:
        *result = callOriginal(m, w, l);
        paintPadding();
        paintMarkEdge();
        return true;
      case WM_PAINT:
        *result = callOriginal(m, w, l);
        // A frameless box has its ring on the client area.
        paintMarkEdge();
        return true;
      default: return false;
    }
  }

  // The height of a line of text in the box's font.
  int lineHeight() const {
    ::HDC dc = ::GetDC(hwnd);
    // A null answer means no font has been set; the line is then measured in the stock GUI font.
    // The DC's old font is put back before the DC is released.
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    ::HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return tm.tmHeight;
  }

  // The client area in the window's own coordinates.
  ::RECT clientInWindow() const {
    ::RECT client{}, outer{};
    ::GetClientRect(hwnd, &client);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<::POINT*>(&client), 2);
    ::GetWindowRect(hwnd, &outer);
    ::OffsetRect(&client, -outer.left, -outer.top);
    // For a window at (100, 50) on the screen whose client area starts at (102, 58), the left and
    // top here are 2 and 8.
    return client;
  }

  void paintPadding() {
    if (padTop == 0 && padBottom == 0) return;
    const ::RECT inner = clientInWindow();
    ::HDC dc = ::GetWindowDC(hwnd);
    // The colour the box's text sits on, as its parent tells it.
    const HWND parent = ::GetParent(hwnd);
    // Disabled and read-only edits sit on the face colour, as the system paints them.
    const bool plain = ::IsWindowEnabled(hwnd) && !(::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY);
    const UINT colourMessage = plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = parent ? reinterpret_cast<HBRUSH>(::SendMessageW(parent, colourMessage, reinterpret_cast<WPARAM>(dc),
                                                                  reinterpret_cast<LPARAM>(hwnd)))
                        : nullptr;
    if (!brush) brush = ::GetSysColorBrush(plain ? COLOR_WINDOW : COLOR_BTNFACE);
    const ::RECT above{inner.left, inner.top - padTop, inner.right, inner.top};
    const ::RECT below{inner.left, inner.bottom, inner.right, inner.bottom + padBottom};
    ::FillRect(dc, &above, brush);
    ::FillRect(dc, &below, brush);
    ::ReleaseDC(hwnd, dc);
  }

  // Set by WM_NCCALCSIZE and read by paintPadding; both stay 0 until the first calculation.
  int padTop = 0, padBottom = 0;

  // Draws a ring one pixel wide around the whole window, frame included, hence the window DC and a
  // rectangle moved to (0, 0).
  void paintMarkEdge() {
    if (!mark) return;
    ::HDC dc = ::GetWindowDC(hwnd);
    ::RECT r{};
    ::GetWindowRect(hwnd, &r);
    ::OffsetRect(&r, -r.left, -r.top);
    // This brush is done with inside the call, unlike tintBrush, which the edit still uses after
    // the colour message has returned.
    HBRUSH brush = ::CreateSolidBrush(mark->edge);
    ::FrameRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(hwnd, dc);
  }

  std::function<void()> onEdited, onChanged;
  // True while setText is changing the window's text.
  bool setting = false;
  std::optional<EditBox::Mark> mark;
  // Owned by the peer; setMark replaces it together with the mark, so it is null while there is no
  // mark.
  HBRUSH tintBrush = nullptr;
};

namespace {
// The cast is unchecked; it holds because the EditBox constructor stores an EditPeer in peer_.
EditPeer& editOf(ControlPeer* p) { return *static_cast<EditPeer*>(p); }
// ES_AUTOHSCROLL lets the text grow past the width of the box; without it typing stops at the
// edge.
constexpr DWORD kEditStyle = WS_TABSTOP | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_LEFT;
}  // namespace

EditBox::EditBox(Control* holder) : Control(holder) {
  auto* peer = new EditPeer(this);
  peer_ = peer;
  win32::createStandardWindow(peer, L"EDIT", kEditStyle, WS_EX_CLIENTEDGE, win32::parentHwndOf(holder));
}

EditBox::EditBox(Control* holder, const EditBox& like, const PixelRect& place, bool visible) : Control(holder) {
  auto* peer = new EditPeer(this);
  peer_ = peer;
  tag = like.tag;
  const HWND from = like.peer_->hwnd;
  const std::wstring text = win32::wide(windowText(from));
  win32::createStandardWindow(peer, L"EDIT", static_cast<DWORD>(::GetWindowLongPtrW(from, GWL_STYLE)),
                              static_cast<DWORD>(::GetWindowLongPtrW(from, GWL_EXSTYLE)),
                              win32::parentHwndOf(holder),
                              {place, visible, text.c_str(), reinterpret_cast<HFONT>(::SendMessageW(from, WM_GETFONT, 0, 0))});
  // The frame once more, now that the peer sees it: the line of text sits
  // in the middle of the box.
  ::SetWindowPos(peer->hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

EditBox::~EditBox() = default;

std::u16string EditBox::text() const { return windowText(peer_->hwnd); }

// Equal text returns before the window is touched, so no handler runs and the caret stays where it
// is.
void EditBox::setText(const std::u16string& text) {
  EditPeer& p = editOf(peer_);
  // As elsewhere: the same text again is no change.
  if (windowText(p.hwnd) == text) return;
  // SetWindowTextW sends EN_CHANGE before it returns, so the flag is still up when the
  // notification arrives. The former value is put back, not false: if an onChanged handler calls
  // setText again, the inner call must not lower the flag of the outer one.
  const bool was = std::exchange(p.setting, true);
  ::SetWindowTextW(p.hwnd, win32::wide(text).c_str());
  p.setting = was;
}

void EditBox::setOnTextEdited(std::function<void()> handler) { editOf(peer_).onEdited = std::move(handler); }
void EditBox::setOnTextChanged(std::function<void()> handler) { editOf(peer_).onChanged = std::move(handler); }

// Read from the live window, so a style changed after creation shows here.
std::uint32_t EditBox::edgeStyle() const {
  return static_cast<std::uint32_t>(::GetWindowLongPtrW(peer_->hwnd, GWL_EXSTYLE)) &
         (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
}

// The system greys a read-only edit's background itself (it asks its
// parent with WM_CTLCOLORSTATIC then).
void EditBox::setReadOnly(bool readOnly) {
  ::SendMessageW(peer_->hwnd, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
  ::RedrawWindow(peer_->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

bool EditBox::isReadOnly() const { return (::GetWindowLongPtrW(peer_->hwnd, GWL_STYLE) & ES_READONLY) != 0; }

void EditBox::setMark(std::optional<Mark> mark) {
  EditPeer& p = editOf(peer_);
  p.mark = mark;
  if (p.tintBrush) ::DeleteObject(p.tintBrush);
  // Mark and brush are both replaced before the redraw, which asks for them again. RDW_FRAME is
  // needed because the ring and the padding lie outside the client area; without it a removed mark
  // would leave its ring behind.
  p.tintBrush = mark ? ::CreateSolidBrush(mark->tint) : nullptr;
  ::RedrawWindow(p.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

std::optional<EditBox::Mark> EditBox::mark() const { return editOf(peer_).mark; }

EditBox* EditBox::clone(Control* holder, const PixelRect& place, bool visible) const {
  return new EditBox(holder, *this, place, visible);
}

// The copy gets place, font, text and tag, but neither the handlers nor the mark, and starts
// hidden.
EditBox* EditBox::clone(Control* newHolder) const {
  auto* e = new EditBox(newHolder);
  copyPlaceAndFont(peer_->hwnd, e->peer_->hwnd);
  e->setText(text());
  e->tag = tag;
  e->hide();
  return e;
}

struct CheckPeer : win32::StandardPeer {
  explicit CheckPeer(CheckBox* box) : StandardPeer(box) {}
  bool handleNotification(UINT m, WPARAM w, LPARAM, LRESULT* result) override {
    if (m != WM_CTLCOLORSTATIC && m != WM_CTLCOLORBTN) return false;
    *result = faceColours(w);
    return true;
  }
};

namespace {
// BS_AUTOCHECKBOX makes the system turn the check on each click, so the peer needs no click
// handling of its own.
constexpr DWORD kCheckStyle = WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTOCHECKBOX;
}  // namespace

CheckBox::CheckBox(Control* holder) : Control(holder) {
  auto* peer = new CheckPeer(this);
  peer_ = peer;
  win32::createStandardWindow(peer, L"BUTTON", kCheckStyle, 0, win32::parentHwndOf(holder));
}

CheckBox::~CheckBox() = default;

// 0 is unchecked, 1 checked and 2 greyed, the same numbers that setValue takes.
int CheckBox::value() const {
  switch (::SendMessageW(peer_->hwnd, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 0;
  }
}

// The style goes first because the greyed state belongs to three-state boxes only. A value other
// than 1 or 2 unchecks the box.
void CheckBox::setValue(int v) {
  // Greyed is a third state only while it is the value.
  ::SendMessageW(peer_->hwnd, BM_SETSTYLE, v == 2 ? BS_AUTO3STATE : BS_AUTOCHECKBOX, TRUE);
  ::SendMessageW(peer_->hwnd, BM_SETCHECK, v == 1 ? BST_CHECKED : v == 2 ? BST_INDETERMINATE : BST_UNCHECKED, 0);
}

std::u16string CheckBox::caption() const { return windowText(peer_->hwnd); }
void CheckBox::setCaption(const std::u16string& caption) {
  ::SetWindowTextW(peer_->hwnd, win32::wide(caption).c_str());
}

CheckBox::CheckBox(Control* holder, const CheckBox& like, const PixelRect& place, bool visible,
                   const std::u16string& caption)
    : Control(holder) {
  auto* peer = new CheckPeer(this);
  peer_ = peer;
  tag = like.tag;
  const HWND from = like.peer_->hwnd;
  const std::wstring text = win32::wide(caption);
  win32::createStandardWindow(peer, L"BUTTON", static_cast<DWORD>(::GetWindowLongPtrW(from, GWL_STYLE)),
                              static_cast<DWORD>(::GetWindowLongPtrW(from, GWL_EXSTYLE)),
                              win32::parentHwndOf(holder),
                              {place, visible, text.c_str(), reinterpret_cast<HFONT>(::SendMessageW(from, WM_GETFONT, 0, 0))});
  // Unticked is how a check box starts.
  if (const int v = like.value()) setValue(v);
}

CheckBox* CheckBox::clone(Control* holder, const PixelRect& place, bool visible, const std::u16string& caption) const {
  return new CheckBox(holder, *this, place, visible, caption);
}

// Going through setValue gives a greyed original's copy the three-state style too. The copy starts
// hidden.
CheckBox* CheckBox::clone(Control* newHolder) const {
  auto* c = new CheckBox(newHolder);
  copyPlaceAndFont(peer_->hwnd, c->peer_->hwnd);
  c->setCaption(caption());
  c->setValue(value());
  c->tag = tag;
  c->hide();
  return c;
}

// A drop-down list; the wheel turns it only while it has the focus.
struct ComboPeer : win32::StandardPeer {
  explicit ComboPeer(ComboList* list) : StandardPeer(list) {}

  // Index -1 asks for the closed field's height, not a list row's. A field of 16 with an edge of 2
  // gives 16 + 4 + 2 = 22.
  int fieldHeight() const {
    return static_cast<int>(::SendMessageW(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) +
           2 * ::GetSystemMetrics(SM_CYEDGE) + 2;
  }

  // The window's height is the field and its list's room together.
  int windowHeightFor(int height) const override {
    const int rows = 12;
    const int item = static_cast<int>(::SendMessageW(hwnd, CB_GETITEMHEIGHT, 0, 0));
    // With a height of 20, a field of 22 and rows of 16 this is 22 + 192 + 2 = 216. A failed query
    // answers -1 and counts as a row of 1, so the sum never shrinks below the field.
    return std::max(height, fieldHeight()) + rows * std::max(item, 1) + 2;
  }

  bool handleNotification(UINT m, WPARAM w, LPARAM, LRESULT* result) override {
    if (m != WM_COMMAND) return false;
    const WORD code = HIWORD(w);
    // Browsing the dropped list is no choice yet; closing it is.
    const bool chosen = (code == CBN_SELCHANGE && !::SendMessageW(hwnd, CB_GETDROPPEDSTATE, 0, 0)) ||
                        code == CBN_CLOSEUP;
    if (!chosen) return false;
    // Closing the list without a new choice also gets here; report drops it because the index
    // equals last.
    report();
    *result = 0;
    return true;
  }

  bool handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override {
    switch (m) {
      case WM_MOUSEWHEEL:
        if (::GetFocus() == hwnd) return false;
        *result = 0;
        return true;
      case WM_PAINT:
        *result = callOriginal(m, w, l);
        paintMarkEdge();
        return true;
      default: return false;
    }
  }

  // The ring over the face the system has drawn.
  void paintMarkEdge() {
    if (!mark) return;
    ::HDC dc = ::GetDC(hwnd);
    ::RECT r{};
    ::GetClientRect(hwnd, &r);
    HBRUSH brush = ::CreateSolidBrush(mark->edge);
    ::FrameRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(hwnd, dc);
  }

  std::optional<EditBox::Mark> mark;

  // -1 when nothing is selected, the same value that last starts with.
  int current() const { return static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0)); }

  void report() {
    const int now = current();
    if (now == last) return;
    // Stored before the handler runs, so a handler that sets the index again is compared with the
    // new value and not with the old one.
    last = now;
    if (onChanged) onChanged(now);
  }

  std::function<void(int)> onChanged;
  // The index last reported or quietly accepted.
  int last = -1;
};

namespace {
ComboPeer& comboOf(ControlPeer* p) { return *static_cast<ComboPeer*>(p); }
// There is no CBS_SORT, so items keep the order they were added in and an index stays tied to its
// item.
constexpr DWORD kComboStyle = WS_TABSTOP | WS_CLIPSIBLINGS | WS_VSCROLL | CBS_DROPDOWNLIST;
}  // namespace

ComboList::ComboList(Control* holder) : Control(holder) {
  auto* peer = new ComboPeer(this);
  peer_ = peer;
  win32::createStandardWindow(peer, L"COMBOBOX", kComboStyle, 0, win32::parentHwndOf(holder));
}

ComboList::~ComboList() = default;

void ComboList::appendItems(const std::vector<std::u16string>& items) {
  const HWND h = peer_->hwnd;
  // Room for them all at once, not grown item by item.
  std::size_t chars = 0;
  for (const std::u16string& item : items) chars += item.size() + 1;
  ::SendMessageW(h, CB_INITSTORAGE, items.size(), chars * sizeof(wchar_t));
  ::SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  std::wstring text;
  for (const std::u16string& item : items) {
    // Up to the first NUL, as the list's C-string call takes it.
    const std::size_t nul = item.find(u'\0');
    text.assign(item.begin(), nul == std::u16string::npos ? item.end() : item.begin() + static_cast<std::ptrdiff_t>(nul));
    ::SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(h, nullptr, TRUE);
}

void ComboList::replaceItems(const std::vector<std::u16string>& items) {
  ComboPeer& p = comboOf(peer_);
  const int selected = p.current();
  ::SendMessageW(p.hwnd, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(p.hwnd, CB_RESETCONTENT, 0, 0);
  ::SendMessageW(p.hwnd, WM_SETREDRAW, TRUE, 0);
  appendItems(items);
  ::SendMessageW(p.hwnd, CB_SETCURSEL, static_cast<WPARAM>(selected < count() ? selected : -1), 0);
  p.last = p.current();
}

int ComboList::count() const { return static_cast<int>(::SendMessageW(peer_->hwnd, CB_GETCOUNT, 0, 0)); }

// An index outside the list gives an empty string. The buffer has one unit more than the length
// because CB_GETLBTEXT writes the terminating null as well.
std::u16string ComboList::itemText(int index) const {
  const LRESULT n = ::SendMessageW(peer_->hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const LRESULT got = ::SendMessageW(peer_->hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
  return win32::utf16(text);
}

int ComboList::currentIndex() const { return comboOf(peer_).current(); }

// CB_SETCURSEL sends no CBN_SELCHANGE, so the change is reported by hand. An index outside the
// list clears the selection: 5 in a list of 3 becomes -1, and the handler gets -1 if something was
// selected before.
void ComboList::setCurrentIndex(int index) {
  ComboPeer& p = comboOf(peer_);
  ::SendMessageW(p.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index < 0 || index >= count() ? -1 : index), 0);
  p.report();
}

void ComboList::setCurrentIndexQuietly(int index) {
  ComboPeer& p = comboOf(peer_);
  ::SendMessageW(p.hwnd, CB_SETCURSEL, static_cast<WPARAM>(index < 0 || index >= count() ? -1 : index), 0);
  // last must follow even though nobody is told. After a quiet move from 0 to 2, a user going back
  // to 0 would otherwise look unchanged and go unreported.
  p.last = p.current();
}

void ComboList::setOnIndexChanged(std::function<void(int)> handler) { comboOf(peer_).onChanged = std::move(handler); }

// The closed field alone, without the list's room that windowHeightFor adds.
int ComboList::preferredHeight() const { return comboOf(peer_).fieldHeight(); }

void ComboList::setMark(std::optional<EditBox::Mark> mark) {
  comboOf(peer_).mark = mark;
  ::RedrawWindow(peer_->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

std::optional<EditBox::Mark> ComboList::mark() const { return comboOf(peer_).mark; }

}  // namespace savepane
