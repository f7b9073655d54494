#include "accessibility.h"

#include "linewidget.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>

namespace pagarel::forms
{

namespace
{

class FramedText : public QAccessibleWidget
{
public:
    explicit FramedText(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *formsAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(LineWidget::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    if (className == QLatin1String("QLabel") && qobject_cast<QGroupBox *>(object->parent()))
        return new FramedText(static_cast<QLabel *>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(formsAccessible);
}

} // namespace pagarel::forms
