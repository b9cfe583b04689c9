#pragma once
// The peers of the Win32 backend and what its files share: the window class
// of our own windows, the standard controls' subclassing, the default font,
// the message loop's key handling. For runtime/ui/win32 only.
#include "runtime/ui/win32/Win32Peer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ui/win32/DibSurface.h"
#include "runtime/ui/win32/GdiFont.h"

namespace savepane::win32 {

// The face windows and controls show their text in: the system's sans
// CJK face where it has one (the Linux build's is a sans face too), else
// the Song face every CJK-capable system has or maps.
const std::u16string& defaultFace();

// A standard control (EDIT, BUTTON, COMBOBOX) subclassed so that its peer
// sees its messages first.
struct StandardPeer : ControlPeer {
  using ControlPeer::ControlPeer;
  WNDPROC originalProc = nullptr;
  // The original procedure's answer, for a peer that adds to it.
  LRESULT callOriginal(UINT m, WPARAM w, LPARAM l) { return ::CallWindowProcW(originalProc, hwnd, m, w, l); }
};

// Our own window class; `peer` gets its messages from WM_NCCREATE on.
HWND createOwnWindow(ControlPeer* peer, DWORD style, DWORD exStyle, HWND parent, const wchar_t* title);
HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent);
// The same made at once as it stays: at `place`, shown or not, with its
// text and font (the default one for none).
struct StandardLook {
  PixelRect place;
  bool visible = true;
  const wchar_t* text = L"";
  HFONT font = nullptr;
};
HWND createStandardWindow(StandardPeer* peer, const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                          const StandardLook& look);

int dpiOf(HWND h);
// The DPI the layout is made at (Twips.h): fonts and pictures follow it, so
// that text keeps to the places measured for it.
int layoutDpi();
// The controls' font at a DPI; made once per DPI and kept.
HFONT defaultGuiFont(int dpi);

UINT taskMessage();
void runTask(LPARAM l);
// The message-only window tasks are posted to, made when first wanted.
HWND taskWindow();

// The tooltip of a window; an empty text removes it.
void setToolTipOf(HWND h, const std::u16string& tip);

// What the message loop does before translating: the form's shortcuts and
// access keys, Tab between controls. True when the message was used up.
bool preTranslate(MSG& msg);

inline int xOfLParam(LPARAM l) { return static_cast<short>(LOWORD(l)); }
inline int yOfLParam(LPARAM l) { return static_cast<short>(HIWORD(l)); }

struct FormPeer;

// A custom control's child window with its retained surface.
struct HostPeer : ControlPeer {
  explicit HostPeer(UserControlHost* host) : ControlPeer(host) {}
  ~HostPeer() override;
  UserControlHost* host() const { return static_cast<UserControlHost*>(owner); }
  bool handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override;

  // The surface follows the part of the window its parent shows; true when
  // it was remade (the control has been told).
  bool syncSurface();
  void erase();
  void paintCycle();
  // What the window shows (the surface over what lies behind it), drawn
  // on a context of the caller's: the screen's or a reader's.
  void paintWindow(::HDC dc);
  ColorRef backgroundRgb() const;
  double unitsPerPixel() const;
  void syncExtenderFromGeometry();
  void remakeFont();
  bool takeAccessKey(std::int16_t virtualKey);
  bool hits(int x, int y) const;

  DibSurface surface;
  GdiFont font;
  int surfaceWidth = -1, surfaceHeight = -1;
  // Where paintWindow composes the window before it goes on the screen;
  // kept from one paint to the next.
  ::HDC composeDc = nullptr;
  HBITMAP composeBitmap = nullptr;
  ::HGDIOBJ composeInitial = nullptr;
  int composeWidth = 0, composeHeight = 0;
  bool placing = false;
  bool leftPressed = false;
  bool inPaint = false;
  FormPeer* accessKeyForm = nullptr;
};

struct FormPeer : ControlPeer {
  explicit FormPeer(Form* form) : ControlPeer(form) {}
  Form* form() const { return static_cast<Form*>(owner); }
  bool handleMessage(UINT m, WPARAM w, LPARAM l, LRESULT* result) override;
  // Shortcuts and the access keys of the custom controls it holds.
  bool handleKey(const MSG& msg);
  void applyOuterSize();
  // Paints the face and the lightweight controls into `dc`, whose origin is
  // at the form's client point `origin` (a child window painting what shows
  // through it passes its own place).
  void paintSurface(::HDC dc, ::POINT origin, const ::RECT& area);
  // The same from the form's retained copy of its surface, painted again
  // only after surfaceChanged(), a resize or a change of the system's
  // colours: the custom controls show it through their transparent parts,
  // each at every paint.
  void copySurface(::HDC dc, ::POINT origin, const ::RECT& area);
  void surfaceStale() { retainedStale = true; }

  struct Shortcut {
    std::int16_t keyCode;
    std::int16_t shift;
    std::function<void()> action;
  };
  std::vector<Shortcut> shortcuts;
  std::vector<HostPeer*> accessKeyHolders;
  // The control that gets the focus once the window shows (a hidden window
  // cannot hold it), and the one that had it when the window was last
  // active, which gets it back when the window is active again.
  HWND pendingFocus = nullptr;
  HWND lastFocus = nullptr;
  bool acceptFiles = false;
  const LabelControl* pressed = nullptr;
  int scaleMode = 1;  // twips, for the custom controls it holds
  // The reason the system was given for holding up the session's end
  // (empty: none); kept here as well, for wine has no way to read it back.
  std::u16string sessionEndBlock;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  ~FormPeer() override;

 private:
  ::HDC retainedSurface();
  ::HDC retainedDc = nullptr;
  HBITMAP retainedBitmap = nullptr;
  ::HGDIOBJ retainedInitial = nullptr;
  int retainedWidth = -1, retainedHeight = -1;
  bool retainedStale = true;
};

FormPeer* formPeerOf(HWND h);

}  // namespace savepane::win32
