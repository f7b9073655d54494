#include "formsstyle.h"

#include "look.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace pagarel::forms
{

using look::Shape;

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

} // namespace pagarel::forms
