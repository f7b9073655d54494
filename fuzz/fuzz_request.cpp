// Arbitrary bytes as one request of pagarel-cli: parsed, run and answered the
// way the command does it, with every answer checked.

#include "catalogue.h"
#include "receipt_checks.h"
#include "receipt_text.h"
#include "request.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

using namespace pagarel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A fixed system locale keeps a finding reproducible on any machine.
    static const QLocale systemLocale(QStringLiteral("es_AR"));

    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    cli::Request req;
    QString error;
    if (!cli::parseRequest(json, systemLocale, req, error)) {
        PAGAREL_CHECK(!error.isEmpty());
        fuzz::checkErrorJson({}, ("Solicitud mal formada: " + error).toStdString());
        return 0;
    }
    // A request that parses keeps the form's rules: a bracket sets its percentage.
    PAGAREL_CHECK(req.input.seniorityBracket >= 0 && req.input.seniorityBracket <= 12);
    PAGAREL_CHECK(req.input.seniorityPercent == (Scale::september2008().seniorityPercent(req.input.seniorityBracket)));
    PAGAREL_CHECK(!req.cargo.row || (*req.cargo.row >= 0 && *req.cargo.row < PositionCatalogue::rowCount()));
    PAGAREL_CHECK(!req.cargo.codeRow ||
                  (*req.cargo.codeRow >= 0 && *req.cargo.codeRow < PositionCatalogue::rowCount()));

    const std::string sep = req.locale->decimalSeparator();
    PAGAREL_CHECK(!sep.empty());
    const PayCalculator calc(sep);
    const PayOutcome outcome = calc.run(req.input, req.cargo);
    fuzz::checkOutcome(req.input, req.cargo, sep, outcome);
    fuzz::checkRepeatable(calc, req.input, req.cargo, outcome);

    if (const auto *receipt = std::get_if<Receipt>(&outcome)) {
        fuzz::checkReceiptJson(*receipt);
        const std::string text = pagarel::receiptText(*receipt);
        PAGAREL_CHECK(text.find(receipt->thaberes) != std::string::npos);
        fuzz::checkExplanations(*receipt);
        PAGAREL_CHECK(pagarel::receiptText(*receipt, true).size() > text.size());
    } else if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        fuzz::checkErrorJson(refusal->field, refusal->message);
    } else {
        fuzz::checkErrorJson({}, "No seleccionaste cargo ni horas");
    }
    return 0;
}
