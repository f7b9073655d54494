#include "look.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QWidget>

namespace pagarel::forms::look
{

namespace
{

// The shape travels with the control as a dynamic property, so that the
// style can ask any widget it draws, popups included, which have none.
constexpr const char *kShapeProperty = "formShape";

// A disabled push-button-look caption is grey.
const QColor kDisabledCaption(0x80, 0x80, 0x80);

QColor resolve(const Colour &c)
{
    return c.source == Colour::Fixed ? QColor::fromRgb(c.rgb) : QApplication::palette().color(c.role);
}

} // namespace

void dress(QWidget *control, const Look &look)
{
    const bool hasBack = look.back.source != Colour::Inherited;
    const bool hasText = look.text.source != Colour::Inherited;
    if (hasBack || hasText || look.shape == Shape::Raised) {
        // Only the roles set here are the control's own; the rest still
        // follow the form and the desktop.
        QPalette palette;
        if (hasBack) {
            // A form's colour is its own background only; its text boxes
            // and buttons keep the desktop's.
            const QColor back = resolve(look.back);
            palette.setColor(QPalette::Window, back);
            if (!control->isWindow()) {
                palette.setColor(QPalette::Base, back);
                palette.setColor(QPalette::Button, back);
            }
        }
        if (hasText) {
            const QColor text = resolve(look.text);
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(role, text);
        }
        if (look.shape == Shape::Raised)
            palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledCaption);
        control->setPalette(palette);
        // Push buttons, text boxes, combo boxes and frames paint their own
        // background, within their edges.
        if (hasBack && !qobject_cast<QPushButton *>(control) && !qobject_cast<QLineEdit *>(control) &&
            !qobject_cast<QComboBox *>(control) && !qobject_cast<QGroupBox *>(control))
            control->setAutoFillBackground(true);
    }
    if (look.font.family) {
        QFont font(QString::fromLatin1(look.font.family));
        font.setPointSizeF(look.font.points);
        font.setBold(look.font.bold);
        control->setFont(font);
    }
    if (look.shape != Shape::Plain)
        control->setProperty(kShapeProperty, static_cast<int>(look.shape));
}

void apply(QWidget *form, std::span<const ControlLook> table)
{
    QHash<QString, QWidget *> byName;
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    byName.reserve(controls.size() + 1);
    for (QWidget *w : controls)
        byName.insert(w->objectName(), w);
    byName.insert(form->objectName(), form);
    QSet<QWidget *> coloured;
    for (const ControlLook &row : table) {
        QWidget *control = byName.value(QLatin1String(row.name));
        Q_ASSERT_X(control, "look::apply", row.name);
        if (!control)
            continue;
        dress(control, row.look);
        if (row.look.back.source != Colour::Inherited)
            coloured.insert(control);
    }
    // The form's colour is its own background only: controls without one of
    // their own (text boxes, scroll bars drawn by the desktop style, which
    // shades their edges from it) keep the desktop's.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    for (QWidget *w : controls) {
        if (w->isWindow() || coloured.contains(w))
            continue;
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, desktopWindow);
        w->setPalette(palette);
    }
}

void setBackground(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, colour);
    control->setPalette(palette);
}

Shape shapeOf(const QWidget *control)
{
    if (!control)
        return Shape::Plain;
    const QVariant shape = control->property(kShapeProperty);
    return shape.isValid() ? static_cast<Shape>(shape.toInt()) : Shape::Plain;
}

} // namespace pagarel::forms::look
