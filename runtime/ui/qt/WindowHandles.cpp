#include "runtime/ui/qt/QtPeer.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace savepane {
namespace {

struct Registry {
  QHash<const QObject*, std::int32_t> handles;
  QHash<std::int32_t, QWidget*> widgets;
  std::int32_t last = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

namespace qt {

std::int32_t handleOfWidget(QWidget* widget) {
  if (!widget) return 0;
  Registry& r = registry();
  auto found = r.handles.constFind(widget);
  if (found != r.handles.constEnd()) return *found;
  const std::int32_t handle = ++r.last;
  r.handles.insert(widget, handle);
  r.widgets.insert(handle, widget);
  // destroyed() arrives from ~QObject, when the widget part is gone already:
  // only the object's address is used from here on.
  QObject::connect(widget, &QObject::destroyed, [handle](QObject* object) {
    Registry& reg = registry();
    reg.handles.remove(object);
    reg.widgets.remove(handle);
  });
  return handle;
}

QWidget* widgetOfHandle(std::int32_t handle) {
  if (handle == 0) return nullptr;
  return registry().widgets.value(handle, nullptr);
}

}  // namespace qt
}  // namespace savepane
