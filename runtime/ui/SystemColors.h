#pragma once
// OLE colours and the system colours they can name. The backend realises
// the system colours (the Qt one over the application palette, so that the
// custom controls follow the window's theme).
#include <cstdint>
#include <optional>

namespace savepane {

// 0x00BBGGRR, or with high byte 0x80 a system-colour index in the low byte.
using OleColor = std::uint32_t;
// 0x00BBGGRR, never a system-colour index.
using ColorRef = std::uint32_t;

// System-colour indexes, as GetSysColor numbers them.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;

constexpr OleColor kSysWindow = 0x80000005;
constexpr OleColor kSysWindowText = 0x80000008;
constexpr OleColor kSysButtonFace = 0x8000000F;
constexpr OleColor kSysButtonShadow = 0x80000010;
constexpr OleColor kSysButtonText = 0x80000012;
constexpr OleColor kSys3DHighlight = 0x80000014;
constexpr OleColor kSys3DDarkShadow = 0x80000015;
constexpr OleColor kSys3DLight = 0x80000016;

// Results of OleTranslateColor, with the platform's values.
constexpr std::int32_t kOleOk = 0;
constexpr std::int32_t kOleInvalidArg = static_cast<std::int32_t>(0x80070057);

// The colour a system-colour index stands for; nullopt for an index we do
// not map (5, 8, 15, 16, 18, 20, 21, 22 are mapped). Backend.
std::optional<ColorRef> systemColor(int index);

// Writes the RGB value of `color` to *rgb and returns kOleOk (S_OK); returns
// kOleInvalidArg (E_INVALIDARG) and leaves *rgb alone for an unknown system colour or a high
// byte other than 0x00 and 0x80. The palette handle is accepted and unused.
std::int32_t OleTranslateColor(OleColor color, std::uintptr_t palette, ColorRef* rgb);

// The translated colour; nullopt when it does not translate.
std::optional<ColorRef> rgbFromOle(OleColor color);

}  // namespace savepane
