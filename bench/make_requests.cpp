// Writes N varied requests for `pagarel-cli --jsonl`, one JSON object a line:
// both locales, every category, the code-only and the full selection form,
// and a share of requests the run refuses (no category, a text that is not a
// number, an unknown code). Always the same stream for the same N and seed.
//
//   pagarel-bench-requests N [SEED] > requests.jsonl

#include "catalogue.h"
#include "fields.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

using namespace pagarel;

namespace
{

// Builds each request in the reused buffer out_ and draws every choice from the shared generator.
// Because of that, the order of pick() calls fixes the stream: adding, dropping or reordering a
// call changes every later line for the same seed.
class Writer
{
public:
    explicit Writer(std::mt19937_64 &rng) : rng_(rng) {}

    std::string line()
    {
        out_.clear();
        // The locale is drawn first and sets sep_ before any number() runs, so every number in the
        // line uses that locale's decimal separator: ',' for es_AR, '.' for en_US.
        const bool es = pick(2) == 0;
        sep_ = es ? ',' : '.';
        out_ += '{';
        str(kLocaleKey);
        out_ += ':';
        str(es ? "es_AR" : "en_US");

        // kind is 0..99. Below 45 is a position (45%), 45..69 secondary hours (25%), 70..94
        // higher-level hours (25%), and 95..99 a null category, which the run refuses (5%).
        const unsigned kind = pick(100);
        if (kind < 45)
            cargo();
        else if (kind < 70)
            hours(Category::HsMedio, &PayInput::numerohorasmed);
        else if (kind < 95)
            hours(Category::HsSuperior, &PayInput::numerohorassup);
        else
            key(keyOf<FieldKind::Category>), out_ += "null";

        common();
        // About one request in twenty carries a text the run cannot read.
        if (pick(20) == 0) {
            // The chosen key may already have been written by common(), so the object can carry
            // the same key twice.
            static constexpr std::string_view fields[] = {keyOf<&PayInput::cantkm>, keyOf<&PayInput::dinasist>,
                                                          keyOf<&PayInput::cantidadhijos>,
                                                          keyOf<&PayInput::numhorascod113>};
            static constexpr std::string_view junk[] = {"", "doce", "1e3", "12,5.0", "1 000", "-", "inf"};
            key(fields[pick(4)]);
            str(junk[pick(7)]);
            // Half the time both boxes are also switched on. These keys too may repeat ones that
            // common() wrote.
            if (pick(2)) {
                key(keyOf<&PayInput::transporte>), out_ += "true";
                key(keyOf<&PayInput::hijos>), out_ += "true";
            }
        }
        out_ += "}\n";
        return out_;
    }

private:
    // Returns 0..n-1 by taking the 64-bit draw modulo n, so n must not be 0.
    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    // Starts with a comma, so it only follows a member that is already written. The first member
    // of each object is written with str() and ':' instead.
    void key(std::string_view k)
    {
        out_ += ",\"";
        out_ += k;
        out_ += "\":";
    }

    // Escapes only '"' and '\\'. Every other byte, including the UTF-8 in the names, is copied
    // unchanged.
    void str(std::string_view s)
    {
        out_.push_back('"');
        for (char c : s) {
            if (c == '"' || c == '\\')
                out_.push_back('\\');
            out_.push_back(c);
        }
        out_.push_back('"');
    }

    // A number as the user would type it: whole, or with one or two decimals.
    void number(unsigned maxWhole)
    {
        // For example, number(40) gives 0..40. One time in four it appends the separator and
        // 0..99, so 7 and 5 give "7,5", and 7 and 12 give "7,12".
        std::string s = std::to_string(pick(maxWhole + 1));
        if (pick(4) == 0) {
            s.push_back(sep_);
            s += std::to_string(pick(100));
        }
        str(s);
    }

    void cargo()
    {
        key(keyOf<FieldKind::Category>);
        str(categoryKey(Category::Cargo));
        // Draws a row uniformly over the catalogue, which must hold at least one row.
        const int row = static_cast<int>(pick(static_cast<unsigned>(PositionCatalogue::rowCount())));
        const CargoRecord &r = PositionCatalogue::rowAt(row);
        key(kCargoKey);
        // form is 0..9. Below 6 writes the code alone, 6..8 the full selection, and 9 an unknown
        // code.
        const unsigned form = pick(10);
        if (form < 6) {
            out_ += '{';
            str(keyOf<&SelectedCargo::codeText>);
            out_ += ':';
            str(r.code);
            out_ += "}";
        } else if (form < 9) {
            // The keys in the order this stream has always had, not the table's.
            out_ += '{';
            str(keyOf<&SelectedCargo::row>);
            out_ += ':' + std::to_string(row);
            key(keyOf<&SelectedCargo::codeRow>);
            out_ += std::to_string(row);
            key(keyOf<&SelectedCargo::codeText>);
            str(r.code);
            key(keyOf<&SelectedCargo::nameText>);
            str(r.name);
            key(keyOf<&SelectedCargo::basicText>);
            str(r.basicPoints);
            key(keyOf<&SelectedCargo::complementText>);
            str(r.complementPoints);
            key(keyOf<&SelectedCargo::extendedDayText>);
            str(r.extendedDayPoints);
            key(keyOf<&SelectedCargo::fullDayText>);
            // In one full selection in four, the full-day points become "650" instead of the row's
            // value.
            str(pick(4) == 0 ? std::string_view("650") : r.fullDayPoints);
            key(keyOf<&SelectedCargo::tardifText>);
            str(r.tardifPoints);
            out_ += "}";
        } else {
            out_ += '{';
            str(keyOf<&SelectedCargo::codeText>);
            out_ += ":\"000\"}"; // no such position: refused
        }
    }

    // Writes the hour count to the field the category uses, then three more hour counts of 0..40
    // each.
    void hours(Category category, std::string PayInput::*field)
    {
        key(keyOf<FieldKind::Category>);
        str(categoryKey(category));
        key(fieldOf(field).key);
        number(40);
        key(keyOf<&PayInput::numhorascod06>);
        number(40);
        key(keyOf<&PayInput::numhorasincen>);
        number(40);
        key(keyOf<&PayInput::numhorascod113>);
        number(40);
    }

    void common()
    {
        key(keyOf<&PayInput::seniorityBracket>);
        // A bracket index of 0..12.
        out_ += std::to_string(pick(13));
        key(keyOf<&PayInput::zona>);
        // The cast comes before the subtraction, so a draw of 0 gives -1 instead of wrapping as
        // unsigned. Zones run -1..4.
        out_ += std::to_string(static_cast<int>(pick(6)) - 1);
        key(keyOf<&PayInput::opincentivo>);
        // The incentive is on three times in four.
        out_ += pick(4) ? "true" : "false";
        if (pick(3) == 0) {
            key(keyOf<&PayInput::transporte>), out_ += "true";
            key(keyOf<&PayInput::cantkm>);
            number(300);
        }
        if (pick(3) == 0) {
            key(keyOf<&PayInput::hijos>), out_ += "true";
            key(keyOf<&PayInput::cantidadhijos>);
            str(std::to_string(pick(6)));
        }
        if (pick(8) == 0) {
            key(keyOf<&PayInput::hijosdisc>), out_ += "true";
            key(keyOf<&PayInput::cantidadhijosdisc>);
            str(std::to_string(pick(3)));
        }
        if (pick(3) == 0)
            key(keyOf<&PayInput::conyuge>), out_ += "true";
        if (pick(5) == 0) {
            key(keyOf<&PayInput::dinasist>);
            str(std::to_string(pick(6)));
        }
        // Each box is written only when drawn true, with a chance of one half each. An absent box
        // is left to the reader's default.
        static constexpr bool PayInput::*boxes[] = {&PayInput::Iosper,    &PayInput::Osplad, &PayInput::APORTEJUB,
                                                    &PayInput::Ley4035,   &PayInput::VELDOR, &PayInput::cajacomp,
                                                    &PayInput::Seguro3011};
        for (bool PayInput::*b : boxes) {
            if (pick(2)) {
                key(fieldOf(b).key);
                out_ += "true";
            }
        }
        // Includes an empty name, an apostrophe and embedded quotes, which str() must escape.
        static constexpr std::string_view names[] = {"Pérez, Ana María", "Núñez, José",          "Gómez, Lucía", "",
                                                     "O'Connor, Ian",    "Ibáñez \"Tito\", Raúl"};
        key(keyOf<&PayInput::Docente>);
        str(names[pick(6)]);
    }

    std::mt19937_64 &rng_;
    std::string out_;
    char sep_ = ',';
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: pagarel-bench-requests N [SEMILLA]\n");
        return 2;
    }
    // Text that is not a number gives 0. A count of 0 or below writes nothing and still exits with
    // 0.
    const long count = std::strtol(argv[1], nullptr, 10);
    // Without a seed the stream starts from 2008. A seed that is not a number reads as 0.
    std::mt19937_64 rng(argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 2008);
    Writer w(rng);
    // Each line goes out as soon as it is built, so the buffer never holds more than one request.
    for (long i = 0; i < count; ++i) {
        const std::string l = w.line();
        std::fwrite(l.data(), 1, l.size(), stdout);
    }
    return 0;
}
