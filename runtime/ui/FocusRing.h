#pragma once
// The dots of the focus ring, for both backends' surfaces: every other pixel
// of the one-pixel ring on the inclusive corners (l, t) and (r, b), chosen
// by the parity of x + y so that the dots run on round the corners, each
// pixel once (inverting a dot twice would take it away again).
namespace savepane {

template <class Dot>
void forEachFocusRingDot(int l, int t, int r, int b, Dot&& dot) {
  const auto at = [&](int x, int y) {
    if ((x + y) % 2 == 0) dot(x, y);
  };
  for (int x = l; x <= r; ++x) {
    at(x, t);
    if (b != t) at(x, b);
  }
  for (int y = t + 1; y < b; ++y) {
    at(l, y);
    if (r != l) at(r, y);
  }
}

}  // namespace savepane
