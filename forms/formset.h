#pragma once

// The four forms of the program. Each exists once for the whole run: it is
// created, hidden, the first time anything touches it, and afterwards only
// shown and hidden, so its controls keep their values between showings.

#include <memory>

class QString;

namespace pagarel
{
struct Receipt;
}

namespace pagarel::forms
{

class ingreso;
class advertencia;
class Haberes;
class error;
class Cotejo;
struct CotejoCase;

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
    Cotejo &cotejoForm();

    // Whether a form has been created yet (nothing is created by asking).
    bool hasAdvertencia() const { return advertencia_ != nullptr; }
    bool hasHaberes() const { return haberes_ != nullptr; }
    bool hasError() const { return error_ != nullptr; }
    bool hasCotejo() const { return cotejo_ != nullptr; }

    // "Cotejar con el recibo real…": the comparison with the paper, for the receipt shown.
    void openCotejo();
    // The receipt form shows a new receipt: an open comparison follows it.
    void receiptShown(const pagarel::Receipt &receipt);
    // "Guardar cotejo…" and "Abrir cotejo…" once the file is chosen: empty when
    // done, otherwise the Spanish reason, and then nothing has changed.
    QString saveCotejo(const QString &path);
    QString openCotejoFile(const QString &path);

    // "Salir": closes every form and ends the program.
    void endProgram();
    // True once endProgram() has started: the forms' close handlers then only close.
    bool ending() const { return ending_; }

private:
    ingreso *ingreso_ = nullptr;
    advertencia *advertencia_ = nullptr;
    Haberes *haberes_ = nullptr;
    error *error_ = nullptr;
    Cotejo *cotejo_ = nullptr;
    std::shared_ptr<CotejoCase> cotejoCase_; // the run behind the receipt shown
    bool ending_ = false;
};

} // namespace pagarel::forms
