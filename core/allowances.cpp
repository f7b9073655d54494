// Transport and family allowances (029, 1001, 1002, 1003, 1010) and the
// absence deduction row 440.

#include "run_context.h"

#include <charconv>

namespace pagarel::detail
{

namespace
{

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
    char buf[8];

    if (in.transporte) {
        if (!ctx.readInt16(Field::cantkm, in.cantkm, a.km))
            return false;
        const int km = a.km;
        a.transportCapTest = km * kKmCapFactor * 4;
        a.transportCapped = a.transportCapTest >= kKmCap;
        if (a.transportCapped) {
            a.transportAmount = Money::fromRaw(2346100);
        } else {
            a.transportProduct = km * kKmValue * 4;
            a.transportAmount = *Money::fromDouble(a.transportProduct);
        }
        ctx.append(kTransportRow, "", a.transportAmount,
                   a.transportCapped ? std::numeric_limits<double>::quiet_NaN() : a.transportProduct);
    }

    std::uint8_t childCount = 0;
    if (in.hijos) {
        if (!ctx.readUInt8(Field::cantidadhijos, in.cantidadhijos, childCount))
            return false;
        a.childCount = childCount;
        Money &familyBase = a.familyAllowanceBase;
        if (!ctx.sum(familyBase, a.jornadaSum, a.basicAmount, a.complementAmount, a.art23Amount, a.productAmount,
                     a.tardifAmount, a.seniorityAmount, a.productivityAmount, a.minimumTopUp, a.zoneAmount,
                     a.incentiveAmount, a.code113Amount))
            return false;
        a.childRate = familyBase <= Money::whole(2300) ? 102 : familyBase <= Money::whole(3300) ? 81 : 61;
        a.childAllowance = Money::whole(childCount * a.childRate);
        ctx.append(kChildrenRow, wholeText(childCount, buf), a.childAllowance);
    }

    std::uint8_t diffChildCount = 0;
    if (in.hijosdisc) {
        if (!ctx.readUInt8(Field::cantidadhijosdisc, in.cantidadhijosdisc, diffChildCount))
            return false;
        // The allowance is kept in 16 bits: 81 × 400 is the largest that fits.
        if (diffChildCount >= 82)
            return ctx.refuse(Field::cantidadhijosdisc,
                              "Cantidad de hijos diferenciados: escriba un número entre 0 y 81");
        a.diffChildCount = diffChildCount;
        a.diffChildAllowance = Money::whole(diffChildCount * 400);
        ctx.append(kDiffChildrenRow, wholeText(diffChildCount, buf), a.diffChildAllowance);
    }

    const int children = childCount + diffChildCount;
    if (children > 255)
        return ctx.refuse(Field::cantidadhijos,
                          "Cantidad de hijos: entre hijos e hijos diferenciados no pueden ser más de 255");
    a.children = children;
    if (children >= 3) {
        a.largeFamilyAmount = Money::whole(3);
        ctx.append(kLargeFamilyRow, wholeText(children, buf), a.largeFamilyAmount);
    }

    if (in.conyuge) {
        a.spouseAllowance = Money::whole(15);
        ctx.append(kSpouseRow, "", a.spouseAllowance);
    }

    if (a.absenceAdjustment > Money())
        ctx.append(kAbsenceRow, in.dinasist, a.absenceAdjustment,
                   a.absencePercent < 100 ? a.absenceProduct : std::numeric_limits<double>::quiet_NaN());
    return true;
}

} // namespace pagarel::detail
