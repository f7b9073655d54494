#pragma once

// "Selección de cargo": a position is chosen by name or by its three-digit
// code; "Listo" carries it to the data-entry form and the receipt's boxes.

#include "flow.h"
#include "payinput.h"
#include "ui_advertencia.h"

#include <QWidget>

#include <optional>

namespace pagarel::forms
{

class advertencia : public QWidget
{
    Q_OBJECT
public:
    explicit advertencia(Flow &flow, QWidget *parent = nullptr);

    // The form as it stands now, "Listo" pressed or not: what the pay run reads.
    pagarel::SelectedCargo selectedCargo() const;

    // Puts a saved selection back, as if typed, and confirms it as "Listo" does.
    void restoreSelection(const pagarel::SelectedCargo &cargo);

    void showInFront();
    // Puts the keyboard focus in the code field (used when a point value is refused).
    void focusCodeField();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cargox_Click(int index);
    void codcargo_Change();
    void codcargo_Click();
    void Command1_Click();
    void Command2_Click();

    Flow &flow_;
    Ui::advertencia ui;
    // Current rows of the hidden catalogue columns: the code column, and the
    // five point columns, which always move together.
    std::optional<int> codigocargoRow_;
    std::optional<int> pointsRow_;
};

} // namespace pagarel::forms
