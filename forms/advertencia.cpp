#include "advertencia.h"

namespace pagarel::forms {

advertencia::advertencia(FormSet &forms, QWidget *parent) : QWidget(parent), forms_(forms) {}

pagarel::SelectedCargo advertencia::selectedCargo() const { return {}; }

} // namespace pagarel::forms
