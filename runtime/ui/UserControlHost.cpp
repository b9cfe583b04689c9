/*
 * Forwards a container's persistence calls to the control's virtual handlers and relays property
 * changes back.
 */
#include "runtime/ui/UserControlHost.h"

#include "runtime/ui/Application.h"

namespace savepane {

void UserControlHost::initNew() { onInitNew(); }
bool UserControlHost::load(const PropertyBagContents& bag) { return onLoad(bag); }
bool UserControlHost::save(PropertyBagContents& bag) { return onSave(bag); }

// Qualified, because the bare name would call this method again.
void UserControlHost::processPendingEvents() { savepane::processPendingEvents(); }

void UserControlHost::propertyChanged(const std::u16string& name) {
  if (propertyHandler_) propertyHandler_(name);
}

}  // namespace savepane
