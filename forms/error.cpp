#include "error.h"

namespace pagarel::forms {

error::error(QWidget *parent) : QWidget(parent) {}

} // namespace pagarel::forms
