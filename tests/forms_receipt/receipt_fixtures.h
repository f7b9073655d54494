#pragma once

// Receipts for the receipt-form tests, computed by the pay engine from fixed
// data so that rows, amounts and totals are the real ones.

#include "catalogue.h"
#include "paycalculator.h"

#include <QLocale>
#include <QString>

#include <stdexcept>
#include <string>
#include <variant>

namespace pagarel::test
{

// Arial and MS Sans Serif do not exist on Linux; the program maps both to
// the metric-compatible Liberation Sans, and so do the tests.
inline SelectedCargo acceptedPosition(const std::string &code)
{
    if (!PositionCatalogue::findByCode(code))
        throw std::invalid_argument("unknown position " + code);
    return selectionAfterTyping(code);
}

inline Receipt compute(const PayInput &input, const SelectedCargo &cargo = {})
{
    const std::string separator = QLocale().decimalPoint().toStdString();
    const PayOutcome out = PayCalculator(separator).run(input, cargo);
    const Receipt *receipt = std::get_if<Receipt>(&out);
    if (!receipt)
        throw std::runtime_error("the pay run gave no receipt");
    Receipt r = *receipt;
    r.Text10 = "12/12/2026 10:30";
    return r;
}

// The everyday case: position 734 "Asistente Social", 15 % seniority, zone
// "Alejada radio urbano", IOSPER and pension contribution. Twelve rows.
inline Receipt twelveRowReceipt()
{
    PayInput in;
    in.category = Category::Cargo;
    in.seniorityBracket = 3;
    in.zona = 1;
    in.Iosper = true;
    in.APORTEJUB = true;
    in.Docente = "Gómez, María Inés";
    return compute(in, acceptedPosition("734"));
}

// A position with every kind of point, every allowance, absences and all
// seven deductions: the longest receipt there is, 26 rows.
inline Receipt twentySixRowReceipt()
{
    PayInput in;
    in.category = Category::Cargo;
    in.seniorityBracket = 3;
    in.zona = 1;
    in.transporte = true;
    in.cantkm = "50";
    in.hijos = true;
    in.cantidadhijos = "3";
    in.hijosdisc = true;
    in.cantidadhijosdisc = "1";
    in.conyuge = true;
    in.dinasist = "2";
    in.Iosper = in.Osplad = in.APORTEJUB = in.Ley4035 = in.VELDOR = in.cajacomp = in.Seguro3011 = true;
    in.Docente = "Pérez, Ana";
    SelectedCargo c = acceptedPosition("969");
    c.extendedDayText = "20";
    c.fullDayText = "20";
    return compute(in, c);
}

// The first n rows of the 26-row receipt, with its header and totals.
inline Receipt receiptWithRows(int n)
{
    Receipt r = twentySixRowReceipt();
    r.rowIndex = n;
    return r;
}

// Position 682, whose 65-character name needs two lines in the side panel.
inline Receipt longNameReceipt()
{
    PayInput in;
    in.category = Category::Cargo;
    in.Iosper = true;
    in.Docente = "Sosa, Julio";
    return compute(in, acceptedPosition("682"));
}

// Secondary-level hours.
inline Receipt hoursReceipt()
{
    PayInput in;
    in.category = Category::HsMedio;
    in.numerohorasmed = "20";
    in.numhorascod06 = "20";
    in.numhorasincen = "20";
    in.numhorascod113 = "20";
    in.Iosper = true;
    in.Docente = "Ruiz, Pablo";
    return compute(in);
}

} // namespace pagarel::test
