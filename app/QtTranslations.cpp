/*
 * Loads Qt's base translation for a locale and installs it for the whole application.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace savepane {

QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale) {
  auto* translator = new QTranslator(&app);
  // qtbase holds the dialogs' and the standard buttons' texts.
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    // Reached when loading or installing fails; undeleted, the unused translator would stay until
    // app, its parent, goes.
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace savepane
