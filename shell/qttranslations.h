#pragma once
// Qt's own texts in Russian: the standard buttons and the file and colour
// dialogs of the windows beyond the drills, from Debian's
// qt6-translations-l10n. The program's own texts are Russian already.

class QCoreApplication;
class QTranslator;

namespace shell {

// Loads "qtbase_ru" from Qt's translations folder and installs it on
// `application` (which owns it); nullptr, and Qt's English, when the file
// is not there.
QTranslator* InstallQtTranslations(QCoreApplication& application);

}  // namespace shell
