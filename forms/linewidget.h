#pragma once

// A straight line between two points of its parent, given in twips like every
// other place on the forms. The widget covers only the line's bounding box,
// paints nothing else and lets clicks through to what lies beneath.

#include "receiptpage.h"

#include <QWidget>

namespace pagarel::forms
{

class LineWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int x1 READ x1 WRITE setX1)
    Q_PROPERTY(int y1 READ y1 WRITE setY1)
    Q_PROPERTY(int x2 READ x2 WRITE setX2)
    Q_PROPERTY(int y2 READ y2 WRITE setY2)
public:
    explicit LineWidget(QWidget *parent = nullptr);

    // Forms are laid out in twips; 15 twips make one logical pixel.
    static constexpr int kTwipsPerPixel = page::kTwipsPerPixel;
    static int toPixels(int twips) { return page::toPixels(twips); }

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }

    void setX1(int twips);
    void setY1(int twips);
    void setX2(int twips);
    void setY2(int twips);
    void setEnds(int x1Twips, int y1Twips, int x2Twips, int y2Twips);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    int x1_ = 0;
    int y1_ = 0;
    int x2_ = 0;
    int y2_ = 0;
};

} // namespace pagarel::forms
