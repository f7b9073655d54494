// Transport and family allowances (029, 1001, 1002, 1003, 1010) and the
// absence deduction row 440.

#include "run_context.h"

#include <charconv>
#include <limits>
#include <string>

namespace pagarel::detail
{

namespace
{

// Writes value's decimal digits into buf and returns a view of them; the view lasts only until buf
// is written again. The values passed here are counts of at most 255, well within eight
// characters.
std::string_view wholeText(int value, char (&buf)[8])
{
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return {buf, static_cast<std::size_t>(res.ptr - buf)};
}

} // namespace

bool allowanceItems(RunContext &ctx)
{
    Figures &a = ctx.a;
    const PayInput &in = ctx.in;
    const Scale &s = ctx.s;
    // One buffer shared by the children, differentiated children and large-family rows.
    char buf[8];

    if (in.transporte) {
        // A cantkm text that readInt16 rejects ends allowanceItems with false, so none of the
        // later rows is added.
        if (!ctx.readInt16(Field::cantkm, in.cantkm, a.km))
            return false;
        const int km = a.km;
        // The cap test multiplies km by kmCapFactor and weeksPerMonth; at or above kmCapTest the
        // amount is the flat transportTop and transportProduct is not computed.
        a.transportCapTest = km * s.kmCapFactor * s.weeksPerMonth;
        a.transportCapped = a.transportCapTest >= s.kmCapTest;
        if (a.transportCapped) {
            a.transportAmount = s.transportTop;
        } else {
            a.transportProduct = km * s.kmValue * s.weeksPerMonth;
            a.transportAmount = *Money::fromDouble(a.transportProduct);
        }
        // A capped transport row passes NaN in place of a product, since no product was computed
        // for it.
        ctx.append(kTransportRow, "", a.transportAmount,
                   a.transportCapped ? std::numeric_limits<double>::quiet_NaN() : a.transportProduct);
    }

    std::uint8_t childCount = 0;
    if (in.hijos) {
        if (!ctx.readUInt8(Field::cantidadhijos, in.cantidadhijos, childCount))
            return false;
        a.childCount = childCount;
        Money &familyBase = a.familyAllowanceBase;
        // The family base sums twelve earning figures, so those must already be set when
        // allowanceItems runs; a sum that fails returns false.
        if (!ctx.sum(familyBase, a.jornadaSum, a.basicAmount, a.complementAmount, a.art23Amount, a.productAmount,
                     a.tardifAmount, a.seniorityAmount, a.productivityAmount, a.minimumTopUp, a.zoneAmount,
                     a.incentiveAmount, a.code113Amount))
            return false;
        // The first band whose upTo is at or above the base sets the rate; a base above every band
        // keeps childRateAbove.
        a.childRate = s.childRateAbove;
        for (const Scale::ChildBand &band : s.childBands) {
            if (familyBase <= Money::whole(band.upTo)) {
                a.childRate = band.rate;
                break;
            }
        }
        a.childAllowance = Money::whole(childCount * a.childRate);
        ctx.append(kChildrenRow, wholeText(childCount, buf), a.childAllowance);
    }

    std::uint8_t diffChildCount = 0;
    if (in.hijosdisc) {
        if (!ctx.readUInt8(Field::cantidadhijosdisc, in.cantidadhijosdisc, diffChildCount))
            return false;
        // The allowance is kept in 16 bits, as the form's run computes it.
        const int most = s.diffChildAllowance > 0 ? std::numeric_limits<std::int16_t>::max() / s.diffChildAllowance
                                                  : std::numeric_limits<std::uint8_t>::max();
        // most keeps the allowance within 16 bits: with an allowance of 1000, 32767 / 1000 gives
        // 32, so 33 children are refused. When the allowance is zero or negative, the limit is
        // 255.
        if (diffChildCount > most)
            return ctx.refuse(Field::cantidadhijosdisc,
                              "Cantidad de hijos diferenciados: escriba un número entre 0 y " + std::to_string(most));
        a.diffChildCount = diffChildCount;
        a.diffChildAllowance = Money::whole(diffChildCount * s.diffChildAllowance);
        ctx.append(kDiffChildrenRow, wholeText(diffChildCount, buf), a.diffChildAllowance);
    }

    // Each count fits in 8 bits but their sum may not: 200 and 100 give 300, refused under the
    // cantidadhijos field.
    const int children = childCount + diffChildCount;
    if (children > 255)
        return ctx.refuse(Field::cantidadhijos,
                          "Cantidad de hijos: entre hijos e hijos diferenciados no pueden ser más de 255");
    a.children = children;
    // The large-family row counts both kinds of children together.
    if (children >= s.largeFamilyChildren) {
        a.largeFamilyAmount = Money::whole(s.largeFamilyAmount);
        ctx.append(kLargeFamilyRow, wholeText(children, buf), a.largeFamilyAmount);
    }

    if (in.conyuge) {
        a.spouseAllowance = Money::whole(s.spouseAllowance);
        ctx.append(kSpouseRow, "", a.spouseAllowance);
    }

    // The absence row appears only for a positive adjustment, which is computed before
    // allowanceItems; its product is shown only below 100 percent.
    if (a.absenceAdjustment > Money())
        ctx.append(kAbsenceRow, in.dinasist, a.absenceAdjustment,
                   a.absencePercent < 100 ? a.absenceProduct : std::numeric_limits<double>::quiet_NaN());
    return true;
}

} // namespace pagarel::detail
