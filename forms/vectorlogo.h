#pragma once

#include <QWidget>

namespace pagarel::forms
{

// The data-entry form's drawn emblem: a pay receipt and a coin, painted at
// whatever size and pixel density the widget has.
class VectorLogo : public QWidget
{
    Q_OBJECT
public:
    explicit VectorLogo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagarel::forms
