/*
 * Loads Qt's qtbase Spanish translations for Argentina and installs them; the static translator
 * outlives its installation.
 */
#include "qtspanish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pagarel::forms
{

void installQtSpanish()
{
    static QTranslator translator;
    // Non-empty only after a successful load, so repeats return.
    if (!translator.isEmpty())
        return;
    if (translator.load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

} // namespace pagarel::forms
