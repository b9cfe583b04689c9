/*
 * Answers the program's application-wide questions from Qt's application object and gives it two
 * ways into the event loop. processPendingEvents handles waiting events before it returns, so
 * handlers can run inside the call; postTask returns at once.
 */
#include "runtime/ui/Application.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "runtime/core/AppPaths.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/DesignValues.h"
#include "runtime/ui/qt/QtPeer.h"

namespace savepane {

std::optional<std::int32_t> activeWindowHandle() {
  QWidget* active = QApplication::activeWindow();
  if (!active) return std::nullopt;
  return qt::handleOfWidget(active);
}

std::int32_t moduleInstance() { return kModuleInstance; }

std::u16string applicationTitle() {
  const QString name = QCoreApplication::applicationName();
  if (!name.isEmpty()) return name.toStdU16String();
  return fromUtf8(appBaseName());
}

void processPendingEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void postTask(std::function<void()> task) {
  // Even with a zero delay the task waits for the event loop, so it never runs inside the caller.
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(task));
}

}  // namespace savepane
