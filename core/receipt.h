#pragma once

#include "money.h"
#include "payinput.h"
#include "scale.h"
#include "short_text.h"

#include <cstdint>
#include <limits>
#include <new>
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
    ShortText<24> detail;  // points, hours, a percentage or empty
    std::string_view conceptText;
    Column column;
    Money amount;
    ShortText<32> amountText; // "$" + amount for 001, "$ " + amount otherwise
    Item item;
    bool showsDetail; // the spouse allowance has no quantity: its detail cell stays hidden
    // The binary64 value the amount was rounded from; NaN when the amount is
    // exact arithmetic on amounts or a fixed sum.
    double exact;
    // The plain fields have no initialisers on purpose: a pay run writes every
    // field of each row it appends (see RowSlots), and ReceiptRow{} reads as
    // an empty earnings row.
};

// The 26 row slots of a receipt. A slot is built the first time anything
// reaches it, so a fresh receipt costs nothing for the rows it does not use.
class RowSlots
{
public:
    static constexpr std::size_t kSlots = 26;

    // Provided, not defaulted, so that value-initialising a receipt does not
    // clear all the slots' bytes first.
    RowSlots() noexcept {} // NOLINT(modernize-use-equals-default)
    RowSlots(const RowSlots &other) { copyFrom(other); }
    RowSlots &operator=(const RowSlots &other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    ~RowSlots() { clear(); }

    ReceiptRow &operator[](std::size_t i) noexcept { return slot(i); }
    const ReceiptRow &operator[](std::size_t i) const noexcept { return slot(i); }
    static constexpr std::size_t size() noexcept { return kSlots; }

    // Slot i for a row about to be written whole: a slot built just for it
    // is not cleared first.
    ReceiptRow &forWriting(std::size_t i) noexcept
    {
        if (i == built_ && i < kSlots) {
            ++built_;
            return *new (storage_ + i * sizeof(ReceiptRow)) ReceiptRow; // the append writes every field
        }
        return slot(i);
    }

private:
    ReceiptRow &slot(std::size_t i) const noexcept
    {
        while (built_ <= i && built_ < kSlots)
            new (storage_ + built_++ * sizeof(ReceiptRow)) ReceiptRow(); // read before written: an empty row
        return *std::launder(reinterpret_cast<ReceiptRow *>(storage_ + i * sizeof(ReceiptRow)));
    }
    void copyFrom(const RowSlots &other)
    {
        for (std::size_t i = 0; i < other.built_; ++i) {
            new (storage_ + i * sizeof(ReceiptRow)) ReceiptRow(other.slot(i));
            built_ = i + 1;
        }
    }
    void clear() noexcept
    {
        for (std::size_t i = 0; i < built_; ++i)
            slot(i).~ReceiptRow();
        built_ = 0;
    }

    alignas(ReceiptRow) mutable unsigned char storage_[kSlots * sizeof(ReceiptRow)];
    mutable std::size_t built_ = 0;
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
    int absencePercent = 0;    // share of the productivity plus the absences take
    double absenceProduct = 0; // that share as a product, for 1 to 3 days

    // The guaranteed minimum: z, the estimate's base and value, B and N.
    Money minimumZone;
    Money estimateBase;
    double deductionEstimate = 0;
    Money minimumBase;
    double minimumN = 0;

    // Allowances.
    std::int16_t km = 0;
    double transportCapTest = 0;  // km × 0.13472 × 4, compared with 161.8
    bool transportCapped = false; // the fixed top was paid
    double transportProduct = 0;  // km × 0.195344 × 4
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

    Receipt() noexcept {} // NOLINT(modernize-use-equals-default): see RowSlots()

    RowSlots rows;
    int rowIndex = 0; // position of the next row, so the row count once complete

    Category category = Category::None;

    // Header boxes of the receipt form.
    std::string_view Label11;
    ShortText<24> numcargo;
    ShortText<32> punbasicos;
    ShortText<72> carsel; // the longest position name takes 66 bytes
    bool panelShown = false;

    ShortText<64> docente;
    std::string Text10; // moment of the run; written by the front end that owns the clock

    Money totalEarnings;
    Money totalDeductions;
    Money netPay;
    ShortText<32> thaberes;
    ShortText<32> tdescuentos;
    ShortText<32> liquido;

    Figures figures;

    // The decimal separator the run wrote its numbers with.
    std::string_view decimalSeparator() const noexcept { return separator_.view(); }
    void setDecimalSeparator(std::string_view sep) { separator_.assign(sep); }

    // The scale the run paid by.
    const Scale &scale() const noexcept { return *scale_; }
    void setScale(const Scale &scale) noexcept { scale_ = &scale; }

private:
    const Scale *scale_ = &Scale::september2008();
    ShortText<8> separator_{std::string_view(",")};
};

} // namespace pagarel
