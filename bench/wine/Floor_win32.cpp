// The floor of the Windows editor's start-up: the window the full payload
// describes (bench/startup's `make full`), made by hand with plain Win32
// calls and no project code, shown and painted once, then exit. 60 labels
// and 5 pictures (decoded by the system's codecs) drawn once on the
// window's own surface; 40 EDIT and 30 check-box BUTTON windows; a
// COMBOBOX of 100 items (or 65,536 with --selector); 10 flat buttons and 5
// etched frames of a class of its own, which show the window's surface
// beneath them and draw themselves on it. Every window is made at its
// place, size and style. Prints its peak working set for run.sh;
// --hold waits for the screenshot check (same-window.sh).
#include <windows.h>
#include <ole2.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "DpiAware.h"
#include "Hold.h"

namespace {

// 32 by 32 pixels of dark cyan, the benchmark payload's picture.
const unsigned char kPicturePng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7A, 0x7A, 0xF4, 0x00, 0x00, 0x00,
    0x2B, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0xED, 0xCE, 0xA1, 0x01, 0x00, 0x00, 0x0C, 0x02, 0x20, 0x4F, 0xF7,
    0xF3, 0xED, 0x0C, 0x0B, 0x81, 0x4E, 0xD2, 0xDE, 0x94, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0xC0, 0x3A, 0xF0, 0x9B, 0x93, 0xFC, 0x6A, 0x2E, 0x97, 0x05, 0x9C, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// The payload's places are in twips; 15 to a pixel at 96 dots an inch.
int px(int twips) { return (twips + 7) / 15; }

struct Pictures {
  std::vector<unsigned> bgra;  // premultiplied
  int width = 0, height = 0;
};

// One PNG through the system's codecs, as premultiplied 32-bit pixels.
Pictures decode(IWICImagingFactory* factory) {
  Pictures p;
  IStream* stream = SHCreateMemStream(kPicturePng, sizeof kPicturePng);
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  UINT w = 0, h = 0;
  if (stream && SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame, &converted)) &&
      SUCCEEDED(converted->GetSize(&w, &h))) {
    p.bgra.resize(static_cast<std::size_t>(w) * h);
    if (SUCCEEDED(converted->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(p.bgra.data())))) {
      p.width = static_cast<int>(w);
      p.height = static_cast<int>(h);
    }
  }
  if (converted) converted->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (stream) stream->Release();
  return p;
}

HFONT labelFont, buttonFont, buttonUnderline;
// The window's surface: the face, its labels and pictures, drawn once; the
// window and its flat buttons and frames copy from it.
HDC surfaceDc;

struct Label {
  RECT r;
  std::wstring text;
};
std::vector<Label> labels;
std::vector<POINT> picturePlaces;

void drawSurface(HWND window, IWICImagingFactory* factory) {
  RECT client;
  GetClientRect(window, &client);
  HDC screen = GetDC(window);
  surfaceDc = CreateCompatibleDC(screen);
  SelectObject(surfaceDc, CreateCompatibleBitmap(screen, client.right, client.bottom));
  ReleaseDC(window, screen);
  FillRect(surfaceDc, &client, GetSysColorBrush(COLOR_BTNFACE));
  SelectObject(surfaceDc, labelFont);
  SetBkMode(surfaceDc, TRANSPARENT);
  SetTextColor(surfaceDc, GetSysColor(COLOR_BTNTEXT));
  for (Label& l : labels)
    DrawTextW(surfaceDc, l.text.c_str(), static_cast<int>(l.text.size()), &l.r, DT_LEFT | DT_TOP | DT_WORDBREAK);
  for (const POINT& at : picturePlaces) {
    const Pictures pic = decode(factory);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pic.width;
    bi.bmiHeader.biHeight = -pic.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(surfaceDc);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      std::copy(pic.bgra.begin(), pic.bgra.end(), static_cast<unsigned*>(bits));
      HGDIOBJ old = SelectObject(dc, bitmap);
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      GdiAlphaBlend(surfaceDc, at.x, at.y, pic.width, pic.height, dc, 0, 0, pic.width, pic.height, blend);
      SelectObject(dc, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

// The part of the surface beneath a child of the window, into its DC.
void surfaceBeneath(HWND child, HDC dc, const RECT& client) {
  POINT at{0, 0};
  MapWindowPoints(child, GetParent(child), &at, 1);
  BitBlt(dc, 0, 0, client.right, client.bottom, surfaceDc, at.x, at.y, SRCCOPY);
}

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
             surfaceDc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
      EndPaint(h, &ps);
      return 0;
    }
    default: return DefWindowProcW(h, m, w, l);
  }
}

// A flat button: a light outline and its caption centred, the character
// after the & underlined.
LRESULT CALLBACK buttonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xCF, 0xCF, 0xCF));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      const POINT ring[] = {{0, 0}, {r.right - 1, 0}, {r.right - 1, r.bottom - 1}, {0, r.bottom - 1}, {0, 0}};
      Polyline(dc, ring, 5);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      wchar_t text[32];
      const std::wstring caption(text, static_cast<std::size_t>(GetWindowTextW(h, text, 32)));
      std::wstring parts[3] = {caption, L"", L""};
      if (const auto amp = caption.find(L'&'); amp != std::wstring::npos && amp + 1 < caption.size()) {
        parts[0] = caption.substr(0, amp);
        parts[1] = caption.substr(amp + 1, 1);
        parts[2] = caption.substr(amp + 2);
      }
      const std::wstring plain = parts[0] + parts[1] + parts[2];
      HGDIOBJ oldFont = SelectObject(dc, buttonFont);
      SIZE size, cell;
      GetTextExtentPoint32W(dc, plain.c_str(), static_cast<int>(plain.size()), &size);
      GetTextExtentPoint32W(dc, L"Xg", 2, &cell);
      int x = static_cast<int>(std::floor(r.right / 2.0 - size.cx / 2.0));
      const int y = static_cast<int>(std::floor(r.bottom / 2.0 - cell.cy / 2.0));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      for (int i = 0; i < 3; ++i) {
        if (parts[i].empty()) continue;
        SelectObject(dc, i == 1 ? buttonUnderline : buttonFont);
        SIZE s;
        GetTextExtentPoint32W(dc, parts[i].c_str(), static_cast<int>(parts[i].size()), &s);
        TextOutW(dc, x, y, parts[i].c_str(), static_cast<int>(parts[i].size()));
        x += s.cx;
      }
      SelectObject(dc, oldFont);
      EndPaint(h, &ps);
      return 0;
    }
    default: return DefWindowProcW(h, m, w, l);
  }
}

// A frame: an etched edge around what lies beneath it.
LRESULT CALLBACK frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      surfaceBeneath(h, dc, r);
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      EndPaint(h, &ps);
      return 0;
    }
    default: return DefWindowProcW(h, m, w, l);
  }
}

HFONT font(int height, BYTE charset, BYTE quality, const wchar_t* face, bool underline) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  lf.lfQuality = quality;
  lf.lfUnderline = underline;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

ATOM registerClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = name;
  return RegisterClassW(&wc);
}

}  // namespace

int main() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool hold = false, bigSelector = false;
  for (int i = 1; argv && i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--hold") == 0) hold = true;
    else if (std::wcscmp(argv[i], L"--selector") == 0) bigSelector = true;
    else {
      std::fprintf(stderr, "usage: floor_win32 [--selector] [--hold]\n");
      return 2;
    }
  }
  LocalFree(argv);

  becomeDpiAware();
  OleInitialize(nullptr);  // pictures, file drops and the shell's dialogs, as the editor
  HINSTANCE instance = GetModuleHandleW(nullptr);
  registerClass(L"FloorWindow", windowProc);
  registerClass(L"FloorButton", buttonProc);
  registerClass(L"FloorFrame", frameProc);
  labelFont = font(-12, DEFAULT_CHARSET, DEFAULT_QUALITY, L"SimSun", false);
  buttonFont = font(-12, GB2312_CHARSET, ANTIALIASED_QUALITY, L"\u5B8B\u4F53", false);
  buttonUnderline = font(-12, GB2312_CHARSET, ANTIALIASED_QUALITY, L"\u5B8B\u4F53", true);

  // Outer 15000 by 12000 twips, in the middle of the work area.
  const int outerW = px(15000), outerH = px(12000);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + (work.right - work.left - outerW) / 2, y = work.top + (work.bottom - work.top - outerH) / 2;
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, L"FloorWindow", L"\u6280\u80FD\u4FEE\u6539",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x, y, outerW, outerH,
                                nullptr, nullptr, instance, nullptr);

  for (int n = 1; n <= 60; ++n) {
    const int left = px(120 + (n - 1) / 20 * 4800), top = px(120 + (n - 1) % 20 * 300);
    labels.push_back({{left, top, left + px(1200), top + px(255)}, L"\u6280\u80FD " + std::to_wstring(n)});
  }
  for (int n = 1; n <= 5; ++n) picturePlaces.push_back({px(9600 + (n - 1) * 600), px(9600)});
  IWICImagingFactory* factory = nullptr;
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&factory));
  drawSurface(window, factory);
  if (factory) factory->Release();

  const auto child = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int l, int t, int w,
                         int h) {
    HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, l, t, w, h, window,
                             nullptr, instance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
    return c;
  };
  HWND firstField = nullptr;
  for (int n = 1; n <= 40; ++n) {
    HWND e = child(WS_EX_STATICEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT,
                   px(1500 + (n - 1) / 20 * 4800), px(120 + (n - 1) % 20 * 300), px(900), px(270));
    if (!firstField) firstField = e;
  }
  HWND combo = child(0, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, px(2400), px(9600), px(2415),
                     px(3000));
  const int items = bigSelector ? 65536 : 100;
  // Room for every item at once, and the list laid out once.
  SendMessageW(combo, CB_INITSTORAGE, items, items * 14 * sizeof(wchar_t));
  SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < items; ++i) {
    const std::wstring item = L"Member " + std::to_wstring(i + 1);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
  for (int n = 1; n <= 30; ++n)
    child(0, L"BUTTON", (L"Toggle " + std::to_wstring(n)).c_str(), WS_TABSTOP | BS_AUTOCHECKBOX,
          px(120 + (n - 1) / 10 * 4800), px(6300 + (n - 1) % 10 * 300), px(1500), px(255));
  for (int n = 1; n <= 10; ++n)
    child(0, L"FloorButton", n == 1 ? L"&Open" : L"&Save", WS_TABSTOP, px(120 + (n - 1) * 1400), px(10800), px(1215),
          px(375));

  // Frames last: a child made later stands beneath those before it.
  const int frameTops[] = {60, 60, 60, 6240, 10680}, frameLefts[] = {60, 4860, 9660, 60, 60};
  const int frameWidths[] = {4680, 4680, 4680, 14400, 14400}, frameHeights[] = {6060, 6060, 6060, 3120, 600};
  for (int n = 0; n < 5; ++n)
    child(0, L"FloorFrame", L"", 0, px(frameLefts[n]), px(frameTops[n]), px(frameWidths[n]), px(frameHeights[n]));

  DragAcceptFiles(window, TRUE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(firstField);
  // The first paint of the window and every child window happens here.
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  GdiFlush();
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("peak_kib %llu\n", static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
  std::fflush(stdout);
  if (hold) holdAfterPaint();
  // As the bare window: no destroying, which without a window manager makes
  // wine wait for the window to be withdrawn.
  ExitProcess(0);
}
