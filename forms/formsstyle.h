#pragma once

// The forms' style: Fusion, as on every desktop, plus the few shapes the
// forms' controls carry in their look tables (look.h): push buttons with a
// raised edge in their own colour, sunken text boxes and captioned frames.
// Controls without a shape, and every popup, are plain Fusion.

#include <QProxyStyle>

namespace pagarel::forms
{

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

} // namespace pagarel::forms
