#pragma once

// Placeholder: the data-entry form, the program's main window.

#include <QWidget>

namespace pagarel::forms {

class FormSet;

class ingreso : public QWidget {
    Q_OBJECT
public:
    explicit ingreso(FormSet &forms, QWidget *parent = nullptr);

    // "Volver" on the receipt: category options off (no click handlers run),
    // position display and the two main hour fields hidden, form in front.
    void returnFromReceipt();

private:
    FormSet &forms_;
};

} // namespace pagarel::forms
