#pragma once
// Qt's own texts (standard buttons, the file dialog) in the user's language,
// from the translations the platform installs beside Qt.
class QCoreApplication;
class QLocale;
class QTranslator;

namespace savepane {

// Installs Qt's translation for locale on app and gives it (owned by app);
// nullptr when the platform has none for that locale, as for English.
QTranslator* installQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace savepane
