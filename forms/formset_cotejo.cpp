// The owner's side of the comparison with the paper receipt: which run is
// behind the receipt shown, and running core's comparison for the form.

#include "formset.h"

#include "advertencia.h"
#include "compare.h"
#include "cotejo.h"
#include "formutil.h"
#include "ingreso.h"

#include <QLocale>

namespace pagarel::forms
{

struct CotejoCase {
    pagarel::PayInput input;
    pagarel::SelectedCargo cargo;
    pagarel::Receipt receipt;
};

Cotejo &FormSet::cotejoForm()
{
    if (!cotejo_) {
        cotejo_ = new Cotejo();
        cotejo_->setHooks({
            .paperChanged =
                [this] {
                    if (!cotejoCase_)
                        return;
                    // Amounts as the data-entry form types them.
                    const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
                    const pagarel::RealReceipt paper = cotejo_->paper();
                    cotejo_->showComparison(pagarel::compareWithReal(calculator, cotejoCase_->input, cotejoCase_->cargo,
                                                                     cotejoCase_->receipt, paper));
                },
            .save = {},
            .open = {},
        });
    }
    return *cotejo_;
}

void FormSet::receiptShown(const pagarel::Receipt &receipt)
{
    auto run = std::make_shared<CotejoCase>();
    // The data the receipt was computed from: the forms as "Calcular" read them.
    if (ingreso_) {
        run->input = ingreso_->payInput();
        if (run->input.category == pagarel::Category::Cargo && advertencia_)
            run->cargo = advertencia_->selectedCargo();
    }
    run->receipt = receipt;
    cotejoCase_ = std::move(run);
    if (cotejo_)
        cotejo_->setReceipt(cotejoCase_->receipt);
}

void FormSet::openCotejo()
{
    const bool fresh = cotejo_ == nullptr;
    Cotejo &form = cotejoForm();
    if (fresh && cotejoCase_)
        form.setReceipt(cotejoCase_->receipt);
    placeInside(&form);
    form.showInFront();
}

} // namespace pagarel::forms
