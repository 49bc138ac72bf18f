/*
 * Loads the translation once and remembers it in a guarded pointer, which turns null when the
 * application deletes the translator, so that a later call loads it afresh.
 */
#include "base/ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace corvane::ui {

bool installJapaneseQtTranslation(QCoreApplication& app)
{
    static QPointer<QTranslator> installed;  // owned by the application
    if (installed)
        return true;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // Reached by a failed load and a refused install alike; installed stays null, so the next
        // call tries again.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

}  // namespace corvane::ui
