#include "look.h"

#include "receiptpage.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace; the images live in a
// static library, so nothing else would pull them in.
static void initFormsResources()
{
    Q_INIT_RESOURCE(forms);
}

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

BornInFormFont::BornInFormFont(QWidget *form) : form_(form), desktop_(QGuiApplication::font())
{
    if (form->font() == desktop_)
        return;
    QGuiApplication::setFont(form->font());
    changed_ = true;
}

BornInFormFont::~BornInFormFont()
{
    if (!changed_)
        return;
    QGuiApplication::setFont(desktop_);
    // Controls inherit the form's font; only windows took the application's.
    QEvent changed(QEvent::ApplicationFontChange);
    for (QWidget *w : form_->findChildren<QWidget *>())
        if (w->isWindow())
            QCoreApplication::sendEvent(w, &changed);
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

namespace pagarel::forms
{

using look::Shape;

// The forms' style: Fusion, as on every desktop, plus the few shapes the
// forms' controls carry in their look tables (look.h): push buttons with a
// raised edge in their own colour, sunken text boxes and captioned frames.
// Controls without a shape, and every popup, are plain Fusion.
class FormsStyle : public QProxyStyle
{
    Q_OBJECT
public:
    FormsStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
};

namespace
{

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// The light and dark shades of a push-button-look edge: three fifths of the
// way to white, and eleven twentieths of the colour.
QColor lightShade(const QColor &c)
{
    const auto up = [](int v) { return v + (255 - v) * 3 / 5; };
    return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

QColor darkShade(const QColor &c)
{
    const auto down = [](int v) { return v * 11 / 20; };
    return QColor(down(c.red()), down(c.green()), down(c.blue()));
}

struct Edges {
    QColor top, right, bottom, left;
    // Where two edges of one colour meet, the corner is theirs; where the
    // colours differ the corner is cut on the diagonal.
    bool sameColourJoins = true;
};

// An edge of `width` pixels inside `rect`, each side a quadrilateral,
// anti-aliased, drawn bottom, right, left, top so that the later sides
// cover the corners they share.
void drawEdges(QPainter *painter, const QRect &rect, int width, const Edges &e)
{
    const qreal x = rect.x(), y = rect.y(), r = rect.x() + rect.width(), b = rect.y() + rect.height(), w = width;
    const auto cut = [&](const QColor &side, const QColor &neighbour) {
        return e.sameColourJoins && side == neighbour ? 0.0 : w;
    };
    const auto side = [&](const QColor &colour, qreal cut1, qreal cut2, QPointF p1, QPointF p2, QPointF p3,
                          QPointF p4) {
        painter->setBrush(colour);
        if (cut1 == 0 && cut2 == 0) {
            painter->drawRect(QRectF(p1, p3).normalized());
            return;
        }
        const QPointF quad[4] = {p1, p2, p3, p4};
        painter->drawConvexPolygon(quad, 4);
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    {
        const qreal c1 = cut(e.bottom, e.left), c2 = cut(e.bottom, e.right);
        side(e.bottom, c1, c2, {x + c1, b - w}, {x, b}, {r, b}, {r - c2, b - w});
    }
    {
        const qreal c1 = cut(e.right, e.top), c2 = cut(e.right, e.bottom);
        side(e.right, c1, c2, {r - w, y + c1}, {r - w, b - c2}, {r, b}, {r, y});
    }
    {
        const qreal c1 = cut(e.left, e.top), c2 = cut(e.left, e.bottom);
        side(e.left, c1, c2, {x, y}, {x, b}, {x + w, b - c2}, {x + w, y + c1});
    }
    {
        const qreal c1 = cut(e.top, e.left), c2 = cut(e.top, e.right);
        side(e.top, c1, c2, {x, y}, {x + c1, y + w}, {r - c2, y + w}, {r, y});
    }
    painter->restore();
}

// A one-pixel grey line around `rect`.
void drawLine(QPainter *painter, const QRect &rect)
{
    drawEdges(painter, rect, 1, {kGrey, kGrey, kGrey, kGrey});
}

// A button's or a frame's caption, centred in `area`; the mnemonic is
// underlined only when `mnemonics` says the desktop shows them.
void drawCaption(QPainter *painter, const QRect &area, const QString &text, const QColor &colour, bool mnemonics)
{
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!mnemonics)
        flags |= Qt::TextHideMnemonic;
    painter->save();
    painter->setPen(colour);
    painter->drawText(area, flags, text);
    painter->restore();
}

constexpr int kEdgeWidth = 2;

} // namespace

FormsStyle::FormsStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void FormsStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const Shape shape = look::shapeOf(widget);
    if (shape == Shape::Sunken) {
        if (element == PE_PanelLineEdit) {
            painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
            drawEdges(painter, option->rect, kEdgeWidth, {kGrey, kWhite, kWhite, kGrey});
            return;
        }
        if (element == PE_FrameLineEdit)
            return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FormsStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const Shape shape = look::shapeOf(widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element == CE_PushButton && button && (shape == Shape::Raised || shape == Shape::Outset)) {
        const bool mnemonics = proxy()->styleHint(SH_UnderlineShortcut, option, widget);
        const QColor face = button->palette.color(QPalette::Button);
        painter->fillRect(button->rect, face);
        QRect area = button->rect.adjusted(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth);
        if (shape == Shape::Raised) {
            // Pressed or on, the edge turns over and the caption moves one pixel down and right.
            const bool down = button->state & (State_Sunken | State_On);
            const QColor light = lightShade(face), dark = darkShade(face);
            drawEdges(painter, button->rect, kEdgeWidth,
                      down ? Edges{dark, light, light, dark} : Edges{light, dark, dark, light});
            if (down)
                area.adjust(1, 1, 0, 0);
            drawCaption(painter, area, button->text, button->palette.color(QPalette::ButtonText), mnemonics);
            if (button->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*button);
                focus.rect = area;
                baseStyle()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
        } else {
            const bool down = button->state & State_Sunken;
            const QColor light = kGrey.lighter();
            drawEdges(painter, button->rect, kEdgeWidth,
                      down ? Edges{kGrey, light, light, kGrey, false} : Edges{light, kGrey, kGrey, light, false});
            drawCaption(painter, area, button->text, button->palette.color(QPalette::ButtonText), mnemonics);
        }
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FormsStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const Shape shape = look::shapeOf(widget);
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control == CC_GroupBox && box && (shape == Shape::Framed || shape == Shape::Sheet)) {
        const QColor back = box->palette.color(QPalette::Window);
        const QFontMetrics metrics = painter->fontMetrics();
        const int textWidth = metrics.horizontalAdvance(box->text);
        // Framed: the line runs round the whole control and the caption, on a
        // patch of the frame's colour, sits across it near the left. Sheet:
        // the line starts 7 pixels down, below the middle of the caption.
        const bool framed = shape == Shape::Framed;
        const QRect frame = framed ? box->rect : box->rect.adjusted(0, 7, 0, 0);
        const QRect title = framed ? QRect(box->rect.x() + 6, box->rect.y() - 1, textWidth + 8, metrics.height())
                                   : QRect(box->rect.x() + 8, box->rect.y(), textWidth + 8, metrics.height());
        painter->fillRect(frame, back);
        painter->save();
        painter->setClipRegion(QRegion(box->rect) - title);
        drawLine(painter, frame);
        painter->restore();
        if (framed)
            painter->fillRect(title, back);
        drawCaption(painter, title.adjusted(2, 0, -2, 0), box->text, box->palette.color(QPalette::WindowText),
                    proxy()->styleHint(SH_UnderlineShortcut, option, widget));
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect FormsStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_LineEditContents && look::shapeOf(widget) == Shape::Sunken)
        return option->rect.adjusted(kEdgeWidth, kEdgeWidth, -kEdgeWidth, -kEdgeWidth);
    return QProxyStyle::subElementRect(element, option, widget);
}

int FormsStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_DefaultFrameWidth && look::shapeOf(widget) == Shape::Sunken)
        return kEdgeWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void FormsStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // These shapes look the same under the pointer; no repaint on hover.
    const Shape shape = look::shapeOf(widget);
    if (shape == Shape::Raised || shape == Shape::Outset)
        widget->setAttribute(Qt::WA_Hover, false);

    // A combo box hands its own colours to its list; the list's scroll bars
    // are the desktop's all the same, like every other popup's.
    if (widget->isWindow() && qobject_cast<const QComboBox *>(widget->parentWidget())) {
        QPalette desktop = QApplication::palette();
        desktop.setResolveMask(~QPalette::ResolveMask(0));
        for (QScrollBar *bar : widget->findChildren<QScrollBar *>())
            bar->setPalette(desktop);
    }
}

void installFontSubstitutes()
{
    page::installFontSubstitutes();
}

void installLook()
{
    installFontSubstitutes();
    QApplication::setStyle(new FormsStyle);
    initFormsResources();
}

} // namespace pagarel::forms

#include "look.moc"
