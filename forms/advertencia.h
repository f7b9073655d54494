#pragma once

// Placeholder: the position selection form.

#include "payinput.h"

#include <QWidget>

namespace pagarel::forms {

class FormSet;

class advertencia : public QWidget {
    Q_OBJECT
public:
    explicit advertencia(FormSet &forms, QWidget *parent = nullptr);
    pagarel::SelectedCargo selectedCargo() const;

private:
    FormSet &forms_;
};

} // namespace pagarel::forms
