/*
 * The whole widget rectangle takes clicks, not only indicator and caption.
 */
#include "tickbox.h"

namespace pagarel::forms
{

TickBox::TickBox(QWidget *parent) : QCheckBox(parent) {}

bool TickBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace pagarel::forms
