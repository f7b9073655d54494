#pragma once

// What a form asks of the program beyond itself. The forms never reach one
// another: each tells its owner (FormSet) what happened, and the owner moves
// the others and runs the calculator.

#include <QString>

namespace pagarel
{
struct Receipt;
}

namespace pagarel::forms
{

// A position as "Listo" carries it, in the selection form's texts.
struct PositionTexts {
    QString name;
    QString code;
    QString basic;
    QString extendedDay;
    QString fullDay;
    QString tardif;
    QString complement;
};

class Flow
{
public:
    // "Cargo" clicked: the selection form is shown, in front when `inFront`.
    virtual void cargoClicked(bool inFront) = 0;
    // An hours category chosen: the selection form, if there is one, hides.
    virtual void hoursChosen() = 0;
    // "Listo": the position goes to the data-entry form and the receipt's boxes.
    virtual void positionConfirmed(const PositionTexts &position) = 0;
    // "Salir sin datos": no position, so "Cargo" goes off.
    virtual void positionAbandoned() = 0;
    // A point value was refused: the selection form's code field takes the keyboard.
    virtual void focusPositionCode() = 0;
    // "Calcular".
    virtual void calculate() = 0;
    // The receipt form shows a new receipt: an open comparison follows it.
    virtual void receiptShown(const pagarel::Receipt &receipt) = 0;
    // "Cotejar con el recibo real…" on the receipt.
    virtual void openCotejo() = 0;
    // "Volver" on the receipt, once the receipt form has hidden itself.
    virtual void back() = 0;
    // "Salir": closes every form and ends the program.
    virtual void exit() = 0;
    // True once exit() has started: the forms' close handlers then only close.
    virtual bool ending() const = 0;

protected:
    ~Flow() = default;
};

} // namespace pagarel::forms
