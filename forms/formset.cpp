#include "formset.h"

#include "advertencia.h"
#include "cotejo.h"
#include "error.h"
#include "haberes.h"
#include "ingreso.h"

#include <QApplication>

namespace pagarel::forms
{

FormSet::FormSet() = default;

FormSet::~FormSet()
{
    // Closing a form must not reach back into a form already gone.
    ending_ = true;
    delete cotejo_;
    delete error_;
    delete haberes_;
    delete advertencia_;
    delete ingreso_;
}

ingreso &FormSet::ingresoForm()
{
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

void FormSet::endProgram()
{
    if (ending_)
        return;
    ending_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
}

} // namespace pagarel::forms
