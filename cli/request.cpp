#include "request.h"

#include "catalogue.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>
#include <cmath>

namespace pagarel::cli {

namespace {

QString quoted(const QString &key) { return QStringLiteral("\"%1\"").arg(key); }

bool readString(const QJsonValue &v, const QString &key, std::string &out, QString &error)
{
    if (!v.isString()) {
        error = QStringLiteral("%1 debe ser un texto").arg(quoted(key));
        return false;
    }
    out = v.toString().toStdString();
    return true;
}

bool readBool(const QJsonValue &v, const QString &key, bool &out, QString &error)
{
    if (!v.isBool()) {
        error = QStringLiteral("%1 debe ser true o false").arg(quoted(key));
        return false;
    }
    out = v.toBool();
    return true;
}

bool readInt(const QJsonValue &v, const QString &key, int lo, int hi, int &out, QString &error)
{
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || d != std::floor(d) || d < lo || d > hi) {
        error = QStringLiteral("%1 debe ser un número entero entre %2 y %3").arg(quoted(key)).arg(lo).arg(hi);
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool readRow(const QJsonValue &v, const QString &key, std::optional<int> &out, QString &error)
{
    if (v.isNull()) {
        out.reset();
        return true;
    }
    int row = 0;
    if (!readInt(v, key, 0, PositionCatalogue::rowCount() - 1, row, error))
        return false;
    out = row;
    return true;
}

bool parseCargo(const QJsonValue &v, SelectedCargo &out, QString &error)
{
    if (!v.isObject()) {
        error = QStringLiteral("\"cargo\" debe ser un objeto");
        return false;
    }
    const QJsonObject o = v.toObject();
    // Only a code: the form as it stands after typing it.
    if (o.size() == 1 && o.contains(QLatin1String("codcargo"))) {
        std::string code;
        if (!readString(o.value(QLatin1String("codcargo")), QStringLiteral("codcargo"), code, error))
            return false;
        out = selectionAfterTyping(code);
        return true;
    }
    SelectedCargo s;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString k = it.key();
        bool ok = true;
        if (k == QLatin1String("row"))
            ok = readRow(it.value(), k, s.row, error);
        else if (k == QLatin1String("codeRow"))
            ok = readRow(it.value(), k, s.codeRow, error);
        else if (k == QLatin1String("codcargo"))
            ok = readString(it.value(), k, s.codeText, error);
        else if (k == QLatin1String("cargox"))
            ok = readString(it.value(), k, s.nameText, error);
        else if (k == QLatin1String("punbas"))
            ok = readString(it.value(), k, s.basicText, error);
        else if (k == QLatin1String("compbas"))
            ok = readString(it.value(), k, s.complementText, error);
        else if (k == QLatin1String("proljor"))
            ok = readString(it.value(), k, s.extendedDayText, error);
        else if (k == QLatin1String("jorcom"))
            ok = readString(it.value(), k, s.fullDayText, error);
        else if (k == QLatin1String("tardif"))
            ok = readString(it.value(), k, s.tardifText, error);
        else {
            error = QStringLiteral("clave desconocida en \"cargo\": %1").arg(quoted(k));
            return false;
        }
        if (!ok)
            return false;
    }
    out = std::move(s);
    return true;
}

using StringField = std::string PayInput::*;
using BoolField = bool PayInput::*;

const QHash<QString, StringField> &stringFields()
{
    static const QHash<QString, StringField> fields{
        {QStringLiteral("numerohorasmed"), &PayInput::numerohorasmed},
        {QStringLiteral("numerohorassup"), &PayInput::numerohorassup},
        {QStringLiteral("numhorascod06"), &PayInput::numhorascod06},
        {QStringLiteral("numhorasincen"), &PayInput::numhorasincen},
        {QStringLiteral("numhorascod113"), &PayInput::numhorascod113},
        {QStringLiteral("cantkm"), &PayInput::cantkm},
        {QStringLiteral("cantidadhijos"), &PayInput::cantidadhijos},
        {QStringLiteral("cantidadhijosdisc"), &PayInput::cantidadhijosdisc},
        {QStringLiteral("dinasist"), &PayInput::dinasist},
        {QStringLiteral("Docente"), &PayInput::Docente},
    };
    return fields;
}

const QHash<QString, BoolField> &boolFields()
{
    static const QHash<QString, BoolField> fields{
        {QStringLiteral("opincentivo"), &PayInput::opincentivo},
        {QStringLiteral("transporte"), &PayInput::transporte},
        {QStringLiteral("hijos"), &PayInput::hijos},
        {QStringLiteral("hijosdisc"), &PayInput::hijosdisc},
        {QStringLiteral("conyuge"), &PayInput::conyuge},
        {QStringLiteral("Iosper"), &PayInput::Iosper},
        {QStringLiteral("Osplad"), &PayInput::Osplad},
        {QStringLiteral("APORTEJUB"), &PayInput::APORTEJUB},
        {QStringLiteral("Ley4035"), &PayInput::Ley4035},
        {QStringLiteral("VELDOR"), &PayInput::VELDOR},
        {QStringLiteral("cajacomp"), &PayInput::cajacomp},
        {QStringLiteral("Seguro3011"), &PayInput::Seguro3011},
    };
    return fields;
}

bool localeFor(const QString &name, QLocale &out)
{
    // Building a QLocale is not free, and a stream usually repeats one name.
    static QHash<QString, QLocale> cache;
    auto it = cache.constFind(name);
    if (it == cache.constEnd()) {
        if (cache.size() >= 64) // a stream of ever new names must not grow without end
            cache.clear();
        QLocale l(name);
        const bool known = l.language() != QLocale::C || name == QLatin1String("C") || name == QLatin1String("POSIX");
        if (!known || name.isEmpty())
            return false;
        it = cache.insert(name, l);
    }
    out = *it;
    return true;
}

void appendJsonString(std::string &out, std::string_view s)
{
    out.push_back('"');
    std::size_t run = 0; // start of the pending stretch that needs no escaping
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char esc[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15]};
            out.append(esc, sizeof esc);
        }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out.push_back('"');
}

} // namespace

bool parseRequest(const QByteArray &json, const QLocale &systemLocale, Request &out, QString &error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        error = QStringLiteral("JSON no válido: %1 (posición %2)").arg(pe.errorString()).arg(pe.offset);
        return false;
    }
    if (!doc.isObject()) {
        error = QStringLiteral("la solicitud debe ser un objeto JSON");
        return false;
    }
    Request r;
    r.locale = systemLocale;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString k = it.key();
        const QJsonValue v = it.value();
        bool ok = true;
        if (auto s = stringFields().constFind(k); s != stringFields().constEnd()) {
            ok = readString(v, k, r.input.**s, error);
        } else if (auto b = boolFields().constFind(k); b != boolFields().constEnd()) {
            ok = readBool(v, k, r.input.**b, error);
        } else if (k == QLatin1String("locale")) {
            if (!v.isString() || !localeFor(v.toString(), r.locale)) {
                error = QStringLiteral("\"locale\" debe ser el nombre de una configuración regional, como \"es_AR\"");
                return false;
            }
        } else if (k == QLatin1String("category")) {
            const QString c = v.toString();
            if (v.isNull())
                r.input.category = Category::None;
            else if (v.isString() && c == QLatin1String("cargo"))
                r.input.category = Category::Cargo;
            else if (v.isString() && c == QLatin1String("horasmedio"))
                r.input.category = Category::HsMedio;
            else if (v.isString() && c == QLatin1String("horassup"))
                r.input.category = Category::HsSuperior;
            else {
                error = QStringLiteral("\"category\" debe ser \"cargo\", \"horasmedio\", \"horassup\" o null");
                return false;
            }
        } else if (k == QLatin1String("cargo")) {
            ok = parseCargo(v, r.cargo, error);
        } else if (k == QLatin1String("antiguedad")) {
            ok = readInt(v, k, 0, 12, r.input.seniorityBracket, error);
            if (ok) {
                const int bracket = r.input.seniorityBracket;
                r.input.seniorityPercent = bracket == 0 ? 0 : kSeniorityPercents[bracket - 1];
                r.input.porcantig = std::to_string(r.input.seniorityPercent) + " %";
            }
        } else if (k == QLatin1String("zona")) {
            ok = readInt(v, k, -1, 4, r.input.zona, error);
        } else {
            error = QStringLiteral("clave desconocida: %1").arg(quoted(k));
            return false;
        }
        if (!ok)
            return false;
    }
    out = std::move(r);
    return true;
}

void appendReceiptJson(std::string &out, const Receipt &r)
{
    out += "{\"header\":{\"Label11\":";
    appendJsonString(out, r.Label11);
    out += ",\"numcargo\":";
    appendJsonString(out, r.numcargo);
    out += ",\"punbasicos\":";
    appendJsonString(out, r.punbasicos);
    out += ",\"carsel\":";
    appendJsonString(out, r.carsel);
    out += r.panelShown ? ",\"panel\":true},\"rows\":[" : ",\"panel\":false},\"rows\":[";
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (i)
            out.push_back(',');
        out += "{\"code\":";
        appendJsonString(out, row.code);
        out += ",\"detail\":";
        appendJsonString(out, row.detail);
        out += ",\"concept\":";
        appendJsonString(out, row.conceptText);
        out += row.column == Column::Earnings ? ",\"column\":\"haberes\",\"amount\":"
                                              : ",\"column\":\"descuentos\",\"amount\":";
        appendJsonString(out, row.amountText);
        out.push_back('}');
    }
    out += "],\"thaberes\":";
    appendJsonString(out, r.thaberes);
    out += ",\"tdescuentos\":";
    appendJsonString(out, r.tdescuentos);
    out += ",\"liquido\":";
    appendJsonString(out, r.liquido);
    out += ",\"docente\":";
    appendJsonString(out, r.docente);
    out += ",\"fecha\":";
    appendJsonString(out, r.Text10);
    out.push_back('}');
}

void appendErrorJson(std::string &out, std::string_view field, std::string_view message)
{
    out += "{\"error\":{\"field\":";
    if (field.empty())
        out += "null";
    else
        appendJsonString(out, field);
    out += ",\"message\":";
    appendJsonString(out, message);
    out += "}}";
}

std::string momentText(const QLocale &locale)
{
    // A stream answers thousands of requests a second, often in mixed locales:
    // format each second once per locale. The second comes from the plain clock
    // so that the time zone file is not looked at again for every request.
    struct Entry {
        QLocale locale;
        std::time_t second = -1;
        std::string text;
    };
    static std::vector<Entry> cache;
    const std::time_t second = std::time(nullptr);
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Entry &e) { return e.locale == locale; });
    if (it == cache.end())
        it = cache.insert(cache.end(), Entry{locale, -1, {}});
    if (it->second != second) {
        it->text = locale.toString(QDateTime::fromSecsSinceEpoch(second), QLocale::ShortFormat).toStdString();
        it->second = second;
    }
    return it->text;
}

} // namespace pagarel::cli
