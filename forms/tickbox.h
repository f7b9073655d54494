#pragma once

#include <QCheckBox>

namespace pagarel::forms
{

// A check box that answers a click anywhere in its box, not only on the tick
// mark and the caption's letters.
class TickBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TickBox(QWidget *parent = nullptr);

protected:
    bool hitButton(const QPoint &pos) const override;
};

} // namespace pagarel::forms
