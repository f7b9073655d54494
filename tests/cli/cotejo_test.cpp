// A request that carries the paper receipt: its "cotejo", a "recibo" that is
// not right, the amounts as a paper prints them, and --resumen.

#include "cli_run.h"
#include "numtext.h"
#include "paper.h"
#include "recibo.h"
#include "request_maker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace pagarel;

namespace
{

using test::Run;
using test::runCli;

QJsonObject parseLine(const QByteArray &line)
{
    const auto doc = QJsonDocument::fromJson(line);
    if (!doc.isObject())
        qWarning() << "not a JSON object:" << line;
    return doc.object();
}

// The typical run: 734, "Entre 2 y 5 años", "Alejada radio urbano", IOSPER, pension.
PayInput typicalInput()
{
    PayInput in;
    in.category = Category::Cargo;
    // Bracket 3 matches "antiguedad": 3 in typical()'s request, so the core and the command are
    // given the same pay; any change here must also be made there.
    test::applyBracket(in, 3);
    in.zona = 1;
    // Chained assignment: both boxes are ticked, matching "Iosper" and "APORTEJUB" true in the
    // request.
    in.Iosper = in.APORTEJUB = true;
    in.Docente = "Pérez, Ana";
    return in;
}

// The request's own parts, as the test builds them for the core and the command alike.
struct Case {
    PayInput input;
    SelectedCargo cargo;
    QJsonObject request; // the same, as the command reads it
};

Case typical()
{
    // The request is filled in below, so it starts empty; its cargo names codcargo "734", the same
    // code the selection was typed from.
    Case c{typicalInput(), selectionAfterTyping("734"), {}};
    c.request = QJsonObject{{"locale", "es_AR"},
                            {"category", "cargo"},
                            {"cargo", QJsonObject{{"codcargo", "734"}}},
                            {"antiguedad", 3},
                            {"zona", 1},
                            {"Iosper", true},
                            {"APORTEJUB", true},
                            {"Docente", "Pérez, Ana"}};
    return c;
}

// Takes the Case by value, so the caller's case is left unchanged. The key and value edit the JSON
// side and the lambda edits the PayInput side, and both must make the same change. For example,
// with(t, "zona", 3, …) gives a copy whose request and input both say zona 3.
Case with(Case c, const char *key, const QJsonValue &value, const std::function<void(PayInput &)> &change)
{
    c.request.insert(QLatin1String(key), value);
    change(c.input);
    return c;
}

QString amount(Money m)
{
    // Money is written with "," as the decimal separator, the form the es_AR request reads back.
    return QString::fromStdString(m.text(","));
}

// Builds the "recibo" object the command reads: an array of codigo/importe texts, plus whichever
// totals the paper has. Absent totals are left out rather than written as null. liquido gets a "$
// " prefix, so the reader's dollar handling is exercised.
QJsonObject reciboOf(const RealReceipt &p)
{
    QJsonArray lines;
    for (const RealLine &l : p.lines)
        lines.append(QJsonObject{{"codigo", QString::fromStdString(l.code)}, {"importe", amount(l.amount)}});
    QJsonObject r{{"lineas", lines}};
    if (p.thaberes)
        r.insert(QLatin1String("thaberes"), amount(*p.thaberes));
    if (p.tdescuentos)
        r.insert(QLatin1String("tdescuentos"), amount(*p.tdescuentos));
    if (p.liquido)
        r.insert(QLatin1String("liquido"), "$ " + amount(*p.liquido));
    return r;
}

RealReceipt paperOf(const Case &c)
{
    // qFatal stops the whole test run, not just this row, when a case yields no Receipt, because
    // no paper could be built for it.
    const PayOutcome out = PayCalculator(",").run(c.input, c.cargo);
    if (!std::holds_alternative<Receipt>(out))
        qFatal("the case gives no receipt");
    return test::paperOf(std::get<Receipt>(out));
}

QByteArray line(const QJsonObject &request)
{
    // Compact form keeps each request on one line, so callers can join them with "\n" into a JSONL
    // stream.
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// Rewrites the amount of the first line with the given code. When no line has it, QFAIL fails the
// test with the code as its message.
void setAmount(RealReceipt &p, const char *code, const char *text)
{
    for (RealLine &l : p.lines)
        if (l.code == code) {
            QVERIFY(parseMoney(text, ",", l.amount) == ParseStatus::Ok);
            return;
        }
    QFAIL(code);
}

} // namespace

// Registers RealReceipt with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(RealReceipt)

class CotejoTest : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills rows that QtTest feeds, one by one, to the slot of the same name
    // without the suffix.
    void states_data();
    void states();
    void withoutReciboNothingChanges();
    void malformedRecibo_data();
    void malformedRecibo();
    void printedAmounts_data();
    void printedAmounts();
    void generatedRequestsAsTheEngineComparesThem();
    void summaryFile();
    void summaryNeedsAStream();
    void summaryThatCannotBeWritten_data();
    void summaryThatCannotBeWritten();
};

void CotejoTest::states_data()
{
    // Each row gives one request and the code whose compared line is checked, with its expected
    // state and cause prefix.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("coincide");

    // Attaches the paper to a copy of ours.request. The last column is derived: the whole
    // comparison should coincide only when the row expects "coincide" with no cause. For example,
    // "own paper" gives true and "off by a centavo" gives false.
    const auto add = [](const char *name, const Case &ours, RealReceipt paper, const char *code, const char *state,
                        const char *cause) {
        QJsonObject r = ours.request;
        r.insert(QLatin1String("recibo"), reciboOf(paper));
        QTest::newRow(name) << line(r) << QString::fromLatin1(code) << QString::fromLatin1(state)
                            << QString::fromUtf8(cause) << (QByteArray(state) == "coincide" && *cause == 0);
    };
    const Case t = typical();
    // The paper printed from the same case must match everywhere; code 010 is the line inspected.
    add("own paper", t, paperOf(t), "010", "coincide", "");
    RealReceipt p = paperOf(t);
    setAmount(p, "002", "68,17"); // 68,175: either neighbour agrees
    add("half down", t, p, "002", "coincide", "");
    // The same p is edited again. Calculated 68,175 against real 68,16 gives 68,16 − 68,175 =
    // −0,015, which is the real amount less Pagarel's, as the expected cause states.
    setAmount(p, "002", "68,16");
    add("off by a centavo", t, p, "002", "difiere", "002: difiere en $ -0,015 y ninguna entrada sola lo explica");
    // p is rebuilt from a fresh paper before each new change, so earlier edits do not leak into
    // later rows.
    p = paperOf(t);
    // A code Pagarel never computes, present only on the paper, must come back as no_calculado.
    p.lines.push_back({"999", Money::whole(5)});
    add("code only on paper", t, p, "999", "no_calculado", "Pagarel no calcula el código 999");
    p = paperOf(t);
    p.lines.erase(p.lines.begin() + 8); // 113
    add("missing on paper", t, p, "113", "falta", "113: Pagarel lo calcula ($ 100) y el recibo real no lo trae");

    // The days of absence are given as text with a decimal comma, the same "1,5" on both sides.
    const Case days = with(t, "dinasist", "1,5", [](PayInput &in) { in.dinasist = "1,5"; });
    p = paperOf(days);
    // The paper pays 440 although the case has absences, so the cause must explain that it is
    // deducted instead.
    p.lines.push_back({"440", Money::whole(10)});
    add("row not paid", days, p, "440", "no_calculado", "440 no se paga: 1,5 días de inasistencia; se descuenta");

    Case both = t;
    // The cargo is given by its amounts instead of a codcargo, replacing the whole "cargo" object.
    // The five text fields below must hold the same strings, so the core sees the same cargo.
    both.request.insert(
        QLatin1String("cargo"),
        QJsonObject{{"punbas", "1000"}, {"compbas", "0"}, {"proljor", "100"}, {"jorcom", "100"}, {"tardif", "0"}});
    both.cargo.basicText = "1000";
    both.cargo.complementText = "0";
    both.cargo.extendedDayText = "100";
    both.cargo.fullDayText = "100";
    both.cargo.tardifText = "0";
    add("052 twice", both, paperOf(both), "052", "coincide", "");

    // One input changed on the paper's side: its cause names it.
    add("bracket", t, paperOf(with(t, "antiguedad", 4, [](PayInput &in) { test::applyBracket(in, 4); })), "010",
        "difiere", "010: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)");
    add("zone", t, paperOf(with(t, "zona", 3, [](PayInput &in) { in.zona = 3; })), "078", "difiere",
        "078: el recibo real corresponde a la zona Muy desfavorable (80 %), no a la zona Alejada radio urbano (20 %)");
    // Nested with() calls: transport is switched on first, then the weekly km is set, each change
    // on both sides.
    const Case km = with(with(t, "transporte", true, [](PayInput &in) { in.transporte = true; }), "cantkm", "100",
                         [](PayInput &in) { in.cantkm = "100"; });
    add("km", km, paperOf(with(km, "cantkm", "150", [](PayInput &in) { in.cantkm = "150"; })), "029", "difiere",
        "029: el recibo real corresponde a Cantidad de km semanales 150, no a 100");
    const Case kids = with(with(t, "hijos", true, [](PayInput &in) { in.hijos = true; }), "cantidadhijos", "1",
                           [](PayInput &in) { in.cantidadhijos = "1"; });
    add("children", kids, paperOf(with(kids, "cantidadhijos", "3", [](PayInput &in) { in.cantidadhijos = "3"; })),
        "1001", "difiere", "1001: el recibo real corresponde a Cantidad de hijos 3, no a 1");
    const Case absent = with(t, "dinasist", "1", [](PayInput &in) { in.dinasist = "1"; });
    add("days", absent, paperOf(with(absent, "dinasist", "3", [](PayInput &in) { in.dinasist = "3"; })), "440",
        "difiere", "440: el recibo real corresponde a Días de inasistencias justificadas 3, no a 1");
    // The paper is computed with the spouse box ticked and ours without it, so 1010 exists only on
    // the paper and its cause names the box.
    add("spouse", t, paperOf(with(t, "conyuge", true, [](PayInput &in) { in.conyuge = true; })), "1010", "no_calculado",
        "1010 no se paga: la casilla Conyuge está desmarcada; el recibo real corresponde a la casilla "
        "Conyuge marcada");
    add("deduction box", t, paperOf(with(t, "VELDOR", true, [](PayInput &in) { in.VELDOR = true; })), "332",
        "no_calculado",
        "332 no se descuenta: la casilla VELDOR está desmarcada; el recibo real corresponde a la casilla VELDOR "
        "marcada, no a la casilla VELDOR desmarcada");
    // Here the paper drops a box that ours keeps, so 084 is calculated ($ 110) but absent on
    // paper: falta, not no_calculado.
    add("incentive box", t, paperOf(with(t, "opincentivo", false, [](PayInput &in) { in.opincentivo = false; })), "084",
        "falta",
        "084: Pagarel lo calcula ($ 110) y el recibo real no lo trae; el recibo real corresponde a la casilla "
        "Incentivo desmarcada, no a la casilla Incentivo marcada");
}

void CotejoTest::states()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, code);
    QFETCH(QString, state);
    QFETCH(QString, cause);
    QFETCH(bool, coincide);
    // Exit code 0 is expected even for differing rows; a mismatch is a result, not an error.
    const Run r = runCli({QStringLiteral("--json")}, request);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject cotejo = parseLine(r.out).value(QLatin1String("cotejo")).toObject();
    QCOMPARE(cotejo.value(QLatin1String("coincide")).toBool(), coincide);
    bool found = false;
    for (const QJsonValue &v : cotejo.value(QLatin1String("lineas")).toArray()) {
        const QJsonObject l = v.toObject();
        // Only the first line with the row's code is checked; later lines with the same code are
        // skipped through found.
        if (l.value(QLatin1String("codigo")).toString() != code || found)
            continue;
        found = true;
        QCOMPARE(l.value(QLatin1String("estado")).toString(), state);
        // An empty expected cause means the field must be JSON null. Otherwise only a prefix is
        // required, and the actual cause is printed on failure.
        if (cause.isEmpty())
            QVERIFY(l.value(QLatin1String("causa")).isNull());
        else
            QVERIFY2(l.value(QLatin1String("causa")).toString().startsWith(cause),
                     qPrintable(l.value(QLatin1String("causa")).toString()));
        // Amounts read as the receipt's own, null where a side is absent.
        for (const char *key : {"calculado", "real", "diferencia"}) {
            const QJsonValue a = l.value(QLatin1String(key));
            // Each amount is either null or a "$ "-prefixed text, the way the receipt prints it.
            QVERIFY2(a.isNull() || a.toString().startsWith(QLatin1String("$ ")), key);
        }
        // real is null exactly when the paper lacks the line (falta), and calculado is null
        // exactly when Pagarel lacks it (no_calculado).
        QCOMPARE(l.value(QLatin1String("real")).isNull(), state == QLatin1String("falta"));
        QCOMPARE(l.value(QLatin1String("calculado")).isNull(), state == QLatin1String("no_calculado"));
    }
    QVERIFY(found);
    const QJsonObject totals = cotejo.value(QLatin1String("totales")).toObject();
    // Each of the three totals must carry an estado, whatever state the row expects.
    for (const char *key : {"thaberes", "tdescuentos", "liquido"})
        QVERIFY(totals.value(QLatin1String(key)).toObject().contains(QLatin1String("estado")));
}

void CotejoTest::withoutReciboNothingChanges()
{
    const Case t = typical();
    QJsonObject withPaper = t.request;
    withPaper.insert(QLatin1String("recibo"), reciboOf(paperOf(t)));
    // Two JSONL requests: the typical one, then the same with its own paper attached.
    const QByteArray stream = line(t.request) + "\n" + line(withPaper) + "\n";
    const Run r = runCli({QStringLiteral("--jsonl")}, stream);
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // Splitting two newline-terminated answers gives three parts, the last one empty.
    QCOMPARE(lines.size(), 3);
    QJsonObject plain = parseLine(lines[0]);
    QJsonObject compared = parseLine(lines[1]);
    QVERIFY(!plain.contains(QLatin1String("cotejo")));
    QVERIFY(compared.value(QLatin1String("cotejo")).toObject().value(QLatin1String("coincide")).toBool());
    // Once cotejo and fecha are dropped from both, the answers must be equal, so the paper adds
    // only the comparison.
    compared.remove(QLatin1String("cotejo"));
    plain.remove(QLatin1String("fecha"));
    compared.remove(QLatin1String("fecha"));
    QCOMPARE(compared, plain);
    // The text receipt gains the comparison after it, and only then.
    const Run text = runCli({}, line(withPaper));
    const Run textPlain = runCli({}, line(t.request));
    // In text mode the typical paper must coincide on all 12 of its lines, and the comparison is
    // printed only when a recibo was sent.
    QVERIFY(text.out.contains("Cotejo con el recibo real: 12 de 12 líneas coinciden"));
    QVERIFY(!textPlain.out.contains("Cotejo"));
}

void CotejoTest::malformedRecibo_data()
{
    // Each message is the expected text right after "Solicitud mal formada: ", checked as a
    // prefix; line numbers in messages count from 1.
    QTest::addColumn<QByteArray>("recibo");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an object") << QByteArray("[]") << QStringLiteral("\"recibo\" debe ser un objeto");
    QTest::newRow("no lines") << QByteArray("{}") << QStringLiteral("\"recibo\" debe tener \"lineas\"");
    QTest::newRow("unknown key") << QByteArray(R"({"lineas":[],"neto":"1"})")
                                 << QStringLiteral("clave desconocida en \"recibo\": \"neto\"");
    QTest::newRow("line not an object") << QByteArray(R"({"lineas":[1]})")
                                        << QStringLiteral("\"recibo\": la línea 1 debe ser un objeto");
    QTest::newRow("line without amount") << QByteArray(R"({"lineas":[{"codigo":"001"}]})")
                                         << QStringLiteral("\"recibo\": a la línea 1 le falta \"importe\"");
    QTest::newRow("code with letters") << QByteArray(R"({"lineas":[{"codigo":"01a","importe":"1"}]})")
                                       << QStringLiteral(
                                              "\"recibo\": en la línea 1 \"codigo\" debe ser un texto de 1 a 4 cifras");
    QTest::newRow("amount a number") << QByteArray(R"({"lineas":[{"codigo":"001","importe":1}]})")
                                     << QStringLiteral("\"recibo\": en la línea 1 \"importe\" debe ser un texto");
    QTest::newRow("amount not a number")
        << QByteArray(R"({"lineas":[{"codigo":"001","importe":"1012,5"},{"codigo":"002","importe":"doce"}]})")
        << QStringLiteral("\"recibo\": en la línea 2 \"importe\": \"doce\" no es un importe");
    QTest::newRow("three decimals") << QByteArray(R"({"lineas":[{"codigo":"001","importe":"1012,505"}]})")
                                    << QStringLiteral("\"recibo\": en la línea 1 \"importe\": \"1012,505\" tiene "
                                                      "más de dos decimales");
    // Only the start of this message is pinned; the reason about thousands separators may
    // continue.
    QTest::newRow("bad total") << QByteArray(R"({"lineas":[],"liquido":"1.2.3"})")
                               << QStringLiteral("\"recibo\": \"liquido\": los separadores de miles");
    // Builds 101 identical lines, one more than the 100 the command accepts.
    QByteArray many = R"({"lineas":[)";
    for (int i = 0; i < 101; ++i)
        many += QByteArray(i ? "," : "") + R"({"codigo":"001","importe":"1"})";
    QTest::newRow("too many lines") << many + "]}" << QStringLiteral("\"recibo\" tiene más de 100 líneas");
}

void CotejoTest::malformedRecibo()
{
    QFETCH(QByteArray, recibo);
    QFETCH(QString, message);
    // Amounts are read in the request's locale, whatever the system's.
    const QByteArray request =
        R"({"locale":"es_AR","category":"horasmedio","numerohorasmed":"12","recibo":)" + recibo + "}";
    // The leading "{}" makes the malformed request the second line, so its error must be the
    // second answer; each input line gets one answer line.
    const Run r = runCli({QStringLiteral("--jsonl")}, "{}\n" + request + "\n");
    // Exit code 2 signals the malformed request; the error carries no field, since the fault is in
    // the recibo's shape.
    QCOMPARE(r.exitCode, 2);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 3);
    const QJsonObject error = parseLine(lines[1]).value(QLatin1String("error")).toObject();
    QVERIFY(error.value(QLatin1String("field")).isNull());
    const QString told = error.value(QLatin1String("message")).toString();
    QVERIFY2(told.startsWith(QStringLiteral("Solicitud mal formada: ") + message), qPrintable(told));
}

void CotejoTest::printedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("group");
    // raw is Money's internal value. The rows show its scale: 1012,50 gives 10125000 and 193 gives
    // 1930000, so one unit is a ten-thousandth of a peso.
    QTest::addColumn<qint64>("raw"); // -1: refused
    QTest::newRow("plain") << "1012,50"
                           << ","
                           << "." << qint64(10125000);
    QTest::newRow("dollar and space") << "$ 1012,5"
                                      << ","
                                      << "." << qint64(10125000);
    QTest::newRow("groups") << "$1.012,50"
                            << ","
                            << "." << qint64(10125000);
    QTest::newRow("no-break space groups") << "1\u00a0012,50"
                                           << ","
                                           << "." << qint64(10125000);
    // The separators swap for English, so "$1,012.50" gives the same value as "$1.012,50" does
    // with "," as decimal.
    QTest::newRow("english") << "$1,012.50"
                             << "."
                             << "," << qint64(10125000);
    QTest::newRow("whole") << "193"
                           << ","
                           << "." << qint64(1930000);
    QTest::newRow("minus before dollar") << "-$ 1,66"
                                         << ","
                                         << "." << qint64(-16600);
    QTest::newRow("minus after dollar") << "$ -1,66"
                                        << ","
                                        << "." << qint64(-16600);
    // With "." as the group mark, "12.34" has a group of two digits and must be refused rather
    // than read as 1234.
    QTest::newRow("bad groups") << "12.34"
                                << ","
                                << "." << qint64(-1);
    QTest::newRow("other separator") << "12,34"
                                     << "."
                                     << "," << qint64(-1);
    // With "," as decimal, "1,234" is three decimals, not a thousands group, and is refused.
    QTest::newRow("three decimals") << "1,234"
                                    << ","
                                    << "." << qint64(-1);
    QTest::newRow("empty") << ""
                           << ","
                           << "." << qint64(-1);
    QTest::newRow("only dollar") << "$"
                                 << ","
                                 << "." << qint64(-1);
    QTest::newRow("two signs") << "--1"
                               << ","
                               << "." << qint64(-1);
    QTest::newRow("exponent") << "1e3"
                              << ","
                              << "." << qint64(-1);
    QTest::newRow("trailing separator") << "12,"
                                        << ","
                                        << "." << qint64(-1);
    // Scaled by 10000, sixteen nines would be about 1e20, beyond qint64's maximum of about 9.2e18.
    QTest::newRow("huge") << "9999999999999999"
                          << ","
                          << "." << qint64(-1);
}

void CotejoTest::printedAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, sep);
    QFETCH(QString, group);
    QFETCH(qint64, raw);
    std::string why;
    // The result is empty when the text is refused, and why must then hold a reason.
    const auto m = cli::readPrintedAmount(text.toStdString(), sep.toStdString(), group.toStdString(), why);
    QCOMPARE(m.has_value(), raw != -1);
    if (m)
        QCOMPARE(qint64(m->raw()), raw);
    else
        QVERIFY(!why.empty());
}

void CotejoTest::generatedRequestsAsTheEngineComparesThem()
{
    // Papers printed from the same request, and from one with an input changed.
    const PayCalculator calc(",");
    // RequestMaker is seeded with a fixed number.
    test::RequestMaker maker(20083);
    QByteArray stream;
    std::vector<Comparison> expected;
    while (expected.size() < 300) {
        const test::GeneratedRequest s = maker.make();
        test::GeneratedRequest changed = s;
        // Every third request is compared with its own paper; the other two get a paper printed
        // after changeOne alters one input.
        if (expected.size() % 3 != 0)
            maker.changeOne(changed);
        PayOutcome ours = calc.run(s.input(), s.cargo());
        const PayOutcome theirs = calc.run(changed.input(), changed.cargo());
        // Pairs where either side gives no receipt are skipped. expected does not grow then, so
        // the next attempt keeps the same own/changed choice.
        if (!std::holds_alternative<Receipt>(ours) || !std::holds_alternative<Receipt>(theirs))
            continue;
        const RealReceipt paper = test::paperOf(std::get<Receipt>(theirs));
        stream += QByteArray::fromStdString(s.json(&paper)) + "\n";
        // The in-process comparison is the reference the command's answer must reproduce line for
        // line.
        expected.push_back(compareWithReal(calc, s.input(), s.cargo(), std::get<Receipt>(ours), paper));
    }
    const Run r = runCli({QStringLiteral("--jsonl")}, stream);
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> answers = r.out.split('\n');
    // One answer per request plus the empty part after the final newline.
    QCOMPARE(answers.size(), qsizetype(expected.size()) + 1);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QJsonObject cotejo = parseLine(answers[qsizetype(i)]).value(QLatin1String("cotejo")).toObject();
        const Comparison &c = expected[i];
        QCOMPARE(cotejo.value(QLatin1String("coincide")).toBool(), c.coincide);
        differing += c.coincide ? 0 : 1;
        const QJsonArray lines = cotejo.value(QLatin1String("lineas")).toArray();
        QCOMPARE(lines.size(), qsizetype(c.lines.size()));
        // Codes, states and causes must match the engine's in the same order, not just as a set.
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QJsonObject l = lines[k].toObject();
            const ComparedLine &e = c.lines[static_cast<std::size_t>(k)];
            QCOMPARE(l.value(QLatin1String("codigo")).toString(), QString::fromStdString(e.code));
            QCOMPARE(l.value(QLatin1String("estado")).toString(), QString::fromLatin1(stateName(e.state)));
            QCOMPARE(l.value(QLatin1String("causa")).toString(), QString::fromStdString(e.cause));
        }
    }
    // More than half of the 300 comparisons must differ, so the changed inputs really reach the
    // comparison.
    QVERIFY(differing > 150);
}

void CotejoTest::summaryFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder is made owner-only before the summary is written into it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Case t = typical();
    QJsonObject same = t.request;
    same.insert(QLatin1String("recibo"), reciboOf(paperOf(t)));
    QJsonObject differs = t.request;
    // A name beginning with "=" and holding quotes exercises both CSV quoting and the formula
    // guard.
    differs.insert(QLatin1String("Docente"), "=Gómez, \"Tito\"");
    differs.insert(QLatin1String("recibo"),
                   reciboOf(paperOf(with(t, "antiguedad", 4, [](PayInput &in) { test::applyBracket(in, 4); }))));
    const QByteArray stream =
        line(same) + "\n" + line(differs) + "\n" + line(t.request) + "\n{\"category\":null}\n" + "{\"recibo\":1}\n";
    const QString path = dir.filePath(QStringLiteral("resumen.csv"));
    const Run r = runCli({QStringLiteral("--jsonl"), QStringLiteral("--resumen"), path}, stream);
    // Every line still gets an answer; the exit code reports the malformed one.
    QCOMPARE(r.exitCode, 2); // the malformed line
    QCOMPARE(r.out.count('\n'), 5);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    const QStringList rows = csv.split(QLatin1Char('\n'));
    // A header, five rows, and the empty part after the final newline.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[0], QStringLiteral("línea,docente,estado,líneas que difieren,diferencia neta"));
    QCOMPARE(rows[1], QStringLiteral("1,\"Pérez, Ana\",coincide,,0"));
    // A name a spreadsheet would take for a formula is kept as text; the net
    // difference is the real net pay less Pagarel's.
    QVERIFY2(rows[2].startsWith(QStringLiteral("2,\"'=Gómez, \"\"Tito\"\"\",difiere,010 188 505 502,")),
             qPrintable(rows[2]));
    // Rows without a comparison leave the codes and difference cells empty.
    QCOMPARE(rows[3], QStringLiteral("3,\"Pérez, Ana\",sin recibo real,,"));
    QCOMPARE(rows[4], QStringLiteral("4,,rechazada,,"));
    QCOMPARE(rows[5], QStringLiteral("5,,mal formada,,"));
    QCOMPARE(rows[6], QString());
    // The last line of stderr counts each outcome once, matching the five rows.
    const QList<QByteArray> err = r.err.trimmed().split('\n');
    QCOMPARE(QString::fromUtf8(err.last()),
             QStringLiteral("pagarel-cli: resumen: 5 solicitudes: 1 coincide, 1 difiere, 1 sin recibo real, "
                            "1 rechazada, 1 mal formada"));
    // No temporary file is left next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("resumen.csv")});
}

void CotejoTest::summaryNeedsAStream()
{
    // --resumen with --json, a single request rather than a stream, is refused with exit code 2
    // before any answer is written.
    const Run r = runCli({QStringLiteral("--json"), QStringLiteral("--resumen"), QStringLiteral("x.csv")}, "{}");
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("--resumen"));
}

void CotejoTest::summaryThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("there"); // what stands at the summary's name: nothing, a folder, a FIFO or a device
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("reason");
    // No obstacle is created; the name runs through folders that do not exist.
    QTest::newRow("missing folder") << QString() << QStringLiteral("no/existe/resumen.csv") << QByteArray("no existe");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("resumen.csv")
                              << QByteArray("es una carpeta");
    // Only a regular file or a link gives way to the summary, as to a page,
    // and a special file is refused in the page's words.
    const QByteArray special("no el de un archivo común: no se reemplaza");
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << QStringLiteral("resumen.csv")
                            << "ese nombre es el de una tubería (FIFO), " + special;
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("resumen.csv")
                              << "ese nombre es el de un dispositivo, " + special;
}

void CotejoTest::summaryThatCannotBeWritten()
{
    QFETCH(QString, there);
    QFETCH(QString, name);
    QFETCH(QByteArray, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // Puts the obstacle at the path. A device node needs privileges, and the row is skipped when
    // mknod fails.
    if (there == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (there == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (there == QLatin1String("device") &&
             ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("making a device needs root");
    const Run r =
        runCli({QStringLiteral("--jsonl"), QStringLiteral("--resumen"), path}, line(typical().request) + "\n");
    // Exit code 3 marks the summary write failure, distinct from the 2 used for malformed input.
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(r.out.count('\n'), 1); // the answers are all there
    // The path appears as QFile::encodeName gives it, between « and », followed by the row's
    // reason.
    QVERIFY2(r.err.contains("no se pudo escribir el resumen «" + QFile::encodeName(path) + "»: " + reason),
             r.err.constData());
    // What was there is left as it was, and no temporary file beside it.
    const QFileInfo after(path);
    // The path exists afterwards only when something was put there, and it is a folder only in the
    // folder row.
    QCOMPARE(after.exists(), !there.isEmpty());
    QCOMPARE(after.isDir(), there == QLatin1String("folder"));
    if (there == QLatin1String("fifo") || there == QLatin1String("device")) {
        struct stat st;
        // lstat does not follow links, so it sees the FIFO or device node itself still in place
        // rather than replaced.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(there == QLatin1String("fifo") ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
    }
    // System is included so FIFO and device entries are counted. One entry, or none, means nothing
    // else was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             there.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(CotejoTest)
#include "cotejo_test.moc"
