#pragma once

// The four forms of the program. Each exists once for the whole run: it is
// created, hidden, the first time anything touches it, and afterwards only
// shown and hidden, so its controls keep their values between showings.

namespace pagarel::forms
{

class ingreso;
class advertencia;
class Haberes;
class error;

class FormSet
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
    void endProgram();
    // True once endProgram() has started: the forms' close handlers then only close.
    bool ending() const { return ending_; }

private:
    ingreso *ingreso_ = nullptr;
    advertencia *advertencia_ = nullptr;
    Haberes *haberes_ = nullptr;
    error *error_ = nullptr;
    bool ending_ = false;
};

} // namespace pagarel::forms
