#include "explain.h"

#include "numtext.h"
#include "scale.h"

#include <charconv>
#include <cmath>

namespace pagarel
{

namespace
{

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

std::string_view bracketName(const Scale &s, int bracket)
{
    return bracket >= 1 && bracket <= static_cast<int>(s.brackets.size())
               ? s.brackets[static_cast<std::size_t>(bracket - 1)].name
               : std::string_view("sin antigüedad elegida");
}

// The decree table's basic-point band of a column: "hasta 971", "de 972 a 1169", "desde 2221".
void decreeBand(Text &t, const Scale &s, int column)
{
    const auto &tops = s.decreeBandTops;
    const auto at = static_cast<std::size_t>(column);
    if (column == 0)
        t << "hasta ";
    else
        t << (at < tops.size() ? "de " : "desde ");
    if (column > 0)
        t.whole(tops[at - 1] + 1);
    if (column > 0 && at < tops.size())
        t << " a ";
    if (at < tops.size())
        t.whole(tops[at]);
}

// The family base's band: ", hasta 2300)", ", más de 2300 y hasta 3300)", ", más de 3300)".
void childBand(Text &t, const Scale &s, Money base)
{
    const auto &bands = s.childBands;
    std::size_t i = 0;
    while (i < bands.size() && base > Money::whole(bands[i].upTo))
        ++i;
    if (i == 0) {
        t << ", hasta ";
    } else {
        t << ", más de ";
        t.whole(bands[i - 1].upTo);
        if (i < bands.size())
            t << " y hasta ";
    }
    if (i < bands.size())
        t.whole(bands[i].upTo);
    t << ")";
}

std::string explain(const Receipt &r, const ReceiptRow &row)
{
    const Figures &f = r.figures;
    const Scale &s = r.scale();
    const std::string_view sep = r.decimalSeparator();
    Text t(sep);
    const bool medio = r.category == Category::HsMedio;
    switch (row.item) {
    case Item::PositionBasic:
        t.count(f.basicPoints, "punto", "puntos") << " × ";
        t.number(s.pointValue);
        break;
    case Item::HoursBasic:
        t.count(f.hours, "hora", "horas") << " × ";
        t.number(medio ? s.medioHourPoints : s.superiorHourPoints) << " puntos × ";
        t.number(s.pointValue);
        break;
    case Item::Complement:
        t.count(f.complementPoints, "punto", "puntos") << " × ";
        t.number(s.pointValue);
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
        t.number(s.dayPointValue);
        // Both 052 rows show the sum of the two kinds.
        if (other != 0) {
            t << " + ";
            t.count(other, "punto", "puntos") << (fullDay ? " de prol. de jornada" : " de jornada completa") << " × ";
            t.number(s.dayPointValue);
        }
        break;
    }
    case Item::Tardif:
        t.money(f.tardifPoints) << (f.tardifPoints == Money::whole(1) ? " punto × " : " puntos × ");
        t.number(s.pointValue);
        break;
    case Item::Seniority:
    case Item::Zone: {
        const bool zone = row.item == Item::Zone;
        t.whole(zone ? f.zonePercent : f.seniorityPercent) << " %";
        if (zone && f.zona >= 0 && f.zona < static_cast<int>(s.zones.size()))
            t << " (" << s.zones[static_cast<std::size_t>(f.zona)].name << ")";
        t << " de ";
        t.money(f.seniorityZoneBase) << " (" << seniorityZoneBaseName(r.category) << ")";
        break;
    }
    case Item::Decree:
        if (r.category == Category::Cargo) {
            t << "decreto 5863/05: " << bracketName(s, f.seniorityBracket) << ", ";
            if (f.decreeColumn >= 6) {
                t << "jornada completa (";
                t.count(f.fullDayPoints, "punto", "puntos") << ", desde ";
                t.whole(s.decreeFullDayPoints) << ") y ";
                t.count(f.basicPoints, "punto básico", "puntos básicos")
                    << (f.decreeColumn == 6 ? " (hasta " : " (desde ");
                t.whole(s.decreeBandTops[0] + (f.decreeColumn == 6 ? 0 : 1)) << ")";
            } else {
                t.count(f.basicPoints, "punto básico", "puntos básicos") << " (";
                decreeBand(t, s, f.decreeColumn);
                t << ")";
            }
        } else if (f.decreeCapped) {
            t.count(f.decreeHours, "hora", "horas") << " con código 06, tope de ";
            t.whole(medio ? s.decreeCapMedio.hours : s.decreeCapSuperior.hours) << " horas";
        } else {
            t.count(f.decreeHours, "hora", "horas") << " con código 06 × ";
            t.number(s.decreeHourValue);
        }
        break;
    case Item::DecreeProduct:
        t.number(s.decreeProductRate * 100) << " % de ";
        t.money(f.art23Amount) << " (código 006)";
        break;
    case Item::Incentive:
    case Item::Code113: {
        const bool incentive = row.item == Item::Incentive;
        if (r.category == Category::Cargo) {
            t << (incentive ? "incentivo por cargo, " : "monto por cargo, ");
            const int from = (incentive ? s.incentiveByPosition : s.code113ByPosition).fullDayPoints;
            t.count(f.fullDayPoints, "punto", "puntos")
                << " de jornada completa" << (f.fullDayPoints >= from ? " (" : " (menos de ");
            t.whole(from) << (f.fullDayPoints >= from ? " o más)" : ")");
            break;
        }
        const double hours = incentive ? f.incentiveHours : f.code113Hours;
        const Scale::HourRate &rate = incentive ? s.incentiveHour : s.code113Hour;
        t.count(hours, "hora", "horas") << (incentive ? " con incentivo × " : " con código 113 × ");
        t.number(medio ? rate.medio : rate.superior);
        if (incentive ? f.incentiveCapped : f.code113Capped) {
            t << " = ";
            t.number(incentive ? f.incentiveProduct : f.code113Product) << ", tope";
        }
        break;
    }
    case Item::Productivity:
        t.number(s.productivityRate * 100) << " % de ";
        t.money(f.productivityBase) << " (categoría, complementos, antigüedad y zona)";
        break;
    case Item::Minimum:
        t << "mínimo ";
        t.whole(s.minimum) << kMinus << "(";
        t.money(f.minimumBase) << " de haberes" << kMinus;
        t.number(f.deductionEstimate) << " de descuentos estimados: ";
        t.number(s.deductionEstimate * 100) << " % de ";
        t.money(f.estimateBase) << ")";
        break;
    case Item::Transport:
        t.count(f.km, "km", "km") << " × ";
        if (f.transportCapped) {
            t.number(s.kmCapFactor) << " × ";
            t.whole(s.weeksPerMonth) << " = ";
            t.number(f.transportCapTest) << ", desde ";
            t.number(s.kmCapTest) << " se paga el tope";
        } else {
            t.number(s.kmValue) << " × ";
            t.whole(s.weeksPerMonth);
        }
        break;
    case Item::Children:
        t.count(f.childCount, "hijo", "hijos") << " × ";
        t.whole(f.childRate) << " (base familiar ";
        t.money(f.familyAllowanceBase);
        childBand(t, s, f.familyAllowanceBase);
        break;
    case Item::DiffChildren:
        t.count(f.diffChildCount, "hijo diferenciado", "hijos diferenciados") << " × ";
        t.whole(s.diffChildAllowance);
        break;
    case Item::LargeFamily:
        t.count(f.children, "hijo", "hijos") << " en total (";
        t.whole(s.largeFamilyChildren) << " o más)";
        break;
    case Item::Spouse:
        t << "asignación por cónyuge";
        break;
    case Item::Absence:
        t.count(f.absenceDays, "día", "días") << " de inasistencia";
        if (f.absenceDays > s.absencePartialDays) {
            t << " (más de ";
            t.whole(s.absencePartialDays) << ")";
        }
        t << ": ";
        t.whole(f.absencePercent) << " % de ";
        t.money(f.productivityAmount) << " (código 188)";
        break;
    case Item::UnionDues:
        t.number(s.deductionRate(Item::UnionDues) * 100) << " % de ";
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
        t.number(s.deductionRate(row.item) * 100) << " % de ";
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
    return bracket >= 0 && bracket <= 12 ? bracketName(Scale::september2008(), bracket) : std::string_view();
}

std::string_view zoneName(int zona) noexcept
{
    const Scale &s = Scale::september2008();
    return zona >= 0 && zona < static_cast<int>(s.zones.size()) ? s.zones[static_cast<std::size_t>(zona)].name
                                                                : std::string_view();
}

} // namespace pagarel
