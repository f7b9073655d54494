// Bytes → a PayInput and a SelectedCargo with any text in every numeric
// field, any boxes, bracket, zone, category and catalogue rows → the pay run,
// with every outcome checked.

#include "receipt_checks.h"

#include "catalogue.h"
#include "request.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace pagarel;

namespace
{

// Texts people type, and texts that have broken number readers elsewhere.
const std::array<std::string, 36> &hostileTexts()
{
    // Static, so it is built once per process; it covers blanks, signs, both separators, exponent
    // and hex forms, non-ASCII digits and minus signs, bytes that are not UTF-8, very long digit
    // runs, and values at the int16 and int64 edges.
    static const std::array<std::string, 36> texts = {
        "",
        " ",
        "0",
        "-0",
        "+",
        "-",
        ",",
        ".",
        "1e5",
        "1E-3",
        "inf",
        "-inf",
        "nan",
        "0x1A",
        "1.234,5",
        "1,234.5",
        "12 5",
        " 12,5 ",
        "12,,5",
        "\t7\t",
        "١٢",   // Arabic-Indic digits
        "１２", // full-width digits
        "😀",
        "12😀",
        "−5",       // minus sign, not a hyphen
        "\xff\xfe", // not UTF-8
        std::string(10000, '9'),
        "0," + std::string(400, '0') + "1",
        "0." + std::string(400, '0') + "1",
        std::string(400, '0') + "1",
        "32767",
        "32767,5",
        "-32768,5",
        "255,5",
        "9223372036854775807",
        "922337203685477,5807",
    };
    return texts;
}

// Builds a number-shaped text from one shape byte: bit 0 leading space, bit 1 a sign ('-' when bit
// 2 is set, '+' otherwise), 0 to 24 digits, bit 3 a fraction after a separator, bit 5 trailing
// space. Shape 43 with sep ',' and the digits 12 and 34 gives ' +12.34 '.
std::string numberLike(FuzzedDataProvider &fdp, std::string_view sep)
{
    std::string s;
    const auto shape = fdp.ConsumeIntegral<std::uint8_t>();
    if (shape & 1)
        s += ' ';
    if (shape & 2)
        s += (shape & 4) ? '-' : '+';
    const std::size_t intDigits = fdp.ConsumeIntegralInRange<std::size_t>(0, 24);
    for (std::size_t i = 0; i < intDigits; ++i)
        s += static_cast<char>('0' + fdp.ConsumeIntegralInRange(0, 9));
    if (shape & 8) {
        // Bit 4 picks the run's separator, otherwise the other one; for '.' or the two-byte
        // separator the other one is ','.
        s += (shape & 16) ? std::string(sep) : std::string(sep == "," ? "." : ",");
        const std::size_t fracDigits = fdp.ConsumeIntegralInRange<std::size_t>(0, 12);
        for (std::size_t i = 0; i < fracDigits; ++i)
            s += static_cast<char>('0' + fdp.ConsumeIntegralInRange(0, 9));
    }
    if (shape & 32)
        s += ' ';
    return s;
}

// A real point text from a random catalogue row, taken from one of its five columns.
std::string catalogueValue(FuzzedDataProvider &fdp)
{
    const CargoRecord &r = PositionCatalogue::rowAt(fdp.ConsumeIntegralInRange(0, PositionCatalogue::rowCount() - 1));
    switch (fdp.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return std::string(r.basicPoints);
    case 1:
        return std::string(r.complementPoints);
    case 2:
        return std::string(r.extendedDayPoints);
    case 3:
        return std::string(r.fullDayPoints);
    default:
        return std::string(r.tardifPoints);
    }
}

std::string anyText(FuzzedDataProvider &fdp, std::string_view sep)
{
    // Seven cases, two of them number-shaped, so number-like texts come up twice as often as each
    // other kind.
    switch (fdp.ConsumeIntegralInRange(0, 6)) {
    case 0:
        return fdp.ConsumeRandomLengthString(48);
    case 1:
    case 2:
        return numberLike(fdp, sep);
    case 3:
        return hostileTexts()[fdp.ConsumeIntegralInRange<std::size_t>(0, hostileTexts().size() - 1)];
    case 4:
        return std::to_string(fdp.ConsumeIntegralInRange(-40, 400));
    case 5:
        return catalogueValue(fdp);
    default:
        return std::to_string(fdp.ConsumeIntegral<std::int32_t>());
    }
}

// A catalogue row, none, or now and then any number at all: the engine is a
// library and must not trust its caller's rows.
std::optional<int> anyRow(FuzzedDataProvider &fdp)
{
    // Half the time a valid row, a quarter of the time none, and a quarter any int, negatives
    // included.
    switch (fdp.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::nullopt;
    case 1:
        return fdp.ConsumeIntegral<int>();
    default:
        return fdp.ConsumeIntegralInRange(0, PositionCatalogue::rowCount() - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider fdp(data, size);

    // The third separator is two bytes in UTF-8, so separator matching cannot assume a single
    // character.
    static const std::string kSeparators[] = {",", ".", "٫"};
    const std::string &sep = kSeparators[fdp.ConsumeIntegralInRange(0, 2)];

    PayInput in;
    // Picks one of the first four Category values by cast.
    in.category = static_cast<Category>(fdp.ConsumeIntegralInRange(0, 3));
    // One 16-bit draw feeds every switch: bits 0 to 11 are the form's boxes, 12 and 13 override
    // bracket and percent, 14 replaces the percent text, and 15 picks the catalogue path.
    const auto boxes = fdp.ConsumeIntegral<std::uint16_t>();
    in.opincentivo = boxes & 1;
    in.transporte = boxes & 2;
    in.hijos = boxes & 4;
    in.hijosdisc = boxes & 8;
    in.conyuge = boxes & 16;
    in.Iosper = boxes & 32;
    in.Osplad = boxes & 64;
    in.APORTEJUB = boxes & 128;
    in.Ley4035 = boxes & 256;
    in.VELDOR = boxes & 512;
    in.cajacomp = boxes & 1024;
    in.Seguro3011 = boxes & 2048;

    // The bracket options set the percentage and its text together; now and
    // then a bracket number or a percentage no option gives.
    in.seniorityBracket = fdp.ConsumeIntegralInRange(0, 12);
    // Bracket and percent are paired first, so a later override breaks only one side of the pair.
    in.seniorityPercent = Scale::september2008().seniorityPercent(in.seniorityBracket);
    if (boxes & 4096)
        in.seniorityBracket = fdp.ConsumeIntegral<int>();
    if (boxes & 8192)
        in.seniorityPercent = fdp.ConsumeIntegral<int>();
    // Without bit 14 the percent text is the number followed by ' %', so a percent of 5 gives '5
    // %'.
    in.porcantig = (boxes & 16384) ? anyText(fdp, sep) : std::to_string(in.seniorityPercent) + " %";
    // Zones -2 to 6 reach past both ends of the five-entry zone table.
    in.zona = fdp.ConsumeIntegralInRange(-2, 6);

    SelectedCargo cargo;
    if (boxes & 32768) {
        // The selection form after a code was typed, then some fields edited.
        const CargoRecord &r =
            PositionCatalogue::rowAt(fdp.ConsumeIntegralInRange(0, PositionCatalogue::rowCount() - 1));
        // Starts from what typing a real code fills in; each bit of one edits byte then overwrites
        // one field.
        cargo = selectionAfterTyping(std::string(r.code));
        const auto edits = fdp.ConsumeIntegral<std::uint8_t>();
        if (edits & 1)
            cargo.basicText = anyText(fdp, sep);
        if (edits & 2)
            cargo.complementText = anyText(fdp, sep);
        if (edits & 4)
            cargo.extendedDayText = anyText(fdp, sep);
        if (edits & 8)
            cargo.fullDayText = anyText(fdp, sep);
        if (edits & 16)
            cargo.tardifText = anyText(fdp, sep);
        if (edits & 32)
            cargo.row = anyRow(fdp);
        if (edits & 64)
            cargo.codeRow = anyRow(fdp);
        if (edits & 128)
            cargo.nameText = fdp.ConsumeRandomLengthString(64);
    } else {
        // Here every selection field is drawn on its own, rows included, so they may disagree with
        // one another.
        cargo.row = anyRow(fdp);
        cargo.codeRow = anyRow(fdp);
        cargo.codeText = anyText(fdp, sep);
        cargo.nameText = fdp.ConsumeRandomLengthString(64);
        cargo.basicText = anyText(fdp, sep);
        cargo.complementText = anyText(fdp, sep);
        cargo.extendedDayText = anyText(fdp, sep);
        cargo.fullDayText = anyText(fdp, sep);
        cargo.tardifText = anyText(fdp, sep);
    }

    // The hours, kilometre, child and day texts are drawn for every category, read or not, so
    // checkOutcome also compares the parser on texts the run skips.
    in.numerohorasmed = anyText(fdp, sep);
    in.numerohorassup = anyText(fdp, sep);
    in.numhorascod06 = anyText(fdp, sep);
    in.numhorasincen = anyText(fdp, sep);
    in.numhorascod113 = anyText(fdp, sep);
    in.cantkm = anyText(fdp, sep);
    in.cantidadhijos = anyText(fdp, sep);
    in.cantidadhijosdisc = anyText(fdp, sep);
    in.dinasist = anyText(fdp, sep);
    // Docente gets raw bytes with no UTF-8 requirement.
    in.Docente = fdp.ConsumeRandomLengthString(64);

    // The calculator uses the same separator the texts were drawn with.
    const PayCalculator calc(sep);
    const PayOutcome outcome = calc.run(in, cargo);
    fuzz::checkOutcome(in, cargo, sep, outcome);
    // Reruns the same input, once into an outcome already holding a longer receipt.
    fuzz::checkRepeatable(calc, in, cargo, outcome);

    if (const auto *receipt = std::get_if<Receipt>(&outcome)) {
        // Explanations are checked on every receipt.
        fuzz::checkExplanations(*receipt);
        // The JSON check compares strings through QString::fromUtf8, so it runs only when every
        // text the receipt copies from the input is valid UTF-8.
        const bool utf8 = fuzz::validUtf8(in.Docente) && fuzz::validUtf8(cargo.nameText) &&
                          fuzz::validUtf8(in.porcantig) && fuzz::validUtf8(in.dinasist) &&
                          fuzz::validUtf8(in.numerohorasmed) && fuzz::validUtf8(in.numerohorassup) &&
                          fuzz::validUtf8(in.numhorascod06) && fuzz::validUtf8(in.numhorasincen) &&
                          fuzz::validUtf8(in.numhorascod113);
        if (utf8)
            fuzz::checkReceiptJson(*receipt);
    } else if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        // A refusal's field and message must make a well-formed error object.
        fuzz::checkErrorJson(refusal->field, refusal->message);
    }
    return 0;
}
