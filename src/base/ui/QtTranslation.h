#pragma once
// Qt's own texts (the buttons and labels of the file dialogs, the standard buttons,
// the context menus of the text fields) in Japanese: the program speaks Japanese
// whatever the locale of the session says. The translation "qtbase_ja" is looked for
// where Qt keeps its translations (QLibraryInfo::TranslationsPath), as the installed
// program finds it.

class QCoreApplication;

namespace corvane::ui {

// Loads qtbase_ja and installs it in app (once); false when it was not found.
bool installJapaneseQtTranslation(QCoreApplication& app);

}  // namespace corvane::ui
