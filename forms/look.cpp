#include "look.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <vector>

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

// The names a table gave that its form lacked.
QStringList &unknown()
{
    static QStringList names;
    return names;
}

// The property of a label naming its picture, in the layout file.
constexpr const char *kPictureProperty = "picture";

// One of the forms' pictures: a PNG file in the resources, drawn one pixel
// for one; on a denser screen its "@2x" sibling.
QPixmap picture(const QString &path)
{
    // On a screen of twice the density, the file with twice the pixels.
    const bool dense = qApp->devicePixelRatio() > 1.0;
    QString file = path;
    if (dense)
        file.insert(file.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
    // Naming the format spares Qt from loading every image plug-in of the
    // system to ask each whether it reads the file.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}

// What a look puts on a control: its own palette roles and its font. Built
// once per distinct look and shared by its controls (Qt shares the data).
struct Dressing {
    bool hasPalette = false;
    QPalette palette; // only the roles the look sets are the control's own
    bool hasFont = false;
    QFont font;
};

bool operator==(const Colour &a, const Colour &b)
{
    return a.source == b.source && a.rgb == b.rgb && a.role == b.role;
}

bool sameLook(const Look &a, const Look &b)
{
    const bool sameFamily = a.font.family == b.font.family ||
                            (a.font.family && b.font.family && qstrcmp(a.font.family, b.font.family) == 0);
    return a.back == b.back && a.text == b.text && sameFamily && a.font.points == b.font.points &&
           a.font.bold == b.font.bold && a.shape == b.shape;
}

Dressing dressingFor(const Look &look, bool window)
{
    Dressing d;
    const bool hasBack = look.back.source != Colour::Inherited;
    const bool hasText = look.text.source != Colour::Inherited;
    d.hasPalette = hasBack || hasText || look.shape == Shape::Raised;
    if (hasBack) {
        // A form's colour is its own background only; its text boxes and
        // buttons keep the desktop's.
        const QColor back = resolve(look.back);
        d.palette.setColor(QPalette::Window, back);
        if (!window) {
            d.palette.setColor(QPalette::Base, back);
            d.palette.setColor(QPalette::Button, back);
        }
    }
    if (hasText) {
        const QColor text = resolve(look.text);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            d.palette.setColor(role, text);
    }
    if (look.shape == Shape::Raised)
        d.palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledCaption);
    if (look.font.family) {
        d.hasFont = true;
        d.font = QFont(QString::fromLatin1(look.font.family));
        d.font.setPointSizeF(look.font.points);
        d.font.setBold(look.font.bold);
    }
    return d;
}

void put(QWidget *control, const Look &look, const Dressing &d)
{
    if (d.hasPalette) {
        control->setPalette(d.palette);
        // Push buttons, text boxes, combo boxes and frames paint their own
        // background, within their edges.
        if (look.back.source != Colour::Inherited && !qobject_cast<QPushButton *>(control) &&
            !qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control) &&
            !qobject_cast<QGroupBox *>(control))
            control->setAutoFillBackground(true);
    }
    if (d.hasFont)
        control->setFont(d.font);
    if (look.shape != Shape::Plain)
        control->setProperty(kShapeProperty, static_cast<int>(look.shape));
}

} // namespace

void dress(QWidget *control, const Look &look)
{
    put(control, look, dressingFor(look, control->isWindow()));
}

void apply(QWidget *form, std::span<const ControlLook> table)
{
    QHash<QString, QWidget *> byName;
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    byName.reserve(controls.size() + 1);
    for (QWidget *w : controls)
        byName.insert(w->objectName(), w);
    byName.insert(form->objectName(), form);
    // The form's colour is its own background only: controls without one of
    // their own (text boxes and scroll bars drawn by the desktop style, which
    // shades their edges from it) keep the desktop's.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    std::vector<std::pair<Look, Dressing>> made;
    QSet<QWidget *> paletted;
    for (const ControlLook &row : table) {
        QWidget *control = byName.value(QLatin1String(row.name));
        if (!control) {
            const QString where = form->objectName() + QLatin1Char('/') + QLatin1String(row.name);
            qWarning("look: %s has no control of that name", qPrintable(where));
            unknown().append(where);
            continue;
        }
        auto same = std::find_if(made.begin(), made.end(), [&](const auto &m) { return sameLook(m.first, row.look); });
        if (same == made.end()) {
            Dressing d = dressingFor(row.look, false);
            if (d.hasPalette && row.look.back.source == Colour::Inherited)
                d.palette.setColor(QPalette::Window, desktopWindow);
            same = made.insert(made.end(), {row.look, d});
        }
        put(control, row.look, same->second);
        if (same->second.hasPalette)
            paletted.insert(control);
    }
    QPalette desktop;
    desktop.setColor(QPalette::Window, desktopWindow);
    for (QWidget *w : controls) {
        const QVariant path = w->property(kPictureProperty);
        if (auto *label = qobject_cast<QLabel *>(w); label && path.isValid())
            label->setPixmap(picture(path.toString()));
        if (!w->isWindow() && !paletted.contains(w))
            w->setPalette(desktop);
    }
}

QStringList unknownControls()
{
    return unknown();
}

Shape shapeOf(const QWidget *control)
{
    if (!control)
        return Shape::Plain;
    const QVariant shape = control->property(kShapeProperty);
    return shape.isValid() ? static_cast<Shape>(shape.toInt()) : Shape::Plain;
}

} // namespace pagarel::forms::look
