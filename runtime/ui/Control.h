#pragma once
// What every window of the interface has, top-level or child: a place and a
// size in its holder's client pixels, visibility, the enabled flag, the
// keyboard focus, a tooltip and a window handle (WindowHandles.h). The
// platform half is the backend's ControlPeer behind `peer_`.
//
// Ownership: a control made with a holder belongs to it. The holder deletes
// the children it still has when it goes; a child deleted first leaves its
// holder. A control is not copyable.
//
// Events reach the neutral classes through their virtual `on...` handlers
// (called by the backend; subclasses override them) or through the
// std::function callbacks set with `setOn...`. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ui/Geometry.h"

namespace savepane {

// Defined by each backend (runtime/ui/qt, runtime/ui/win32).
struct ControlPeer;
// Deletes a peer without calling back into its control; the backend's.
void destroyPeer(ControlPeer* peer);

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Control* holder() const { return holder_; }

  // The control's window handle (never 0 while it lives).
  std::int32_t hwnd() const;

  // Client pixels of the holder (a top-level window: screen pixels of its
  // client area).
  PixelRect geometry() const;
  void setGeometry(const PixelRect& rect);
  void move(int left, int top);
  void resize(int width, int height);
  int width() const;
  int height() const;

  void show();
  void hide();
  void setVisible(bool visible);
  // Whether it was hidden explicitly (a shown child of a hidden window is
  // not hidden, but not visible either).
  bool isHidden() const;
  // Shown, and every holder up to its top-level window shown too.
  bool isVisible() const;

  bool isEnabled() const;
  void setEnabled(bool enabled);

  bool hasFocus() const;
  void setFocus();

  std::u16string toolTip() const;
  void setToolTip(const std::u16string& tip);

  // Whether files dragged over it are its business (they are not a field's).
  void setAcceptDrops(bool on);

  // Repaint soon.
  void update();

  ControlPeer* peer() const { return peer_; }

 protected:
  // Made by the subclass's constructor (in the backend), which sets `peer_`.
  explicit Control(Control* holder);
  ControlPeer* peer_ = nullptr;

 private:
  Control* holder_ = nullptr;
  std::vector<Control*> children_;
};

}  // namespace savepane
