#include "explain.h"

#include "numtext.h"
#include "rates.h"

#include <charconv>
#include <cmath>

namespace pagarel
{

namespace
{

constexpr std::string_view kBracketNames[13] = {
    "sin antigüedad elegida", "Menos de 1 año",     "Entre 1 y 2 años",   "Entre 2 y 5 años",   "Entre 5 y 7 años",
    "Entre 7 y 10 años",      "Entre 10 y 12 años", "Entre 12 y 15 años", "Entre 15 y 17 años", "Entre 17 y 20 años",
    "Entre 20 y 22 años",     "Entre 22 y 24 años", "Más de 24 años",
};

// The decree table's basic-point bands, by column.
constexpr std::string_view kDecreeBands[6] = {
    "hasta 971", "de 972 a 1169", "de 1170 a 1400", "de 1401 a 1942", "de 1943 a 2220", "desde 2221",
};

constexpr std::string_view kZoneNames[5] = {"Común", "Alejada radio urbano", "Desfavorable", "Muy desfavorable",
                                            "Zona Inhóspita"};

constexpr std::string_view kMinus = " − "; // U+2212, as a sum reads; the sign of a number stays "-"

// Builds one explanation with the run's decimal separator.
class Text
{
public:
    explicit Text(std::string_view sep) : sep_(sep) {}

    Text &operator<<(std::string_view s)
    {
        out_ += s;
        return *this;
    }
    Text &money(Money m)
    {
        m.appendText(out_, sep_);
        return *this;
    }
    Text &number(double d)
    {
        out_ += formatDouble(d, sep_);
        return *this;
    }
    Text &whole(long long v)
    {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, res.ptr);
        return *this;
    }
    // "1 hora", "2 horas", "12,5 horas".
    Text &count(double n, std::string_view one, std::string_view many)
    {
        number(n);
        out_ += ' ';
        out_ += n == 1 ? one : many;
        return *this;
    }
    // A sum or difference of amounts: "a + b − c".
    Text &term(Money m, bool first)
    {
        if (first) {
            money(m);
        } else if (m < Money()) {
            out_ += kMinus;
            money(Money::fromRaw(0).minus(m).value_or(m));
        } else {
            out_ += " + ";
            money(m);
        }
        return *this;
    }

    // " = amount", preceded by the product before rounding when the rounding
    // changed it. A product that reads as an exact half of a ten-thousandth is
    // shown with every digit its double holds, so that the way it went is plain.
    std::string result(Money amount, double exact)
    {
        if (!std::isnan(exact)) {
            std::string before = formatDouble(exact, sep_);
            if (before != amount.text(sep_)) {
                const auto looksHalf = [&](const std::string &text) {
                    const std::size_t at = text.find(sep_);
                    return at != std::string::npos && text.size() - at - sep_.size() == 5 && text.back() == '5';
                };
                bool tie = looksHalf(before);
                // Enough digits to see on which side of the half the double lies.
                for (int digits = 17; tie && digits <= 30; ++digits) {
                    std::string more = formatDouble(exact, sep_, digits);
                    tie = looksHalf(more);
                    if (!tie)
                        before = std::move(more);
                }
                out_ += " = " + before + (tie ? ", redondeado al par" : ", redondeado");
            }
        }
        out_ += " = ";
        money(amount);
        return std::move(out_);
    }

private:
    std::string_view sep_;
    std::string out_;
};

std::string_view seniorityZoneBaseName(Category c)
{
    return c == Category::Cargo ? "categoría + comp. de básico + tarea diferenciada + jornada" : "asignación por horas";
}

std::string explain(const Receipt &r, const ReceiptRow &row)
{
    const Figures &f = r.figures;
    const std::string_view sep = r.decimalSeparator();
    Text t(sep);
    const bool medio = r.category == Category::HsMedio;
    switch (row.item) {
    case Item::PositionBasic:
        t.count(f.basicPoints, "punto", "puntos") << " × ";
        t.number(detail::kPointValue);
        break;
    case Item::HoursBasic:
        t.count(f.hours, "hora", "horas") << " × ";
        t.number(medio ? detail::kMedioHourPoints : detail::kSuperiorHourPoints) << " puntos × ";
        t.number(detail::kPointValue);
        break;
    case Item::Complement:
        t.count(f.complementPoints, "punto", "puntos") << " × ";
        t.number(detail::kPointValue);
        break;
    case Item::FullDay:
    case Item::ExtendedDay: {
        const bool fullDay = row.item == Item::FullDay;
        const std::int16_t own = fullDay ? f.fullDayPoints : f.extendedDayPoints;
        const std::int16_t other = fullDay ? f.extendedDayPoints : f.fullDayPoints;
        t.count(own, "punto", "puntos");
        if (other != 0)
            t << (fullDay ? " de jornada completa" : " de prol. de jornada");
        t << " × ";
        t.number(detail::kDayPointValue);
        // Both 052 rows show the sum of the two kinds.
        if (other != 0) {
            t << " + ";
            t.count(other, "punto", "puntos") << (fullDay ? " de prol. de jornada" : " de jornada completa") << " × ";
            t.number(detail::kDayPointValue);
        }
        break;
    }
    case Item::Tardif:
        t.money(f.tardifPoints) << (f.tardifPoints == Money::whole(1) ? " punto × " : " puntos × ");
        t.number(detail::kPointValue);
        break;
    case Item::Seniority:
    case Item::Zone: {
        const bool zone = row.item == Item::Zone;
        t.whole(zone ? f.zonePercent : f.seniorityPercent) << " %";
        if (zone && f.zona >= 0 && f.zona < 5)
            t << " (" << kZoneNames[f.zona] << ")";
        t << " de ";
        t.money(f.seniorityZoneBase) << " (" << seniorityZoneBaseName(r.category) << ")";
        break;
    }
    case Item::Decree:
        if (r.category == Category::Cargo) {
            t << "decreto 5863/05: " << kBracketNames[f.seniorityBracket] << ", ";
            if (f.decreeColumn >= 6) {
                t << "jornada completa (";
                t.count(f.fullDayPoints, "punto", "puntos") << ", desde 620) y ";
                t.count(f.basicPoints, "punto básico", "puntos básicos")
                    << (f.decreeColumn == 6 ? " (hasta 971)" : " (desde 972)");
            } else {
                t.count(f.basicPoints, "punto básico", "puntos básicos") << " (" << kDecreeBands[f.decreeColumn] << ")";
            }
        } else if (f.decreeCapped) {
            t.count(f.decreeHours, "hora", "horas") << " con código 06, tope de " << (medio ? "30" : "15") << " horas";
        } else {
            t.count(f.decreeHours, "hora", "horas") << " con código 06 × ";
            t.number(detail::kDecreeHourValue);
        }
        break;
    case Item::DecreeProduct:
        t << "7 % de ";
        t.money(f.art23Amount) << " (código 006)";
        break;
    case Item::Incentive:
    case Item::Code113: {
        const bool incentive = row.item == Item::Incentive;
        if (r.category == Category::Cargo) {
            t << (incentive ? "incentivo por cargo, " : "monto por cargo, ");
            t.count(f.fullDayPoints, "punto", "puntos")
                << " de jornada completa" << (f.fullDayPoints >= 600 ? " (600 o más)" : " (menos de 600)");
            break;
        }
        const double hours = incentive ? f.incentiveHours : f.code113Hours;
        t.count(hours, "hora", "horas") << (incentive ? " con incentivo × " : " con código 113 × ");
        t.number(incentive ? (medio ? detail::kIncentiveHourMedio : detail::kIncentiveHourSuperior)
                           : (medio ? detail::kCode113HourMedio : detail::kCode113HourSuperior));
        if (incentive ? f.incentiveCapped : f.code113Capped) {
            t << " = ";
            t.number(incentive ? f.incentiveProduct : f.code113Product) << ", tope";
        }
        break;
    }
    case Item::Productivity:
        t << "7 % de ";
        t.money(f.productivityBase) << " (categoría, complementos, antigüedad y zona)";
        break;
    case Item::Minimum:
        t << "mínimo 1290" << kMinus << "(";
        t.money(f.minimumBase) << " de haberes" << kMinus;
        t.number(f.deductionEstimate) << " de descuentos estimados: ";
        t.number(detail::kDeductionEstimate * 100) << " % de ";
        t.money(f.estimateBase) << ")";
        break;
    case Item::Transport:
        t.count(f.km, "km", "km") << " × ";
        if (f.transportCapped) {
            t.number(detail::kKmCapFactor) << " × 4 = ";
            t.number(f.transportCapTest) << ", desde ";
            t.number(detail::kKmCap) << " se paga el tope";
        } else {
            t.number(detail::kKmValue) << " × 4";
        }
        break;
    case Item::Children:
        t.count(f.childCount, "hijo", "hijos") << " × ";
        t.whole(f.childRate) << " (base familiar ";
        t.money(f.familyAllowanceBase) << (f.childRate == 102  ? ", hasta 2300)"
                                           : f.childRate == 81 ? ", más de 2300 y hasta 3300)"
                                                               : ", más de 3300)");
        break;
    case Item::DiffChildren:
        t.count(f.diffChildCount, "hijo diferenciado", "hijos diferenciados") << " × 400";
        break;
    case Item::LargeFamily:
        t.count(f.children, "hijo", "hijos") << " en total (3 o más)";
        break;
    case Item::Spouse:
        t << "asignación por cónyuge";
        break;
    case Item::Absence:
        t.count(f.absenceDays, "día", "días")
            << " de inasistencia" << (f.absencePercent == 100 ? " (más de 3)" : "") << ": ";
        t.whole(f.absencePercent) << " % de ";
        t.money(f.productivityAmount) << " (código 188)";
        break;
    case Item::UnionDues:
        t.number(detail::deductionRate(Item::UnionDues) * 100) << " % de ";
        t.money(f.unionBase) << " (base de aportes ";
        t.money(f.contributionBase) << " + incentivo ";
        t.money(f.incentiveAmount) << ")";
        break;
    case Item::Iosper:
    case Item::Osplad:
    case Item::Pension:
    case Item::Law4035:
    case Item::CompensationFund:
    case Item::Insurance:
        t.number(detail::deductionRate(row.item) * 100) << " % de ";
        t.money(f.contributionBase) << " (base de aportes)";
        break;
    }
    return t.result(row.amount, row.exact);
}

} // namespace

std::string explainRow(const Receipt &receipt, int index)
{
    if (index < 0 || index >= receipt.rowIndex || index >= Receipt::kMaxRows)
        return {};
    return explain(receipt, receipt.rows[static_cast<std::size_t>(index)]);
}

std::string explainTotal(const Receipt &r, Total total)
{
    const Figures &f = r.figures;
    Text t(r.decimalSeparator());
    if (total == Total::Net) {
        t.money(r.totalEarnings) << kMinus;
        if (r.totalDeductions < Money())
            t << "(";
        t.money(r.totalDeductions);
        if (r.totalDeductions < Money())
            t << ")";
        return t.result(r.netPay, std::nan(""));
    }

    // The amounts the rows show, each once (both 052 rows show one sum), then
    // any part of the total that no row shows.
    const Column column = total == Total::Earnings ? Column::Earnings : Column::Deductions;
    bool first = true;
    bool workingDayShown = false;
    bool absenceShown = false;
    for (int i = 0; i < r.rowIndex && i < Receipt::kMaxRows; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (row.column != column)
            continue;
        const bool workingDay = row.item == Item::FullDay || row.item == Item::ExtendedDay;
        if (workingDay && workingDayShown)
            continue;
        workingDayShown = workingDayShown || workingDay;
        absenceShown = absenceShown || row.item == Item::Absence;
        t.term(row.amount, first);
        first = false;
    }
    if (total == Total::Earnings && !workingDayShown && f.jornadaSum != Money()) {
        t.term(f.jornadaSum, first) << " (jornada)";
        first = false;
    }
    if (total == Total::Deductions && !absenceShown && f.absenceAdjustment != Money()) {
        t.term(f.absenceAdjustment, first) << " (reajuste cod. 188)";
        first = false;
    }
    if (first)
        t << (total == Total::Earnings ? "sin haberes" : "sin descuentos");
    return t.result(total == Total::Earnings ? r.totalEarnings : r.totalDeductions, std::nan(""));
}

std::string_view seniorityBracketName(int bracket) noexcept
{
    return bracket >= 0 && bracket <= 12 ? kBracketNames[bracket] : std::string_view();
}

std::string_view zoneName(int zona) noexcept
{
    return zona >= 0 && zona < 5 ? kZoneNames[zona] : std::string_view("sin zona elegida");
}

} // namespace pagarel
