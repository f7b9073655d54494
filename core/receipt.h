#pragma once

#include "money.h"

#include <array>
#include <string>
#include <string_view>

namespace pagarel {

enum class Column { Earnings, Deductions };

struct ReceiptRow {
    std::string_view code;    // "001", "052", "1001", ...
    std::string detail;       // points, hours, a percentage or empty
    std::string_view conceptText;
    Column column = Column::Earnings;
    Money amount;
    std::string amountText;   // "$" + amount for 001, "$ " + amount otherwise
};

// One computed receipt. At most 26 rows, contiguous from position 0.
struct Receipt {
    static constexpr int kMaxRows = 26;

    std::array<ReceiptRow, kMaxRows> rows;
    int rowIndex = 0; // position of the next row, so the row count once complete

    // Header boxes of the receipt form.
    std::string_view Label11;
    std::string numcargo;
    std::string punbasicos;
    std::string carsel;
    bool panelShown = false;

    std::string docente;
    std::string Text10; // moment of the run; written by the front end that owns the clock

    Money totalEarnings;
    Money totalDeductions;
    Money netPay;
    std::string thaberes;
    std::string tdescuentos;
    std::string liquido;
};

} // namespace pagarel
