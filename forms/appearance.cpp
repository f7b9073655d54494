#include "appearance.h"

#include "accessibility.h"
#include "formsstyle.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

// Q_INIT_RESOURCE must be used outside any namespace; the images live in a
// static library, so nothing else would pull them in.
static void initFormsResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace pagarel::forms
{

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

bool installSpanishTexts()
{
    // Owned by the application, which needs it until the end.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void installAppearance()
{
    installFontSubstitutes();
    installSpanishTexts();
    QApplication::setStyle(new FormsStyle);
    installAccessibility();
    initFormsResources();
}

} // namespace pagarel::forms
