#include "haberes.h"

namespace pagarel::forms {

Haberes::Haberes(FormSet &forms, QWidget *parent) : QWidget(parent), forms_(forms) {}

void Haberes::ShowReceipt(const pagarel::Receipt &) { show(); }

void Haberes::setPositionBoxes(const QString &, const QString &, const QString &, const QString &, const QString &,
                               const QString &)
{
}

} // namespace pagarel::forms
