/*
 * Builds each form here the first time it is asked for and keeps it afterwards; the Flow callbacks
 * pass what one form reports on to the others. "Calcular" reads the data-entry form, and the
 * selection form when the category is a position. It runs the one calculator and sends the outcome
 * to the error notice, to the data-entry form's refusal or to the receipt form. exit() and the
 * destructor both set ending_ first, so the forms' close handlers stop reaching other forms.
 */
#include "formset.h"

#include "advertencia.h"
#include "cotejo.h"
#include "error.h"
#include "formutil.h"
#include "haberes.h"
#include "ingreso.h"
#include "paycalculator.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

namespace pagarel::forms
{

FormSet::FormSet() = default;

FormSet::~FormSet()
{
    // Closing a form must not reach back into a form already gone.
    ending_ = true;
    // A search under way stops, and its thread ends, before the forms go.
    cotejoSearch_.reset();
    delete cotejo_;
    delete error_;
    delete haberes_;
    delete advertencia_;
    delete ingreso_;
}

ingreso &FormSet::ingresoForm()
{
    // The data-entry, selection and receipt forms get this owner as their Flow; the error notice
    // takes no owner.
    if (!ingreso_)
        ingreso_ = new ingreso(*this);
    return *ingreso_;
}

advertencia &FormSet::advertenciaForm()
{
    if (!advertencia_)
        advertencia_ = new advertencia(*this);
    return *advertencia_;
}

Haberes &FormSet::haberesForm()
{
    if (!haberes_)
        haberes_ = new Haberes(*this);
    return *haberes_;
}

error &FormSet::errorForm()
{
    if (!error_)
        error_ = new error();
    return *error_;
}

const pagarel::PayCalculator &FormSet::calculator()
{
    // The data-entry texts follow the system's decimal separator.
    if (!calculator_)
        calculator_ = std::make_unique<const pagarel::PayCalculator>(QLocale::system().decimalPoint().toStdString());
    return *calculator_;
}

void FormSet::cargoClicked(bool inFront)
{
    advertencia &selection = advertenciaForm();
    placeInside(&selection);
    selection.show();
    if (inFront)
        selection.showInFront();
}

void FormSet::hoursChosen()
{
    // Hides only a form already made; it never creates one just to hide it.
    if (advertencia_)
        advertencia_->hide();
}

void FormSet::positionConfirmed(const PositionTexts &position)
{
    haberesForm().setPositionBoxes(position.code, position.basic, position.extendedDay, position.fullDay,
                                   position.tardif, position.complement);

    ingreso &entry = ingresoForm();
    entry.showPosition(position);
    // No position behind an empty code or a code of 0: "Cargo" goes off.
    bool isNumber = false;
    // The C locale is used, so " 0.0 " trims to "0.0", reads as 0 and switches "Cargo" off. "0,0"
    // or "abc" does not parse and leaves it on.
    const double value = QLocale::c().toDouble(position.code.trimmed(), &isNumber);
    if (position.code.isEmpty() || (isNumber && value == 0))
        entry.switchCargoOff();
    entry.showInFront();
}

void FormSet::positionAbandoned()
{
    ingresoForm().switchCargoOff();
}

void FormSet::focusPositionCode()
{
    advertencia &selection = advertenciaForm();
    selection.showInFront();
    selection.focusCodeField();
}

void FormSet::calculate()
{
    ingreso &entry = ingresoForm();
    const pagarel::PayInput input = entry.payInput();
    // The selection form as it stands, "Listo" pressed or not.
    const pagarel::SelectedCargo cargo =
        input.category == pagarel::Category::Cargo ? advertenciaForm().selectedCargo() : pagarel::SelectedCargo{};
    pagarel::PayOutcome outcome = calculator().run(input, cargo);

    if (std::holds_alternative<pagarel::NoCategory>(outcome)) {
        errorForm().showInFront();
        return;
    }
    if (const auto *refusal = std::get_if<pagarel::Refusal>(&outcome)) {
        entry.showRefusal(*refusal);
        return;
    }
    // After the two early returns the outcome is taken as a Receipt; std::get throws if it holds
    // anything else.
    auto &receipt = std::get<pagarel::Receipt>(outcome);
    receipt.Text10 = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat).toStdString();
    haberesForm().ShowReceipt(receipt);
}

void FormSet::back()
{
    ingresoForm().returnFromReceipt();
}

void FormSet::exit()
{
    // A second call returns at once, for example one made from a close handler during
    // closeAllWindows.
    if (ending_)
        return;
    ending_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
}

} // namespace pagarel::forms
