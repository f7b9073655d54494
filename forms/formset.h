#pragma once

// The forms of the program and the one place where they meet. Each form
// exists once for the whole run: it is created, hidden, the first time
// anything touches it, and afterwards only shown and hidden, so its controls
// keep their values between showings. The forms tell this owner what
// happened (Flow); it moves the other forms and runs the one calculator.

#include "flow.h"

#include <memory>

class QString;

namespace pagarel
{
class PayCalculator;
struct Receipt;
} // namespace pagarel

namespace pagarel::forms
{

class ingreso;
class advertencia;
class Haberes;
class error;
class Cotejo;
struct CotejoCase;
struct CotejoSearch;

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
    Cotejo &cotejoForm();

    // Whether a form has been created yet (nothing is created by asking).
    bool hasAdvertencia() const { return advertencia_ != nullptr; }
    bool hasHaberes() const { return haberes_ != nullptr; }
    bool hasError() const { return error_ != nullptr; }
    bool hasCotejo() const { return cotejo_ != nullptr; }

    // "Cotejar con el recibo real…": the comparison with the paper, for the receipt shown.
    void openCotejo() override;
    // The receipt form shows a new receipt: an open comparison follows it.
    void receiptShown(const pagarel::Receipt &receipt) override;
    // "Guardar cotejo…" and "Abrir cotejo…" once the file is chosen: empty when
    // done, otherwise the Spanish reason, and then nothing has changed.
    QString saveCotejo(const QString &path);
    QString openCotejoFile(const QString &path);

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

    // "Buscar datos que den este recibo": core's search on a thread of its
    // own, for the run behind the receipt and the paper as typed.
    void startCotejoSearch();
    // Stops the search under way, if any, so that its answer never lands, and
    // forgets the candidates shown. True when one was under way.
    bool dropCotejoSearch();
    // "Aplicar": the candidate's data on the data-entry and selection forms,
    // "Calcular", and the same paper against the new receipt.
    void applyCandidate(int index);

    ingreso *ingreso_ = nullptr;
    advertencia *advertencia_ = nullptr;
    Haberes *haberes_ = nullptr;
    error *error_ = nullptr;
    std::unique_ptr<const pagarel::PayCalculator> calculator_;
    Cotejo *cotejo_ = nullptr;
    std::shared_ptr<CotejoCase> cotejoCase_; // the run behind the receipt shown
    std::shared_ptr<CotejoSearch> cotejoSearch_;
    bool ending_ = false;
};

} // namespace pagarel::forms
