#include "request.h"

#include "catalogue.h"
#include "locales.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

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

} // namespace pagarel::cli
