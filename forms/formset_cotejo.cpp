// The owner's side of the comparison with the paper receipt: which run is
// behind the receipt shown, and running core's comparison for the form.

#include "formset.h"

#include "advertencia.h"
#include "compare.h"
#include "cotejo.h"
#include "formutil.h"
#include "ingreso.h"

#include "atomicfile.h"
#include "request.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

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
            .save =
                [this] {
                    const QString path = QFileDialog::getSaveFileName(
                        cotejo_, QStringLiteral("Guardar cotejo"), QDir::home().filePath(QStringLiteral("cotejo.json")),
                        QStringLiteral("Cotejo (*.json)"));
                    if (!path.isEmpty())
                        cotejo_->showProblem(saveCotejo(path));
                },
            .open =
                [this] {
                    const QString path = QFileDialog::getOpenFileName(
                        cotejo_, QStringLiteral("Abrir cotejo"), QDir::homePath(), QStringLiteral("Cotejo (*.json)"));
                    if (!path.isEmpty())
                        cotejo_->showProblem(openCotejoFile(path));
                },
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
    Cotejo &form = cotejoForm();
    if (cotejoCase_ && !form.hasReceipt())
        form.setReceipt(cotejoCase_->receipt);
    placeInside(&form);
    form.showInFront();
}

namespace
{

// A cotejo file is a request of a few kilobytes; anything much larger is not one.
constexpr qint64 kMaxCotejoBytes = 1 << 20;

} // namespace

QString FormSet::saveCotejo(const QString &path)
{
    if (!cotejoCase_)
        return QStringLiteral("No hay recibo calculado para guardar.");
    const pagarel::RealReceipt paper = cotejoForm().paper();
    std::string json = pagarel::cli::writeRequest(cotejoCase_->input, cotejoCase_->cargo, &paper, QLocale::system());
    json += '\n';
    const files::FileWrite written =
        files::writeFileAtomically(path, QByteArrayView(json.data(), qsizetype(json.size())), files::Replace::Yes);
    if (!written.written())
        return QStringLiteral("No se pudo guardar el cotejo en %1: %2.")
            .arg(QFileInfo(path).fileName(), written.reason);
    return {};
}

QString FormSet::openCotejoFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("No se pudo abrir %1: %2.").arg(name, file.errorString());
    if (file.size() > kMaxCotejoBytes)
        return QStringLiteral("%1 no es un cotejo: es demasiado grande.").arg(name);
    const QByteArray bytes = file.readAll();
    pagarel::cli::Request request;
    QString why;
    if (!pagarel::cli::parseRequest(bytes.trimmed(), QLocale::system(), request, why))
        return QStringLiteral("%1 no es un cotejo válido: %2.").arg(name, why);
    if (!request.recibo)
        return QStringLiteral("%1 no es un cotejo: le falta \"recibo\", el recibo real.").arg(name);
    // The run must give a receipt before any form changes.
    const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
    const pagarel::PayOutcome outcome = calculator.run(request.input, request.cargo);
    if (std::holds_alternative<pagarel::NoCategory>(outcome))
        return QStringLiteral("%1 no es un cotejo válido: no elige categoría (cargo u horas).").arg(name);
    if (const auto *refusal = std::get_if<pagarel::Refusal>(&outcome))
        return QStringLiteral("%1 no es un cotejo válido: %2").arg(name, toQString(refusal->message));

    ingreso &entry = ingresoForm();
    entry.restoreInput(request.input);
    if (request.input.category == pagarel::Category::Cargo)
        advertenciaForm().restoreSelection(request.cargo);
    // "Calcular", as the user would press it.
    if (auto *calcular = entry.findChild<QPushButton *>(QStringLiteral("Command1")))
        calcular->click();
    Cotejo &form = cotejoForm();
    if (cotejoCase_)
        form.setReceipt(cotejoCase_->receipt);
    form.setPaper(*request.recibo);
    placeInside(&form);
    form.showInFront();
    return {};
}

} // namespace pagarel::forms
