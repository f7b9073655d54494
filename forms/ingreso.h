#pragma once

// "Ingreso de datos": the start-up form and main window, where the teacher's
// data is entered and "Calcular" runs the pay computation.

#include "flow.h"
#include "payinput.h"
#include "ui_ingreso.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QMessageBox;

namespace pagarel
{
struct Refusal;
}

namespace pagarel::forms
{

class ingreso : public QWidget
{
    Q_OBJECT
public:
    explicit ingreso(Flow &flow, QWidget *parent = nullptr);

    // "Volver" on the receipt: category options off (no click handlers run),
    // position display and the two main hour fields hidden, form in front.
    void returnFromReceipt();

    // What "Listo" on the selection form puts into the position display.
    void showPosition(const PositionTexts &texts);
    // Switches "Cargo" off without running its click handler.
    void switchCargoOff();
    void showInFront();

    // The form's data as the pay run reads it.
    pagarel::PayInput payInput() const;
    // A run refused a field: the field takes the keyboard, and a notice says why.
    void showRefusal(const pagarel::Refusal &refusal);
    // Puts a saved run's data back on the form, as if typed and clicked; the
    // selection form is not shown ("Cargo" stays on for the position to come).
    void restoreInput(const pagarel::PayInput &input);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cargo_Click();
    void horasmedio_Click();
    void horassup_Click();
    void opincentivo_Click();
    void transporte_Click();
    void inasist_Click();
    void hijos_Click();
    void hijosdisc_Click();
    void Option_Click(int bracket); // Option1_Click .. Option12_Click
    void Command1_Click();
    void Command2_Click();

    void setPositionDisplayVisible(bool visible);
    void setExtraHourFieldsVisible(bool visible);
    // Parts of restoreInput, one a kind of field.
    void restoreCategory(pagarel::Category category);
    void restoreBracket(int bracket);
    void restoreZone(QComboBox *box, int zone);
    // The box on this form that holds a field the run reads, or null.
    QLineEdit *fieldEdit(pagarel::Field field) const;

    Flow &flow_;
    Ui::ingreso ui;
    // Set only by the seniority options; one byte, as the pay scale needs no more.
    std::uint8_t seniorityPercent_ = 0;
    // The zone chosen from the list; typing into the box chooses none.
    int zonaIndex_ = -1;
    QMessageBox *refusal_ = nullptr;
};

} // namespace pagarel::forms
