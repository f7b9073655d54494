/*
 * Draws pay-run requests from a seeded mt19937_64: RequestMaker::make fills a GeneratedRequest
 * field by field, and changeOne alters one input and names it with a Knob. A GeneratedRequest
 * turns itself into the engine's two inputs, input() for PayInput and cargo() for SelectedCargo,
 * and into the JSON text pagarel-cli reads, with a paper receipt under "recibo" when one is given.
 * Every value comes from pick() in a fixed order, so one seed gives one sequence of requests only
 * while the order and number of draws stay as they are.
 */
#pragma once

// Varied pay-run requests, each both as the engine takes it (PayInput and
// SelectedCargo) and as pagarel-cli reads it (a JSON object), and the same
// request with one input changed. Always the same ones for the same seed.
// Numbers are written with a decimal comma (the requests say "es_AR").

#include "catalogue.h"
#include "compare.h"
#include "scale.h"

#include <random>
#include <string>
#include <string_view>

namespace pagarel::test
{

// The bracket as its option's click sets it.
inline void applyBracket(PayInput &in, int bracket)
{
    // The bracket is stored as the number itself; make() draws 0 to 12, changeOne only 1 to 12.
    in.seniorityBracket = bracket;
}

struct GeneratedRequest {
    Category category = Category::Cargo;
    std::string code; // a catalogue code, or empty: the points below, typed
    // The five typed points, used only when code is empty; they stay empty for catalogue codes and
    // for the hour categories.
    std::string punbas, compbas, proljor, jorcom, tardif;
    // Hour counts as text with a decimal comma, such as "12,25"; all four stay "0" for a Cargo.
    std::string horas = "0", cod06 = "0", incen = "0", cod113 = "0";
    int bracket = 0;
    // From -1 to 4 in make(); changeOne only sets 0 to 4.
    int zona = -1;
    bool opincentivo = true, transporte = false, hijos = false, hijosdisc = false, conyuge = false;
    std::string km = "0", children = "0", diffChildren = "0", dinasist = "0";
    // One flag per entry of kBoxes and kBoxKeys, in the same order.
    bool deductions[7] = {};
    std::string docente;

    // Same index, same deduction: input() sets the PayInput member through kBoxes[i] and json()
    // writes the key kBoxKeys[i], so the two arrays must keep one order.
    static constexpr bool PayInput::*kBoxes[7] = {&PayInput::Iosper,    &PayInput::Osplad, &PayInput::APORTEJUB,
                                                  &PayInput::Ley4035,   &PayInput::VELDOR, &PayInput::cajacomp,
                                                  &PayInput::Seguro3011};
    static constexpr std::string_view kBoxKeys[7] = {"Iosper", "Osplad",   "APORTEJUB", "Ley4035",
                                                     "VELDOR", "cajacomp", "Seguro3011"};

    PayInput input() const
    {
        PayInput in;
        in.category = category;
        (category == Category::HsSuperior ? in.numerohorassup : in.numerohorasmed) = horas;
        in.numhorascod06 = cod06;
        in.numhorasincen = incen;
        in.numhorascod113 = cod113;
        applyBracket(in, bracket);
        in.zona = zona;
        in.opincentivo = opincentivo;
        in.transporte = transporte;
        in.cantkm = km;
        in.hijos = hijos;
        in.cantidadhijos = children;
        in.hijosdisc = hijosdisc;
        in.cantidadhijosdisc = diffChildren;
        in.conyuge = conyuge;
        in.dinasist = dinasist;
        for (int i = 0; i < 7; ++i)
            in.*kBoxes[i] = deductions[i];
        in.Docente = docente;
        return in;
    }

    SelectedCargo cargo() const
    {
        // Hour categories have no position, so the selection is left default.
        if (category != Category::Cargo)
            return {};
        // A catalogue code yields whatever selectionAfterTyping gives for it; the point fields are
        // not used then.
        if (!code.empty())
            return selectionAfterTyping(code);
        SelectedCargo s; // the form at start-up, then the points typed
        s.basicText = punbas;
        s.complementText = compbas;
        s.extendedDayText = proljor;
        s.fullDayText = jorcom;
        s.tardifText = tardif;
        return s;
    }

    // The request as one JSON object, with "recibo" when paper is given.
    std::string json(const RealReceipt *paper = nullptr) const
    {
        // The locale is always es_AR, which is why every number in the request carries a decimal
        // comma.
        std::string j = "{\"locale\":\"es_AR\",\"Docente\":" + quoted(docente);
        const auto text = [&](std::string_view key, const std::string &value) {
            j += ",\"";
            j += key;
            j += "\":" + quoted(value);
        };
        const auto flag = [&](std::string_view key, bool value) {
            j += ",\"";
            j += key;
            j += value ? "\":true" : "\":false";
        };
        // The cargo object holds either codcargo alone or the five point fields, never both.
        if (category == Category::Cargo) {
            j += ",\"category\":\"cargo\",\"cargo\":{";
            if (!code.empty())
                j += "\"codcargo\":" + quoted(code);
            else
                j += "\"punbas\":" + quoted(punbas) + ",\"compbas\":" + quoted(compbas) +
                     ",\"proljor\":" + quoted(proljor) + ",\"jorcom\":" + quoted(jorcom) +
                     ",\"tardif\":" + quoted(tardif);
            j += "}";
        } else {
            const bool medio = category == Category::HsMedio;
            j += medio ? ",\"category\":\"horasmedio\"" : ",\"category\":\"horassup\"";
            text(medio ? "numerohorasmed" : "numerohorassup", horas);
        }
        text("numhorascod06", cod06);
        text("numhorasincen", incen);
        text("numhorascod113", cod113);
        // antiguedad is the bracket number itself, and zona may be -1, both written as JSON
        // numbers.
        j += ",\"antiguedad\":" + std::to_string(bracket) + ",\"zona\":" + std::to_string(zona);
        flag("opincentivo", opincentivo);
        flag("transporte", transporte);
        text("cantkm", km);
        flag("hijos", hijos);
        text("cantidadhijos", children);
        flag("hijosdisc", hijosdisc);
        text("cantidadhijosdisc", diffChildren);
        flag("conyuge", conyuge);
        text("dinasist", dinasist);
        for (int i = 0; i < 7; ++i)
            flag(kBoxKeys[i], deductions[i]);
        // Each line's importe is written as on paper, "$ " then the amount with a comma; a total
        // is added only when the paper has it, and without the "$ ".
        if (paper) {
            j += ",\"recibo\":{\"lineas\":[";
            for (std::size_t i = 0; i < paper->lines.size(); ++i) {
                j += i ? "," : "";
                j += "{\"codigo\":" + quoted(paper->lines[i].code) +
                     ",\"importe\":" + quoted("$ " + paper->lines[i].amount.text(",")) + "}";
            }
            j += "]";
            const std::optional<Money> totals[3] = {paper->thaberes, paper->tdescuentos, paper->liquido};
            constexpr std::string_view keys[3] = {"thaberes", "tdescuentos", "liquido"};
            for (int t = 0; t < 3; ++t)
                if (totals[t])
                    text(keys[t], totals[t]->text(","));
            j += "}";
        }
        return j + "}";
    }

    // Escapes only double quotes and backslashes; for example a"b becomes "a\"b".
    static std::string quoted(std::string_view s)
    {
        std::string q("\"");
        for (char c : s) {
            if (c == '"' || c == '\\')
                q += '\\';
            q += c;
        }
        return q + "\"";
    }
};

class RequestMaker
{
public:
    // Two makers with one seed give identical requests for identical calls.
    explicit RequestMaker(std::uint64_t seed) : rng_(seed) {}

    GeneratedRequest make()
    {
        GeneratedRequest s;
        // kind below 50 is a Cargo (half by catalogue code, half by typed points), 50 to 74
        // HsMedio, 75 to 99 HsSuperior.
        const unsigned kind = pick(100);
        if (kind < 50) {
            s.category = Category::Cargo;
            if (pick(2)) {
                // Draws among catalogue rows 0 to 310.
                s.code = std::string(PositionCatalogue::rowAt(static_cast<int>(pick(311))).code);
            } else {
                // Basic points 700 to 2499; complement and tardif are "0" half the time, else 0 to
                // 199; day 0 gives neither full nor extended day, 1 a full day of 500 to 749, 2 an
                // extended one of 300 to 799.
                s.punbas = std::to_string(700 + pick(1800));
                s.compbas = pick(2) ? "0" : std::to_string(pick(200));
                s.tardif = pick(2) ? "0" : std::to_string(pick(200));
                const unsigned day = pick(3);
                s.jorcom = day == 1 ? std::to_string(500 + pick(250)) : "0";
                s.proljor = day == 2 ? std::to_string(300 + pick(500)) : "0";
            }
        } else {
            s.category = kind < 75 ? Category::HsMedio : Category::HsSuperior;
            s.horas = hours(40);
            s.cod06 = hours(40);
            // Incentive hours are present three draws in four.
            s.incen = pick(4) ? hours(35) : "0";
            s.cod113 = hours(30);
        }
        // Bracket 0 to 12 and zona -1 to 4; incentive on three times in four, transport one in
        // three, children one in three, disabled children one in six, spouse one in four.
        s.bracket = static_cast<int>(pick(13));
        s.zona = static_cast<int>(pick(6)) - 1;
        s.opincentivo = pick(4) != 0;
        s.transporte = pick(3) == 0;
        s.km = s.transporte ? std::to_string(pick(400)) : "0";
        s.hijos = pick(3) == 0;
        s.children = s.hijos ? std::to_string(pick(6)) : "0";
        s.hijosdisc = pick(6) == 0;
        s.diffChildren = s.hijosdisc ? std::to_string(pick(3)) : "0";
        s.conyuge = pick(4) == 0;
        // Three of eight draws give no absent days; "1,5" gives a fractional day with a comma.
        static constexpr const char *days[] = {"0", "0", "0", "1", "2", "3", "5", "1,5"};
        s.dinasist = days[pick(8)];
        for (bool &d : s.deductions)
            d = pick(2) == 0;
        // count_ rises with each make(), so each request from one maker gets its own Docente name;
        // the third is "Docente 3".
        s.docente = "Docente " + std::to_string(++count_);
        return s;
    }

    // Changes one input of s to another value; returns which.
    Knob changeOne(GeneratedRequest &s)
    {
        // Draws again when the chosen input does not apply to s or the new value equals the old;
        // cases 10 and 11 both fall to the deductions, so a deduction flip is drawn twice as often
        // as any other case.
        for (;;) {
            switch (pick(12)) {
            case 0: {
                // 1 to 12, so a changed bracket is never 0.
                const int b = 1 + static_cast<int>(pick(12));
                if (b == s.bracket)
                    continue;
                s.bracket = b;
                return Knob::Bracket;
            }
            case 1: {
                // 0 to 4, so a changed zone is never -1.
                const int z = static_cast<int>(pick(5));
                if (z == s.zona)
                    continue;
                s.zona = z;
                return Knob::Zone;
            }
            case 2:
                if (s.category != Category::Cargo)
                    continue;
                s.opincentivo = !s.opincentivo;
                return Knob::Incentive;
            case 3:
                if (s.category != Category::Cargo || !s.code.empty())
                    continue;
                return changePoints(s);
            case 4:
                if (s.category == Category::Cargo)
                    continue;
                return changeHours(s);
            case 5:
                // With transport on, one draw in four turns it off; otherwise it is turned on with
                // a distance of 0 to 399 km, which may equal the old one.
                if (s.transporte && pick(4) == 0) {
                    s.transporte = false;
                    s.km = "0"; // as the form leaves it
                } else {
                    s.transporte = true;
                    s.km = std::to_string(pick(400));
                }
                return Knob::Transport;
            case 6:
                // Sets hijos and draws 0 to 6 children, one more than make() can give.
                s.hijos = true;
                s.children = std::to_string(pick(7));
                return Knob::Children;
            case 7:
                s.hijosdisc = true;
                s.diffChildren = std::to_string(pick(4));
                return Knob::DiffChildren;
            case 8:
                s.conyuge = !s.conyuge;
                return Knob::Spouse;
            case 9: {
                static constexpr const char *days[] = {"0", "1", "2", "3", "4", "9"};
                s.dinasist = days[pick(6)];
                return Knob::Days;
            }
            default: {
                const unsigned i = pick(7);
                s.deductions[i] = !s.deductions[i];
                // The knob is Iosper plus the box index, so it names the flipped box only while
                // Knob lists the boxes from Iosper on in kBoxes' order.
                return static_cast<Knob>(static_cast<unsigned>(Knob::Iosper) + i);
            }
            }
        }
    }

private:
    // A number from 0 to n-1; n must not be 0.
    unsigned pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }

    // Whole hours mostly, and the halves and quarters a teacher may have.
    std::string hours(unsigned max)
    {
        // A draw of 12, then f = 1, gives "12,25"; f of 2 to 7 keeps a whole number, six times in
        // eight.
        std::string h = std::to_string(pick(max + 1));
        const unsigned f = pick(8);
        if (f == 0)
            h += ",5";
        else if (f == 1)
            h += ",25";
        return h;
    }

    Knob changePoints(GeneratedRequest &s)
    {
        // Redraws until the new text differs from the old; complement and tardif then range 1 to
        // 200 and are never "0".
        const auto other = [&](std::string &field, unsigned lo, unsigned span) {
            std::string v;
            do
                v = std::to_string(lo + pick(span));
            while (v == field);
            field = v;
        };
        switch (pick(3)) {
        case 0:
            other(s.punbas, 700, 1800);
            return Knob::BasicPoints;
        case 1:
            other(s.compbas, 1, 200);
            return Knob::ComplementPoints;
        default:
            other(s.tardif, 1, 200);
            return Knob::TardifPoints;
        }
    }

    Knob changeHours(GeneratedRequest &s)
    {
        // The same redraw as in changePoints, but through hours(), so halves and quarters can come
        // up.
        const auto other = [&](std::string &field, unsigned max) {
            std::string v;
            do
                v = hours(max);
            while (v == field);
            field = v;
        };
        switch (pick(4)) {
        case 0:
            other(s.horas, 40);
            // The hours knob is named by category, matching the field input() fills.
            return s.category == Category::HsMedio ? Knob::HoursMedio : Knob::HoursSuperior;
        case 1:
            other(s.cod06, 40);
            return Knob::Hours06;
        case 2:
            other(s.incen, 35);
            return Knob::HoursIncentive;
        default:
            other(s.cod113, 30);
            return Knob::Hours113;
        }
    }

    std::mt19937_64 rng_;
    int count_ = 0;
};

} // namespace pagarel::test
