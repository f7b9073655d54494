#pragma once

// The four forms of the program and the one place where they meet. Each form
// exists once for the whole run: it is created, hidden, the first time
// anything touches it, and afterwards only shown and hidden, so its controls
// keep their values between showings. The forms tell this owner what
// happened (Flow); it moves the other forms and runs the one calculator.

#include "flow.h"

#include <memory>

namespace pagarel
{
class PayCalculator;
}

namespace pagarel::forms
{

class ingreso;
class advertencia;
class Haberes;
class error;

class FormSet final : public Flow
{
public:
    FormSet();
    ~FormSet();
    FormSet(const FormSet &) = delete;
    FormSet &operator=(const FormSet &) = delete;

    ingreso &ingresoForm();
    advertencia &advertenciaForm();
    Haberes &haberesForm();
    error &errorForm();

    // Whether a form has been created yet (nothing is created by asking).
    bool hasAdvertencia() const { return advertencia_ != nullptr; }
    bool hasHaberes() const { return haberes_ != nullptr; }
    bool hasError() const { return error_ != nullptr; }

    // "Salir": closes every form and ends the program.
    void endProgram() { exit(); }

    void cargoClicked(bool inFront) override;
    void hoursChosen() override;
    void positionConfirmed(const PositionTexts &position) override;
    void positionAbandoned() override;
    void focusPositionCode() override;
    void calculate() override;
    void back() override;
    void exit() override;
    bool ending() const override { return ending_; }

private:
    // Made at the first "Calcular", then kept: it holds no state between runs.
    const pagarel::PayCalculator &calculator();

    ingreso *ingreso_ = nullptr;
    advertencia *advertencia_ = nullptr;
    Haberes *haberes_ = nullptr;
    error *error_ = nullptr;
    std::unique_ptr<const pagarel::PayCalculator> calculator_;
    bool ending_ = false;
};

} // namespace pagarel::forms
