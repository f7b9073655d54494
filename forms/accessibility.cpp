#include "accessibility.h"

#include "linewidget.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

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

// A push button as assistive technology sees it. An option, or a check box
// with the push-button look, switched through assistive technology (its one
// action) is clicked, as the mouse and the keyboard do: the forms answer
// clicks, and Qt's own interface would only flip the state behind the
// handlers' back. Qt may make the interface while the layout file is still
// setting the button up, so everything is asked of the button when needed.
class FormButton : public QAccessibleWidget
{
public:
    explicit FormButton(QPushButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override
    {
        if (button()->menu())
            return QAccessible::ButtonMenu;
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        s.defaultButton = button()->isDefault();
        s.hasPopup = button()->menu() != nullptr;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{ownAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &action) override
    {
        if (action != ownAction())
            QAccessibleWidget::doAction(action);
        else if (button()->menu())
            button()->showMenu();
        else
            button()->click();
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(object()); }
    QString ownAction() const
    {
        if (button()->menu())
            return showMenuAction();
        return button()->isCheckable() ? toggleAction() : pressAction();
    }
};

QAccessibleInterface *formsAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QPushButton"))
        return new FormButton(static_cast<QPushButton *>(object));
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
