#include "ingreso.h"

namespace pagarel::forms {

ingreso::ingreso(FormSet &forms, QWidget *parent) : QWidget(parent), forms_(forms) {}

void ingreso::returnFromReceipt()
{
    show();
    raise();
}

} // namespace pagarel::forms
