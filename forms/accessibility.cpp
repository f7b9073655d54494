#include "accessibility.h"

#include "linewidget.h"

#include <QAbstractButton>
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

// An option, or a check box with the push-button look, switched through
// assistive technology (its one action) is clicked, as the mouse and the
// keyboard do: the forms answer clicks, and Qt's own interface would only
// flip the state behind the handlers' back.
class ClickedToggle : public QAccessibleWidget
{
public:
    explicit ClickedToggle(QAbstractButton *button)
        : QAccessibleWidget(button, button->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }
};

QAccessibleInterface *formsAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QPushButton") && static_cast<QAbstractButton *>(object)->isCheckable())
        return new ClickedToggle(static_cast<QAbstractButton *>(object));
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
