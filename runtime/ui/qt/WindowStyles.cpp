/*
 * Keeps a style and an extended style word per widget handle in its own table, and turns
 * window-position calls into QWidget moves, resizes and restacking. Storing a word leaves the
 * widget untouched; a StyledFrame takes up the extended one when SetWindowPos gets
 * SWP_FRAMECHANGED.
 */
#include "runtime/ui/WindowStyles.h"

#include <QHash>
#include <QWidget>

#include "runtime/ui/qt/QtPeer.h"

namespace savepane {
namespace {

struct Words {
  std::int32_t style = 0;
  std::int32_t exStyle = 0;
};

// Handles are never reused, so a word left behind by a destroyed widget is
// never found by a stranger.
QHash<std::int32_t, Words>& words() {
  static QHash<std::int32_t, Words> w;
  return w;
}

// Null for a handle without a live widget or for another index. Use the pointer at once: a later
// insertion into the hash may move the words.
std::int32_t* wordOf(std::int32_t hwnd, int index) {
  if (!qt::widgetOfHandle(hwnd)) return nullptr;
  Words& w = words()[hwnd];
  if (index == GWL_EXSTYLE) return &w.exStyle;
  if (index == GWL_STYLE) return &w.style;
  return nullptr;
}

}  // namespace

void qt::setInitialWindowLong(QWidget* widget, int index, std::int32_t value) {
  if (std::int32_t* word = wordOf(qt::handleOfWidget(widget), index)) *word = value;
}

std::int32_t GetWindowLongA(std::int32_t hwnd, int index) {
  const std::int32_t* word = wordOf(hwnd, index);
  // A 0 can be a stored word as well as a failed lookup.
  return word ? *word : 0;
}

std::int32_t SetWindowLongA(std::int32_t hwnd, int index, std::int32_t value) {
  std::int32_t* word = wordOf(hwnd, index);
  if (!word) return 0;
  const std::int32_t previous = *word;
  *word = value;
  return previous;
}

bool SetWindowPos(std::int32_t hwnd, std::int32_t insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  QWidget* w = qt::widgetOfHandle(hwnd);
  if (!w) return false;
  if (!(flags & SWP_NOMOVE)) w->move(x, y);
  if (!(flags & SWP_NOSIZE)) w->resize(cx, cy);
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_BOTTOM) {
      w->lower();
    } else if (insertAfter == HWND_TOP) {
      w->raise();
    } else if (QWidget* sibling = qt::widgetOfHandle(insertAfter); sibling && sibling->parentWidget() == w->parentWidget()) {
      // stackUnder() works among siblings only; with any other handle the order stays and the call
      // still succeeds.
      w->stackUnder(sibling);
    }
  }
  if (flags & SWP_FRAMECHANGED) {
    if (auto* framed = dynamic_cast<qt::StyledFrame*>(w)) framed->applyExStyle(static_cast<std::uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    w->update();
  }
  return true;
}

}  // namespace savepane
