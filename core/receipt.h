#pragma once

#include "money.h"
#include "payinput.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace pagarel
{

enum class Column { Earnings, Deductions };

// What a row pays. Codes alone do not tell: both 052 rows share theirs.
enum class Item : std::uint8_t {
    PositionBasic,    // 001, a position
    HoursBasic,       // 001, teaching hours
    Complement,       // 002
    FullDay,          // 052 "Jornada completa"
    ExtendedDay,      // 052 "Prol. de Jornada"
    Tardif,           // 016
    Seniority,        // 010
    Zone,             // 078
    Decree,           // 006
    DecreeProduct,    // 014
    Incentive,        // 084
    Code113,          // 113
    Productivity,     // 188
    Minimum,          // 172
    Transport,        // 029
    Children,         // 1001
    DiffChildren,     // 1002
    LargeFamily,      // 1003
    Spouse,           // 1010
    Absence,          // 440
    Iosper,           // 505
    Osplad,           // 508
    Pension,          // 502
    Law4035,          // 504
    UnionDues,        // 332
    CompensationFund, // 512
    Insurance,        // 510
};

struct ReceiptRow {
    std::string_view code; // "001", "052", "1001", ...
    std::string detail;    // points, hours, a percentage or empty
    std::string_view conceptText;
    Column column = Column::Earnings;
    Money amount;
    std::string amountText; // "$" + amount for 001, "$ " + amount otherwise
    Item item = Item::PositionBasic;
    bool showsDetail = true; // the spouse allowance has no quantity: its detail cell stays hidden
    // The binary64 value the amount was rounded from; NaN when the amount is
    // exact arithmetic on amounts or a fixed sum.
    double exact = std::numeric_limits<double>::quiet_NaN();
};

// Every figure one run used and produced: the named amounts, the numbers it
// read from the input and the intermediate values of its rules. Each starts
// at 0 and is set only by its item; the explanations are written from these.
struct Figures {
    // Amounts, by the names the pay scale gives them.
    Money basicAmount, complementAmount, fullDayAmount, extendedDayAmount, jornadaSum, tardifAmount;
    Money seniorityAmount, zoneAmount;
    Money art23Amount, productAmount;
    Money incentiveAmount, code113Amount, productivityAmount, absenceAdjustment, contributionBase, minimumTopUp;
    Money transportAmount, childAllowance, diffChildAllowance, largeFamilyAmount, spouseAllowance;
    Money iosperAmount, ospladAmount, pensionAmount, law4035Amount, unionDuesAmount, compensationFundAmount,
        insuranceAmount;

    // The position's points, as converted.
    std::int16_t basicPoints = 0;
    std::int16_t fullDayPoints = 0;
    std::int16_t extendedDayPoints = 0;
    double complementPoints = 0;
    Money tardifPoints;

    // Teaching hours: the hours and the points they make.
    double hours = 0;
    double hourPoints = 0;

    // Seniority and zone: one base, two percentages, and the quotients before rounding.
    Money seniorityZoneBase;
    int seniorityPercent = 0;
    int zonePercent = 0;
    int zona = -1;
    double seniorityQuotient = 0;
    double zoneQuotient = 0;

    // Decree 5863/05: the table's bracket and column, or the hours with code 06.
    int seniorityBracket = 0;
    int decreeColumn = 0;
    double decreeHours = 0;
    double decreeProduct = 0; // hours × 9.4, below the cap
    bool decreeCapped = false;

    // National items: hours, their products and whether the cap was paid.
    double incentiveHours = 0;
    double incentiveProduct = 0;
    bool incentiveCapped = false;
    double code113Hours = 0;
    double code113Product = 0;
    bool code113Capped = false;
    Money productivityBase;
    double absenceDays = 0;
    int absencePercent = 0;      // share of the productivity plus the absences take
    double absenceProduct = 0;   // that share as a product, for 1 to 3 days

    // The guaranteed minimum: z, the estimate's base and value, B and N.
    Money minimumZone;
    Money estimateBase;
    double deductionEstimate = 0;
    Money minimumBase;
    double minimumN = 0;

    // Allowances.
    std::int16_t km = 0;
    double transportCapTest = 0; // km × 0.13472 × 4, compared with 161.8
    double transportProduct = 0; // km × 0.195344 × 4
    Money familyAllowanceBase;
    int childRate = 0;
    int childCount = 0;
    int diffChildCount = 0;
    int children = 0;

    // Deductions: the union dues take the incentive into their base.
    Money unionBase;
};

// One computed receipt. At most 26 rows, contiguous from position 0.
struct Receipt {
    static constexpr int kMaxRows = 26;

    std::array<ReceiptRow, kMaxRows> rows;
    int rowIndex = 0; // position of the next row, so the row count once complete

    Category category = Category::None;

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

    Figures figures;

    // The decimal separator the run wrote its numbers with.
    std::string_view decimalSeparator() const noexcept { return {separator_.data(), separatorSize_}; }
    void setDecimalSeparator(std::string_view sep) noexcept
    {
        separatorSize_ = std::min(sep.size(), separator_.size());
        sep.copy(separator_.data(), separatorSize_);
    }

private:
    std::array<char, 8> separator_{','};
    std::size_t separatorSize_ = 1;
};

} // namespace pagarel
