#pragma once

// A paper receipt made from a computed one: every row and total printed to
// the centavo, half away from zero, as a payroll prints it.

#include "compare.h"

#include <cstdint>

namespace pagarel::test
{

inline Money toCentavo(Money m)
{
    const std::int64_t raw = m.raw();
    std::int64_t q = raw / 100;
    const std::int64_t r = raw % 100;
    if (r >= 50)
        ++q;
    else if (r <= -50)
        --q;
    return Money::fromRaw(q * 100);
}

inline RealReceipt paperOf(const Receipt &r)
{
    RealReceipt p;
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        p.lines.push_back({std::string(row.code), toCentavo(row.amount)});
    }
    p.thaberes = toCentavo(r.totalEarnings);
    p.tdescuentos = toCentavo(r.totalDeductions);
    p.liquido = toCentavo(r.netPay);
    return p;
}

} // namespace pagarel::test
