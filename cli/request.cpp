#include "request.h"

#include "catalogue.h"
#include "fields.h"
#include "recibo.h"

#include <simdjson.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <unordered_map>
#include <vector>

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

// The name box of the form holds one line of text: no C0, DEL or C1 control,
// nothing that breaks the line (U+2028, U+2029) and nothing that embeds,
// overrides or isolates a writing direction (U+202A..U+202E, U+2066..U+2069).
// The marks (LRM, RLM, ALM) only steer the text beside them and stay.
// s is valid UTF-8.
bool oneLineOfText(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned c = byte(i);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < s.size() && byte(i + 1) < 0xA0) // U+0080..U+009F
            return false;
        if (c == 0xE2 && i + 2 < s.size()) {
            const unsigned b1 = byte(i + 1);
            const unsigned b2 = byte(i + 2);
            if ((b1 == 0x80 && b2 >= 0xA8 && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9))
                return false;
        }
    }
    return true;
}

bool readLine(element v, std::string_view key, std::string &out, std::string &error)
{
    if (!readString(v, key, out, error))
        return false;
    if (oneLineOfText(out))
        return true;
    error = quoted(key) + " debe ser una línea de texto, sin caracteres de control ni cambios de dirección del texto";
    return false;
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

bool readRow(element v, std::string_view key, int lo, int hi, std::optional<int> &out, std::string &error)
{
    if (v.is_null()) {
        out.reset();
        return true;
    }
    int row = 0;
    if (!readInt(v, key, lo, hi, row, error))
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

// A repeated key's earlier values are not read, so a number there that the
// parser cannot hold (beyond 64 bits, or beyond binary64) must not make the
// request malformed. The parser refuses the whole document for it, so such a
// document is read again with each of those numbers written as null, and is
// refused only when one of them stands where a value is read.
class OutOfRangeNumbers
{
public:
    // The document with those numbers as null; false when it has none.
    bool rewrite(std::string_view json)
    {
        text_.clear();
        marked_.clear();
        bool any = false;
        std::size_t i = 0;
        while (i < json.size()) {
            const char c = json[i];
            if (c == '"') {
                const std::size_t start = i++;
                while (i < json.size() && json[i] != '"')
                    i += json[i] == '\\' ? 2 : 1;
                i = std::min(i + 1, json.size());
                text_.append(json.substr(start, i - start));
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                std::size_t end = i;
                while (end < json.size() && std::strchr("0123456789+-.eE", json[end]) && json[end] != '\0')
                    ++end;
                const std::string_view token = json.substr(i, end - i);
                const bool out = beyondTheParser(token);
                if (out) {
                    text_ += "null";
                    marked_.push_back(true);
                    any = true;
                } else {
                    text_.append(token);
                }
                i = end;
            } else if (json.substr(i, 4) == "null") {
                text_ += "null";
                marked_.push_back(false);
                i += 4;
            } else {
                text_ += c;
                ++i;
            }
        }
        return any;
    }

    const std::string &text() const { return text_; }

    // Whether a rewritten number stands where a value is read: anywhere but
    // under a key that a later one of the same object replaces.
    bool keptIn(element root)
    {
        nullsSeen_ = 0;
        return kept(root, true);
    }

private:
    bool kept(element e, bool read)
    {
        switch (e.type()) {
        case element_type::NULL_VALUE: {
            const std::size_t at = nullsSeen_++;
            return read && at < marked_.size() && marked_[at];
        }
        case element_type::ARRAY: {
            simdjson::dom::array a;
            if (e.get_array().get(a))
                return false;
            for (element item : a)
                if (kept(item, read))
                    return true;
            return false;
        }
        case element_type::OBJECT: {
            simdjson::dom::object o;
            if (e.get_object().get(o))
                return false;
            std::unordered_map<std::string_view, std::size_t> last;
            std::size_t n = 0;
            for (auto field : o)
                last[field.key] = n++;
            n = 0;
            for (auto field : o)
                if (kept(field.value, read && last[field.key] == n++))
                    return true;
            return false;
        }
        default:
            return false;
        }
    }

    // A number as JSON writes it that the parser refuses for its size only.
    static bool beyondTheParser(std::string_view t)
    {
        std::size_t i = t[0] == '-' ? 1 : 0;
        const std::size_t digitsFrom = i;
        const auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
        if (!digit(i))
            return false;
        if (t[i] == '0')
            ++i;
        else
            while (digit(i))
                ++i;
        const std::size_t digitsTo = i;
        bool integer = true;
        if (i < t.size() && t[i] == '.') {
            integer = false;
            if (!digit(++i))
                return false;
            while (digit(i))
                ++i;
        }
        if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            integer = false;
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-'))
                ++i;
            if (!digit(i))
                return false;
            while (digit(i))
                ++i;
        }
        if (i != t.size())
            return false;
        if (integer) {
            // Within 64 bits: down to -2^63, up to 2^64 - 1.
            const std::string_view most = digitsFrom ? "9223372036854775808" : "18446744073709551615";
            const std::string_view digits = t.substr(digitsFrom, digitsTo - digitsFrom);
            return digits.size() > most.size() || (digits.size() == most.size() && digits > most);
        }
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        const std::string copy(t);
        return std::isinf(strtod_l(copy.c_str(), nullptr, c));
    }

    std::string text_;
    std::vector<bool> marked_; // per null of the rewritten text: whether it was a number
    std::size_t nullsSeen_ = 0;
};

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

// A key of a request: one of the form's fields, or one of the request's own.
struct TopKey {
    enum Own { Form, Cargo, Locale, Recibo } own;
    std::string_view name;
    const FieldInfo *field; // for Form
};

template <std::size_t N> constexpr void sortByName(std::array<TopKey, N> &keys)
{
    for (std::size_t i = 1; i < N; ++i)
        for (std::size_t j = i; j > 0 && keys[j].name < keys[j - 1].name; --j)
            std::swap(keys[j], keys[j - 1]);
}

// Every top-level key, sorted: the names are ASCII, where byte order is
// UTF-16 order, which Keys relies on.
constexpr std::size_t kTopCount = std::size(kInputFields) + 3;
constexpr std::array<TopKey, kTopCount> kTopKeys = [] {
    std::array<TopKey, kTopCount> keys{};
    std::size_t n = 0;
    for (const FieldInfo &f : kInputFields)
        keys[n++] = {TopKey::Form, f.key, &f};
    keys[n++] = {TopKey::Cargo, kCargoKey, nullptr};
    keys[n++] = {TopKey::Locale, kLocaleKey, nullptr};
    keys[n++] = {TopKey::Recibo, kReciboKey, nullptr};
    sortByName(keys);
    return keys;
}();
constexpr std::array<std::string_view, kTopCount> kTopNames = [] {
    std::array<std::string_view, kTopCount> names{};
    for (std::size_t i = 0; i < kTopCount; ++i)
        names[i] = kTopKeys[i].name;
    return names;
}();

// The place of a name in kTopNames, when compiling.
consteval int topIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kTopCount; ++i)
        if (kTopNames[i] == name)
            return static_cast<int>(i);
    throw "not a key of the table";
}

// The key's place in kTopNames, or -1. A hand-written switch on the length
// and a letter, comparing with names of known length: finding the keys is a
// tenth of reading a request, and a generic hash lookup made the whole stream
// 3.6 % dearer (callgrind, 2000 requests). everyTopKeyIsFound checks it against
// the table, so a key added there and not here does not compile.
constexpr int topKey(std::string_view k)
{
#define PAGAREL_KEY(name) (k == name ? topIndex(name) : -1)
    switch (k.size()) {
    case 4:
        return PAGAREL_KEY("zona");
    case 5:
        return k[0] == 'h' ? PAGAREL_KEY("hijos") : PAGAREL_KEY("cargo");
    case 6:
        switch (k[0]) {
        case 'I':
            return PAGAREL_KEY("Iosper");
        case 'O':
            return PAGAREL_KEY("Osplad");
        case 'V':
            return PAGAREL_KEY("VELDOR");
        case 'l':
            return PAGAREL_KEY("locale");
        case 'r':
            return PAGAREL_KEY("recibo");
        default:
            return PAGAREL_KEY("cantkm");
        }
    case 7:
        return k[0] == 'D' ? PAGAREL_KEY("Docente") : k[0] == 'L' ? PAGAREL_KEY("Ley4035") : PAGAREL_KEY("conyuge");
    case 8:
        return k[0] == 'd' ? PAGAREL_KEY("dinasist") : k[2] == 'j' ? PAGAREL_KEY("cajacomp") : PAGAREL_KEY("category");
    case 9:
        return k[0] == 'A' ? PAGAREL_KEY("APORTEJUB") : PAGAREL_KEY("hijosdisc");
    case 10:
        return k[0] == 'S'   ? PAGAREL_KEY("Seguro3011")
               : k[0] == 'a' ? PAGAREL_KEY("antiguedad")
                             : PAGAREL_KEY("transporte");
    case 11:
        return PAGAREL_KEY("opincentivo");
    case 13:
        return k[0] == 'c'   ? PAGAREL_KEY("cantidadhijos")
               : k[8] == 'c' ? PAGAREL_KEY("numhorascod06")
                             : PAGAREL_KEY("numhorasincen");
    case 14:
        return k[3] == 'h'    ? PAGAREL_KEY("numhorascod113")
               : k[13] == 'd' ? PAGAREL_KEY("numerohorasmed")
                              : PAGAREL_KEY("numerohorassup");
    case 17:
        return PAGAREL_KEY("cantidadhijosdisc");
    default:
        return -1;
    }
#undef PAGAREL_KEY
}

// Keys of "cargo", in key order, with their descriptions.
constexpr std::size_t kCargoCount = std::size(kCargoFields);
constexpr std::array<const FieldInfo *, kCargoCount> kCargoKeys = [] {
    std::array<const FieldInfo *, kCargoCount> keys{};
    for (std::size_t i = 0; i < kCargoCount; ++i)
        keys[i] = &kCargoFields[i];
    for (std::size_t i = 1; i < kCargoCount; ++i)
        for (std::size_t j = i; j > 0 && keys[j]->key < keys[j - 1]->key; --j)
            std::swap(keys[j], keys[j - 1]);
    return keys;
}();
constexpr std::array<std::string_view, kCargoCount> kCargoNames = [] {
    std::array<std::string_view, kCargoCount> names{};
    for (std::size_t i = 0; i < kCargoCount; ++i)
        names[i] = kCargoKeys[i]->key;
    return names;
}();
constexpr std::size_t kCodcargo = [] {
    std::size_t i = 0;
    while (kCargoNames[i] != keyOf<&SelectedCargo::codeText>)
        ++i;
    return i;
}();

constexpr bool everyTopKeyIsFound()
{
    for (std::size_t i = 0; i < kTopNames.size(); ++i)
        if (topKey(kTopNames[i]) != static_cast<int>(i) || (i > 0 && !(kTopNames[i - 1] < kTopNames[i])))
            return false;
    return true;
}
static_assert(everyTopKeyIsFound(), "every key is found, and no key is written twice");
static_assert(std::is_sorted(kCargoNames.begin(), kCargoNames.end()));

int cargoKey(std::string_view k)
{
    for (std::size_t i = 0; i < kCargoNames.size(); ++i)
        if (k == kCargoNames[i])
            return static_cast<int>(i);
    return -1;
}

// "category": null, or a category's key. Kept out of readField, which then stays small enough to be inlined into
// parse() (callgrind).
[[gnu::noinline]] bool readCategory(element v, std::string_view key, Category &out, std::string &error)
{
    if (v.is_null()) {
        out = Category::None;
        return true;
    }
    std::string_view c;
    if (!v.get_string().get(c))
        for (const CategoryKey &k : kCategoryKeys)
            if (c == k.key) {
                out = k.category;
                return true;
            }
    error = quoted(key) + " debe ser ";
    for (const CategoryKey &k : kCategoryKeys)
        error += quoted(k.key) + ", ";
    error.resize(error.size() - 2);
    error += " o null";
    return false;
}

// One of the form's fields, read as its kind says.
bool readField(const FieldInfo &f, element v, PayInput &in, std::string &error)
{
    switch (f.kind) {
    case FieldKind::Category:
        return readCategory(v, f.key, in.category, error);
    case FieldKind::Whole:
        return readInt(v, f.key, f.lo, f.hi, in.*f.whole, error);
    case FieldKind::Flag:
        return readBool(v, f.key, in.*f.flag, error);
    case FieldKind::Name:
        return readLine(v, f.key, in.*f.text, error);
    case FieldKind::Number:
    case FieldKind::Text:
    case FieldKind::Row:
        break;
    }
    return readString(v, f.key, in.*f.text, error);
}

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
        error = quoted(kCargoKey) + " debe ser un objeto";
        return false;
    }
    Keys<kCargoCount> keys(kCargoNames);
    for (auto field : o)
        keys.note(cargoKey(field.key), field.key, field.value);
    // Only a code: the form as it stands after typing it.
    if (keys.distinct == 1 && keys.present[kCodcargo]) {
        std::string_view code;
        if (keys.at(kCodcargo).get_string().get(code)) {
            error = quoted(kCargoNames[kCodcargo]) + " debe ser un texto";
            return false;
        }
        selectionAfterTyping(code, out);
        return true;
    }
    // The rest starts from the form at start-up, which parse() has set.
    for (std::size_t i = 0; i < kCargoCount; ++i) {
        if (keys.unknownBefore(i))
            break;
        if (!keys.present[i])
            continue;
        const FieldInfo &f = *kCargoKeys[i];
        const bool ok = f.kind == FieldKind::Row ? readRow(keys.at(i), f.key, f.lo, f.hi, out.*f.cargoRow, error)
                                                 : readString(keys.at(i), f.key, out.*f.cargoText, error);
        if (!ok)
            return false;
    }
    if (keys.unknown) {
        error = "clave desconocida en " + quoted(kCargoKey) + ": " + quoted(keys.firstUnknown);
        return false;
    }
    return true;
}

} // namespace

struct RequestParser::Impl {
    Impl(const QLocale &systemLocale, std::string problem) : locales(systemLocale, std::move(problem)) {}
    simdjson::dom::parser parser;
    LocaleCache locales;
    OutOfRangeNumbers outOfRange;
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
        // Unless every number it refused is one a repeated key replaces.
        const bool numberOnly = e == simdjson::NUMBER_ERROR || e == simdjson::NUMBER_OUT_OF_RANGE;
        OutOfRangeNumbers &numbers = impl_->outOfRange;
        if (!numberOnly || !numbers.rewrite(json) ||
            impl_->parser.parse(numbers.text().data(), numbers.text().size(), true).get(doc) || numbers.keptIn(doc)) {
            error = jsonFault(e);
            return false;
        }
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
        bool ok = true;
        const TopKey &key = kTopKeys[i];
        if (key.own == TopKey::Locale) {
            std::string_view locale;
            const LocaleInfo *info = v.get_string().get(locale) ? nullptr : impl_->locales.find(locale);
            if (!info) {
                error = quoted(kLocaleKey) + " debe ser el nombre de una configuración regional, como \"es_AR\"";
                return false;
            }
            out.locale = info;
        } else if (key.own == TopKey::Cargo) {
            ok = parseCargo(v, out.cargo, error);
        } else if (key.own == TopKey::Recibo) {
            ok = readReciboKey(v, out, error);
        } else {
            ok = readField(*key.field, v, in, error);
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

// A field's value as a request writes it, read through its description.
void writeField(OutBuffer &out, const FieldInfo &f, const PayInput &in, const SelectedCargo &cargo)
{
    switch (f.kind) {
    case FieldKind::Category:
        if (in.category == Category::None)
            out.append("null");
        else
            writeJsonString(out, categoryKey(in.category));
        break;
    case FieldKind::Whole:
        out.append(std::to_string(in.*f.whole));
        break;
    case FieldKind::Flag:
        out.append(in.*f.flag ? "true" : "false");
        break;
    case FieldKind::Row:
        writeRow(out, cargo.*f.cargoRow);
        break;
    case FieldKind::Name:
    case FieldKind::Number:
    case FieldKind::Text:
        writeJsonString(out, f.text ? in.*f.text : cargo.*f.cargoText);
        break;
    }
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

void writeCargo(OutBuffer &out, const SelectedCargo &cargo)
{
    static const PayInput kNoInput;
    out.push('{');
    for (std::size_t c = 0; c < kCargoCount; ++c) {
        if (c > 0)
            out.push(',');
        writeJsonString(out, kCargoKeys[c]->key);
        out.push(':');
        writeField(out, *kCargoKeys[c], kNoInput, cargo);
    }
    out.push('}');
}

std::string writeRequest(const PayInput &input, const SelectedCargo &cargo, const RealReceipt *paper,
                         const QLocale &locale)
{
    const std::string sep = locale.decimalPoint().toStdString();
    OutBuffer out;
    out.push('{');
    bool first = true;
    for (const TopKey &key : kTopKeys) {
        if (key.own == TopKey::Recibo && !paper)
            continue;
        if (!first)
            out.push(',');
        first = false;
        writeJsonString(out, key.name);
        out.push(':');
        switch (key.own) {
        case TopKey::Locale:
            writeJsonString(out, locale.name().toStdString());
            break;
        case TopKey::Recibo:
            writeRecibo(out, *paper, sep);
            break;
        case TopKey::Cargo:
            writeCargo(out, cargo);
            break;
        case TopKey::Form:
            writeField(out, *key.field, input, cargo);
            break;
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
