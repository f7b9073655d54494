#include "appearance.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

// Q_INIT_RESOURCE must be used outside any namespace; the images live in a
// static library, so nothing else would pull them in.
static void initFormsResources()
{
    Q_INIT_RESOURCE(forms);
}

namespace pagarel::forms {

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

void installAppearance()
{
    installFontSubstitutes();
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    initFormsResources();
}

} // namespace pagarel::forms
