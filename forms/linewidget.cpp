#include "linewidget.h"

#include <QPainter>

#include <algorithm>

namespace pagarel::forms
{

LineWidget::LineWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

void LineWidget::setX1(int twips)
{
    x1_ = twips;
    place();
}

void LineWidget::setY1(int twips)
{
    y1_ = twips;
    place();
}

void LineWidget::setX2(int twips)
{
    x2_ = twips;
    place();
}

void LineWidget::setY2(int twips)
{
    y2_ = twips;
    place();
}

void LineWidget::setEnds(int x1Twips, int y1Twips, int x2Twips, int y2Twips)
{
    x1_ = x1Twips;
    y1_ = y1Twips;
    x2_ = x2Twips;
    y2_ = y2Twips;
    place();
}

// The widget spans the end points' pixels, one pixel wide at least, so a
// horizontal or vertical line is exactly one pixel thick.
void LineWidget::place()
{
    const int left = toPixels(std::min(x1_, x2_));
    const int top = toPixels(std::min(y1_, y2_));
    const int right = toPixels(std::max(x1_, x2_));
    const int bottom = toPixels(std::max(y1_, y2_));
    setGeometry(left, top, right - left + 1, bottom - top + 1);
    update();
}

// Drawn as the page draws its rules.
void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    page::drawRule(painter, pos(), x1_, y1_, x2_, y2_, palette().color(QPalette::WindowText));
}

} // namespace pagarel::forms
