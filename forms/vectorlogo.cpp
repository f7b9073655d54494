/*
 * Paints the emblem on a 100-unit grid scaled to the widget: a rounded frame, a sheet with a
 * folded corner and five coloured lines, and a coin with an S-shaped stroke and a vertical bar.
 */
#include "vectorlogo.h"

#include <QPainter>
#include <QPainterPath>

namespace pagarel::forms
{

VectorLogo::VectorLogo(QWidget *parent) : QWidget(parent) {}

void VectorLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 100 x 100 grid stretched to the widget.
    p.scale(width() / 100.0, height() / 100.0);

    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2.0));
    p.setBrush(QColor(0xFF, 0xE0, 0xB0));
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 10, 10);

    // The receipt sheet with a folded corner.
    QPainterPath sheet;
    sheet.moveTo(14, 12);
    sheet.lineTo(52, 12);
    sheet.lineTo(62, 22);
    sheet.lineTo(62, 86);
    sheet.lineTo(14, 86);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The two fold lines close the corner cut between (52,12) and (62,22).
    p.drawLine(QPointF(52, 12), QPointF(52, 22));
    p.drawLine(QPointF(52, 22), QPointF(62, 22));

    const QColor rowColours[] = {QColor(0x00, 0x00, 0xC0), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x80, 0x00),
                                 QColor(0x00, 0x80, 0x00), QColor(0xC0, 0x40, 0x00)};
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(rowColours[i], 3.0, Qt::SolidLine, Qt::RoundCap));
        // Lines sit 11 units apart from y 30 to 74; the first four end at 48, 45, 42 and 39, and
        // the last runs further, to 56.
        const double y = 30 + i * 11;
        p.drawLine(QPointF(20, y), QPointF(i == 4 ? 56 : 48 - i * 3, y));
    }

    // The coin.
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2.0));
    p.setBrush(QColor(0xFF, 0x80, 0x00));
    p.drawEllipse(QPointF(70, 68), 20, 20);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 3.0, Qt::SolidLine, Qt::RoundCap));
    // No brush, so the open curve stays unfilled.
    p.setBrush(Qt::NoBrush);
    QPainterPath dollar;
    dollar.moveTo(77, 60);
    dollar.cubicTo(73, 55, 62, 56, 63, 63);
    dollar.cubicTo(64, 69, 77, 66, 77, 73);
    dollar.cubicTo(77, 80, 66, 81, 62, 76);
    p.drawPath(dollar);
    p.drawLine(QPointF(70, 53), QPointF(70, 83));
}

} // namespace pagarel::forms
