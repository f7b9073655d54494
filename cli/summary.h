#pragma once

// --resumen: one row per request of a stream, for a spreadsheet, and the
// count that ends standard error.

#include "compare.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pagarel::cli
{

class Summary
{
public:
    enum class State { Coincide, Difiere, SinRecibo, Rechazada, MalFormada };

    // A line answered with a receipt; comparison when the request carried "recibo".
    void addReceipt(std::size_t line, std::string_view docente, const Comparison *comparison,
                    std::string_view decimalSeparator);
    void addRefused(std::size_t line, std::string_view docente);
    void addMalformed(std::size_t line);

    // "línea,docente,estado,líneas que difieren,diferencia neta" and a row per line.
    std::string csv() const;
    // "12 solicitudes: 7 coinciden, 3 difieren, 1 sin recibo real, 1 rechazada, 0 mal formadas".
    std::string countLine() const;
    std::size_t size() const { return rows_.size(); }

private:
    struct Row {
        std::size_t line;
        std::string docente;
        State state;
        std::string differing; // codes, separated by spaces
        std::string net;       // real − Pagarel of the net pay, empty without a paper
    };
    std::vector<Row> rows_;
};

} // namespace pagarel::cli
