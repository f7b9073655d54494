#include "appearance.h"

#include "accessibility.h"
#include "formsstyle.h"
#include "qtspanish.h"

#include <QApplication>
#include <QFont>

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

void installAppearance()
{
    installFontSubstitutes();
    installQtSpanish();
    QApplication::setStyle(new FormsStyle);
    installAccessibility();
    initFormsResources();
}

} // namespace pagarel::forms
