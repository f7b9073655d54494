#pragma once

// "Error de selección": the notice shown when "Calcular" finds no category.

#include "ui_error.h"

#include <QWidget>

namespace pagarel::forms
{

class error : public QWidget
{
    Q_OBJECT
public:
    explicit error(QWidget *parent = nullptr);

    // Shows the notice in front; if it is already open it only comes forward.
    void showInFront();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Aceptar_Click();

    Ui::error ui;
};

} // namespace pagarel::forms
