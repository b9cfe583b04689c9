/*
 * Connects a hosted control's entry points to its handlers and keeps its surface colour valid.
 */
#include "runtime/ui/UserControlHost.h"

#include "runtime/ui/Application.h"
#include "runtime/ui/SystemColors.h"

namespace savepane {

void UserControlHost::initNew() { onInitNew(); }
bool UserControlHost::load(const PropertyBagContents& bag) { return onLoad(bag); }
bool UserControlHost::save(PropertyBagContents& bag) { return onSave(bag); }

void UserControlHost::processPendingEvents() { savepane::processPendingEvents(); }

bool UserControlHost::setSurfaceForeColor(OleColor color) {
  // Refused colours leave foreColor_ as it was; 0x80000100 fails, for example, because a system
  // colour may use only its low byte.
  if (!rgbFromOle(color)) return false;
  foreColor_ = color;
  return true;
}

void UserControlHost::propertyChanged(const std::u16string& name) {
  if (propertyHandler_) propertyHandler_(name);
}

}  // namespace savepane
