#include "request.h"

#include "catalogue.h"
#include "recibo.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pagarel::cli
{

namespace
{

using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(RequestParser::kPadding >= simdjson::SIMDJSON_PADDING);

// Keys sort as the UTF-16 texts they are, which differs from UTF-8 byte order
// only between characters beyond U+FFFF and those from U+E000 to U+FFFF.
bool utf16Less(std::string_view a, std::string_view b)
{
    // The UTF-16 unit at the start of s (the high surrogate for a character
    // beyond the BMP, which is all an ordering needs), and its length in bytes.
    const auto unit = [](std::string_view s, std::size_t i, std::size_t &len) -> unsigned {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            len = 1;
            return c;
        }
        if (c < 0xE0) {
            len = 2;
            return ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        }
        if (c < 0xF0) {
            len = 3;
            return ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        }
        len = 4;
        return 0xD800; // every surrogate pair sorts below U+E000
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t la = 1;
        std::size_t lb = 1;
        const unsigned ua = unit(a, i, la);
        const unsigned ub = unit(b, j, lb);
        if (ua != ub)
            return ua < ub;
        if (la == 4 && lb == 4) {
            // Same high surrogate range: the rest of the character decides.
            const std::string_view ca = a.substr(i, 4);
            const std::string_view cb = b.substr(j, 4);
            if (ca != cb)
                return ca < cb; // within one plane, byte order is code point order
        }
        i += la;
        j += lb;
    }
    return a.size() - i < b.size() - j;
}

std::string quoted(std::string_view key)
{
    std::string q;
    q.reserve(key.size() + 2);
    q += '"';
    q += key;
    q += '"';
    return q;
}

bool readString(element v, std::string_view key, std::string &out, std::string &error)
{
    std::string_view s;
    if (v.get_string().get(s)) {
        error = quoted(key) + " debe ser un texto";
        return false;
    }
    out.assign(s);
    return true;
}

bool readBool(element v, std::string_view key, bool &out, std::string &error)
{
    if (v.get_bool().get(out)) {
        error = quoted(key) + " debe ser true o false";
        return false;
    }
    return true;
}

bool readInt(element v, std::string_view key, int lo, int hi, int &out, std::string &error)
{
    // Whole numbers, the usual case, are checked as they are.
    if (std::int64_t i = 0; v.type() == element_type::INT64 && !v.get_int64().get(i) && i >= lo && i <= hi) {
        out = static_cast<int>(i);
        return true;
    }
    double d = 0;
    const element_type t = v.type();
    const bool number = t == element_type::INT64 || t == element_type::UINT64 || t == element_type::DOUBLE;
    if (!number || v.get_double().get(d) || d != std::floor(d) || d < lo || d > hi) {
        error = quoted(key) + " debe ser un número entero entre " + std::to_string(lo) + " y " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool readRow(element v, std::string_view key, std::optional<int> &out, std::string &error)
{
    if (v.is_null()) {
        out.reset();
        return true;
    }
    int row = 0;
    if (!readInt(v, key, 0, PositionCatalogue::rowCount() - 1, row, error))
        return false;
    out = row;
    return true;
}

// What is wrong with a document simdjson turned down, in the user's words.
std::string jsonFault(simdjson::error_code e)
{
    const char *why = nullptr;
    switch (e) {
    case simdjson::EMPTY:
        why = "la línea está vacía";
        break;
    case simdjson::UTF8_ERROR:
        why = "el texto no es UTF-8 válido";
        break;
    case simdjson::UNCLOSED_STRING:
        why = "un texto no tiene comillas de cierre";
        break;
    case simdjson::STRING_ERROR:
        why = "un texto tiene una secuencia de escape no válida";
        break;
    case simdjson::UNESCAPED_CHARS:
        why = "un texto tiene caracteres de control sin escapar";
        break;
    case simdjson::NUMBER_ERROR:
    case simdjson::NUMBER_OUT_OF_RANGE:
        why = "un número no es válido o no cabe en un número de coma flotante";
        break;
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        why = "un valor no es válido (¿true, false o null mal escrito?)";
        break;
    case simdjson::DEPTH_ERROR:
        why = "tiene demasiados niveles anidados";
        break;
    case simdjson::CAPACITY:
        why = "la solicitud es demasiado grande";
        break;
    default:
        why = "la estructura no es válida (llaves, corchetes, comas o dos puntos de más o de menos)";
        break;
    }
    return std::string("JSON no válido: ") + why;
}

// The keys of an object, as one table sorted in key order: each key's last
// value, and the first unknown key, are found in one pass; the values are
// then read in key order so that the first fault told is the first by key.
template <std::size_t N> struct Keys {
    explicit Keys(const std::array<std::string_view, N> &sortedNames) : names(sortedNames) {}

    const std::array<std::string_view, N> &names;
    // Filled as keys are met; a value is read only where present says so.
    union Slot {
        Slot() {} // NOLINT: left unset on purpose
        element value;
    };
    std::array<Slot, N> values;
    std::array<bool, N> present{};
    std::string_view firstUnknown;
    bool unknown = false;
    int distinct = 0;

    void note(int index, std::string_view key, element value)
    {
        if (index < 0) {
            if (!unknown || utf16Less(key, firstUnknown))
                firstUnknown = key;
            if (!unknown)
                ++distinct;
            unknown = true;
            return;
        }
        const auto i = static_cast<std::size_t>(index);
        if (!present[i])
            ++distinct;
        present[i] = true;
        values[i].value = value;
    }

    element at(std::size_t i) const { return values[i].value; }

    // Whether the unknown key comes before key i (and so is the fault told).
    bool unknownBefore(std::size_t i) const { return unknown && utf16Less(firstUnknown, names[i]); }
};

// Top-level keys, in key order.
enum Top {
    kAPORTEJUB,
    kDocente,
    kIosper,
    kLey4035,
    kOsplad,
    kSeguro3011,
    kVELDOR,
    kAntiguedad,
    kCajacomp,
    kCantidadhijos,
    kCantidadhijosdisc,
    kCantkm,
    kCargo,
    kCategory,
    kConyuge,
    kDinasist,
    kHijos,
    kHijosdisc,
    kLocale,
    kNumerohorasmed,
    kNumerohorassup,
    kNumhorascod06,
    kNumhorascod113,
    kNumhorasincen,
    kOpincentivo,
    kRecibo,
    kTransporte,
    kZona,
    kTopCount
};

constexpr std::array<std::string_view, kTopCount> kTopNames = {
    "APORTEJUB",
    "Docente",
    "Iosper",
    "Ley4035",
    "Osplad",
    "Seguro3011",
    "VELDOR",
    "antiguedad",
    "cajacomp",
    "cantidadhijos",
    "cantidadhijosdisc",
    "cantkm",
    "cargo",
    "category",
    "conyuge",
    "dinasist",
    "hijos",
    "hijosdisc",
    "locale",
    "numerohorasmed",
    "numerohorassup",
    "numhorascod06",
    "numhorascod113",
    "numhorasincen",
    "opincentivo",
    "recibo",
    "transporte",
    "zona",
};

// The key's place in kTopNames, or -1. By length first: at most three
// candidates share one.
constexpr int topKey(std::string_view k)
{
    const auto is = [&](Top t) { return k == kTopNames[t] ? static_cast<int>(t) : -2; };
    int r = -2;
    switch (k.size()) {
    case 4:
        r = is(kZona);
        break;
    case 5:
        r = k[0] == 'h' ? is(kHijos) : is(kCargo);
        break;
    case 6:
        switch (k[0]) {
        case 'I':
            r = is(kIosper);
            break;
        case 'O':
            r = is(kOsplad);
            break;
        case 'V':
            r = is(kVELDOR);
            break;
        case 'l':
            r = is(kLocale);
            break;
        case 'r':
            r = is(kRecibo);
            break;
        default:
            r = is(kCantkm);
        }
        break;
    case 7:
        r = k[0] == 'D' ? is(kDocente) : k[0] == 'L' ? is(kLey4035) : is(kConyuge);
        break;
    case 8:
        r = k[0] == 'd' ? is(kDinasist) : k[2] == 'j' ? is(kCajacomp) : is(kCategory);
        break;
    case 9:
        r = k[0] == 'A' ? is(kAPORTEJUB) : is(kHijosdisc);
        break;
    case 10:
        r = k[0] == 'S' ? is(kSeguro3011) : k[0] == 'a' ? is(kAntiguedad) : is(kTransporte);
        break;
    case 11:
        r = is(kOpincentivo);
        break;
    case 13:
        r = k[0] == 'c' ? is(kCantidadhijos) : k[8] == 'c' ? is(kNumhorascod06) : is(kNumhorasincen);
        break;
    case 14:
        r = k[3] == 'h' ? is(kNumhorascod113) : k[13] == 'd' ? is(kNumerohorasmed) : is(kNumerohorassup);
        break;
    case 17:
        r = is(kCantidadhijosdisc);
        break;
    default:
        break;
    }
    return r < 0 ? -1 : r;
}

// Keys of "cargo", in key order.
enum CargoKey { kCargox, kCodcargo, kCodeRow, kCompbas, kJorcom, kProljor, kPunbas, kRow, kTardif, kCargoCount };

constexpr std::array<std::string_view, kCargoCount> kCargoNames = {
    "cargox", "codcargo", "codeRow", "compbas", "jorcom", "proljor", "punbas", "row", "tardif",
};

// The names are ASCII, where byte order is UTF-16 order; Keys relies on it.
static_assert(std::is_sorted(kTopNames.begin(), kTopNames.end()) &&
              std::is_sorted(kCargoNames.begin(), kCargoNames.end()));
constexpr bool everyTopKeyIsFound()
{
    for (std::size_t i = 0; i < kTopNames.size(); ++i)
        if (topKey(kTopNames[i]) != static_cast<int>(i))
            return false;
    return true;
}
static_assert(everyTopKeyIsFound(), "topKey must find every name of kTopNames");

int cargoKey(std::string_view k)
{
    for (std::size_t i = 0; i < kCargoNames.size(); ++i)
        if (k == kCargoNames[i])
            return static_cast<int>(i);
    return -1;
}

// How each top-level key is read, by its place in kTopNames.
struct TopField {
    enum Kind { Text, Flag, Special } kind;
    std::string PayInput::*text;
    bool PayInput::*flag;
};

constexpr TopField text(std::string PayInput::*f)
{
    return {TopField::Text, f, nullptr};
}
constexpr TopField flag(bool PayInput::*f)
{
    return {TopField::Flag, nullptr, f};
}
constexpr TopField kSpecial{TopField::Special, nullptr, nullptr};

constexpr std::array<TopField, kTopCount> kTopFields = {
    flag(&PayInput::APORTEJUB),
    text(&PayInput::Docente),
    flag(&PayInput::Iosper),
    flag(&PayInput::Ley4035),
    flag(&PayInput::Osplad),
    flag(&PayInput::Seguro3011),
    flag(&PayInput::VELDOR),
    kSpecial /* antiguedad */,
    flag(&PayInput::cajacomp),
    text(&PayInput::cantidadhijos),
    text(&PayInput::cantidadhijosdisc),
    text(&PayInput::cantkm),
    kSpecial /* cargo */,
    kSpecial /* category */,
    flag(&PayInput::conyuge),
    text(&PayInput::dinasist),
    flag(&PayInput::hijos),
    flag(&PayInput::hijosdisc),
    kSpecial /* locale */,
    text(&PayInput::numerohorasmed),
    text(&PayInput::numerohorassup),
    text(&PayInput::numhorascod06),
    text(&PayInput::numhorascod113),
    text(&PayInput::numhorasincen),
    flag(&PayInput::opincentivo),
    kSpecial /* recibo */,
    flag(&PayInput::transporte),
    kSpecial /* zona */,
};

// The forms as they stand at start-up. Assigning keeps the texts' storage.
void startUpState(Request &r, const LocaleInfo &systemLocale)
{
    static const PayInput kStartInput;
    static const SelectedCargo kStartCargo;
    r.locale = &systemLocale;
    r.input = kStartInput;
    r.cargo = kStartCargo;
    r.recibo.reset();
}

// The paper receipt, its amounts read in the request's locale (set before: "locale" sorts first).
bool readReciboKey(element v, Request &r, std::string &error)
{
    const QLocale &locale = r.locale->locale();
    const std::string group = locale.groupSeparator().toStdString();
    r.recibo.emplace();
    return readRecibo(v, r.locale->decimalSeparator(), group, *r.recibo, error);
}

bool parseCargo(element v, SelectedCargo &out, std::string &error)
{
    simdjson::dom::object o;
    if (v.get_object().get(o)) {
        error = "\"cargo\" debe ser un objeto";
        return false;
    }
    Keys<kCargoCount> keys(kCargoNames);
    for (auto field : o)
        keys.note(cargoKey(field.key), field.key, field.value);
    // Only a code: the form as it stands after typing it.
    if (keys.distinct == 1 && keys.present[kCodcargo]) {
        std::string_view code;
        if (keys.at(kCodcargo).get_string().get(code)) {
            error = "\"codcargo\" debe ser un texto";
            return false;
        }
        selectionAfterTyping(code, out);
        return true;
    }
    // The rest starts from the form at start-up, which parse() has set.
    std::string *const texts[kCargoCount] = {&out.nameText,       &out.codeText,    nullptr,
                                             &out.complementText, &out.fullDayText, &out.extendedDayText,
                                             &out.basicText,      nullptr,          &out.tardifText};
    for (std::size_t i = 0; i < kCargoCount; ++i) {
        if (keys.unknownBefore(i))
            break;
        if (!keys.present[i])
            continue;
        const std::string_view name = kCargoNames[i];
        bool ok = true;
        if (i == kRow)
            ok = readRow(keys.at(i), name, out.row, error);
        else if (i == kCodeRow)
            ok = readRow(keys.at(i), name, out.codeRow, error);
        else
            ok = readString(keys.at(i), name, *texts[i], error);
        if (!ok)
            return false;
    }
    if (keys.unknown) {
        error = "clave desconocida en \"cargo\": " + quoted(keys.firstUnknown);
        return false;
    }
    return true;
}

} // namespace

struct RequestParser::Impl {
    Impl(const QLocale &systemLocale, std::string problem) : locales(systemLocale, std::move(problem)) {}
    simdjson::dom::parser parser;
    LocaleCache locales;
};

RequestParser::RequestParser(const QLocale &systemLocale, std::string systemLocaleProblem)
    : impl_(std::make_unique<Impl>(systemLocale, std::move(systemLocaleProblem)))
{
}
RequestParser::~RequestParser() = default;

bool RequestParser::parse(std::string_view json, Request &out, std::string &error)
{
    element doc;
    if (const auto e = impl_->parser.parse(json.data(), json.size(), false).get(doc)) {
        error = jsonFault(e);
        return false;
    }
    simdjson::dom::object o;
    if (doc.get_object().get(o)) {
        error = "la solicitud debe ser un objeto JSON";
        return false;
    }
    Keys<kTopCount> keys(kTopNames);
    for (auto field : o)
        keys.note(topKey(field.key), field.key, field.value);

    startUpState(out, impl_->locales.system());
    PayInput &in = out.input;
    for (std::size_t i = 0; i < kTopCount; ++i) {
        if (keys.unknownBefore(i))
            break;
        if (!keys.present[i])
            continue;
        const element v = keys.at(i);
        const std::string_view name = kTopNames[i];
        bool ok = true;
        switch (static_cast<Top>(i)) {
        case kLocale: {
            std::string_view locale;
            const LocaleInfo *info = v.get_string().get(locale) ? nullptr : impl_->locales.find(locale);
            if (!info) {
                error = "\"locale\" debe ser el nombre de una configuración regional, como \"es_AR\"";
                return false;
            }
            out.locale = info;
            break;
        }
        case kCategory: {
            std::string_view c;
            const bool isText = !v.get_string().get(c);
            if (v.is_null()) {
                in.category = Category::None;
            } else if (isText && c == "cargo") {
                in.category = Category::Cargo;
            } else if (isText && c == "horasmedio") {
                in.category = Category::HsMedio;
            } else if (isText && c == "horassup") {
                in.category = Category::HsSuperior;
            } else {
                error = "\"category\" debe ser \"cargo\", \"horasmedio\", \"horassup\" o null";
                return false;
            }
            break;
        }
        case kCargo:
            ok = parseCargo(v, out.cargo, error);
            break;
        case kAntiguedad:
            ok = readInt(v, name, 0, 12, in.seniorityBracket, error);
            if (ok) {
                const int bracket = in.seniorityBracket;
                in.seniorityPercent = Scale::september2008().seniorityPercent(bracket);
                // As the bracket option writes it.
                in.porcantig.assign(std::to_string(in.seniorityPercent)).append(" %");
            }
            break;
        case kZona:
            ok = readInt(v, name, -1, 4, in.zona, error);
            break;
        case kRecibo:
            ok = readReciboKey(v, out, error);
            break;
        default: {
            const TopField &f = kTopFields[i];
            ok = f.kind == TopField::Text ? readString(v, name, in.*f.text, error)
                                          : readBool(v, name, in.*f.flag, error);
            break;
        }
        }
        if (!ok)
            return false;
    }
    if (keys.unknown) {
        error = "clave desconocida: " + quoted(keys.firstUnknown);
        return false;
    }
    return true;
}

namespace
{

// An amount as a paper prints it: two decimals, no groups, no "$".
std::string printedAmount(Money m, std::string_view sep)
{
    const std::int64_t raw = m.raw();
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const std::uint64_t cents = magnitude / 100; // a paper's amount is whole centavos
    std::string s = raw < 0 ? "-" : "";
    s += std::to_string(cents / 100);
    s += sep;
    s += static_cast<char>('0' + cents % 100 / 10);
    s += static_cast<char>('0' + cents % 10);
    return s;
}

void writeRow(OutBuffer &out, const std::optional<int> &row)
{
    if (row)
        out.append(std::to_string(*row));
    else
        out.append("null");
}

void writeRecibo(OutBuffer &out, const RealReceipt &paper, std::string_view sep)
{
    out.append("{\"lineas\":[");
    bool first = true;
    for (const RealLine &line : paper.lines) {
        out.append(first ? "{\"codigo\":" : ",{\"codigo\":");
        first = false;
        writeJsonString(out, line.code);
        out.append(",\"importe\":");
        writeJsonString(out, printedAmount(line.amount, sep));
        out.push('}');
    }
    out.push(']');
    const std::optional<Money> *const totals[3] = {&paper.thaberes, &paper.tdescuentos, &paper.liquido};
    constexpr std::string_view kNames[3] = {",\"thaberes\":", ",\"tdescuentos\":", ",\"liquido\":"};
    for (int t = 0; t < 3; ++t) {
        if (!*totals[t])
            continue;
        out.append(kNames[t]);
        writeJsonString(out, printedAmount(**totals[t], sep));
    }
    out.push('}');
}

} // namespace

std::string writeRequest(const PayInput &input, const SelectedCargo &cargo, const RealReceipt *paper,
                         const QLocale &locale)
{
    const std::string sep = locale.decimalPoint().toStdString();
    OutBuffer out;
    out.push('{');
    bool first = true;
    for (std::size_t i = 0; i < kTopCount; ++i) {
        const auto key = static_cast<Top>(i);
        if (key == kRecibo && !paper)
            continue;
        if (!first)
            out.push(',');
        first = false;
        writeJsonString(out, kTopNames[i]);
        out.push(':');
        switch (key) {
        case kLocale:
            writeJsonString(out, locale.name().toStdString());
            break;
        case kCategory:
            out.append(input.category == Category::Cargo        ? "\"cargo\""
                       : input.category == Category::HsMedio    ? "\"horasmedio\""
                       : input.category == Category::HsSuperior ? "\"horassup\""
                                                                : "null");
            break;
        case kAntiguedad:
            out.append(std::to_string(input.seniorityBracket));
            break;
        case kZona:
            out.append(std::to_string(input.zona));
            break;
        case kRecibo:
            writeRecibo(out, *paper, sep);
            break;
        case kCargo: {
            const std::string *const texts[kCargoCount] = {
                &cargo.nameText,        &cargo.codeText,  nullptr, &cargo.complementText, &cargo.fullDayText,
                &cargo.extendedDayText, &cargo.basicText, nullptr, &cargo.tardifText};
            out.push('{');
            for (std::size_t c = 0; c < kCargoCount; ++c) {
                if (c > 0)
                    out.push(',');
                writeJsonString(out, kCargoNames[c]);
                out.push(':');
                if (c == kRow)
                    writeRow(out, cargo.row);
                else if (c == kCodeRow)
                    writeRow(out, cargo.codeRow);
                else
                    writeJsonString(out, *texts[c]);
            }
            out.push('}');
            break;
        }
        default: {
            const TopField &f = kTopFields[i];
            if (f.kind == TopField::Text)
                writeJsonString(out, input.*f.text);
            else
                out.append(input.*f.flag ? "true" : "false");
            break;
        }
        }
    }
    out.push('}');
    return std::string(out.view());
}

bool parseRequest(const QByteArray &json, const QLocale &systemLocale, Request &out, QString &error)
{
    // One parser per system locale for the life of the program, so that the
    // request's locale stays valid after the call.
    static std::vector<std::pair<QLocale, std::unique_ptr<RequestParser>>> parsers;
    auto it = std::find_if(parsers.begin(), parsers.end(), [&](const auto &p) { return p.first == systemLocale; });
    if (it == parsers.end()) {
        parsers.emplace_back(systemLocale, std::make_unique<RequestParser>(systemLocale));
        it = parsers.end() - 1;
    }
    std::string padded(json.constData(), static_cast<std::size_t>(json.size()));
    padded.reserve(padded.size() + RequestParser::kPadding);
    std::string why;
    const bool ok = it->second->parse(std::string_view(padded.data(), static_cast<std::size_t>(json.size())), out, why);
    if (!ok)
        error = QString::fromStdString(why);
    return ok;
}

} // namespace pagarel::cli
