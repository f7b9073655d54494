// The search's candidates as --diagnosticar writes them: each "cambios",
// applied to the request it came from, is a request that reproduces the paper.

#include "cli_run.h"
#include "diagnose.h"
#include "request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace pagarel;

namespace
{

// Checks the input search behind --diagnosticar. A request and an "office" variant of it both go
// through PayCalculator, and the office receipt, rounded as printed, becomes the paper that
// searchInputs must reproduce from the entered request. The candidates are written with
// writeCandidatesJson and read back as JSON. Each candidate's "cambios" is laid over the entered
// object key by key and rerun through matchReceipt. The command-line tests run pagarel-cli twice
// on the same JSONL input, with and without the option, and compare the answers line by line.
Money printed(Money m)
{
    const std::int64_t r = m.raw();
    // Rounds the raw value to the nearest multiple of 100, halves away from zero, because integer
    // division truncates toward zero: raw 12349 gives 12399/100*100 = 12300, 12350 gives 12400,
    // and -12350 gives -12400/100*100 = -12400. Both the paper and the compared receipts pass
    // through here, so they agree only to that precision.
    return Money::fromRaw((r < 0 ? r - 50 : r + 50) / 100 * 100);
}

Receipt receiptOf(const cli::Request &r)
{
    // Runs the calculator with the request's own decimal separator, so the receipt is the one the
    // command would compute for that locale.
    const PayOutcome out = PayCalculator(r.locale->decimalSeparator()).run(r.input, r.cargo);
    if (const auto *receipt = std::get_if<Receipt>(&out))
        return *receipt;
    // A refusal is only logged, and a default-constructed Receipt is returned, so the calling test
    // fails later on its comparisons rather than here.
    qWarning() << "refused:" << QString::fromStdString(std::get<Refusal>(out).message);
    return {};
}

RealReceipt paperOf(const Receipt &r)
{
    // Builds the paper as the office would print it: only the first rowIndex rows are copied, and
    // every amount and the three totals are rounded through printed.
    RealReceipt p;
    for (int i = 0; i < r.rowIndex; ++i)
        p.lines.push_back({std::string(r.rows[static_cast<std::size_t>(i)].code),
                           printed(r.rows[static_cast<std::size_t>(i)].amount)});
    p.thaberes = printed(r.totalEarnings);
    p.tdescuentos = printed(r.totalDeductions);
    p.liquido = printed(r.netPay);
    return p;
}

cli::Request parsed(const QJsonObject &o)
{
    cli::Request r;
    QString error;
    // Goes through the same text parser the command uses, so keys, nesting and locale are read
    // exactly as on a real input line; the es_AR QLocale is passed along with the bytes.
    if (!cli::parseRequest(QJsonDocument(o).toJson(QJsonDocument::Compact),
                           QLocale(QLocale::Spanish, QLocale::Argentina), r, error))
        qWarning() << "malformed:" << error << QJsonDocument(o).toJson(QJsonDocument::Compact);
    // On failure the warning shows the offending object, and r is returned with whatever
    // parseRequest left in it.
    return r;
}

using test::Run;
using test::runCli;

// The typical request, and its paper from the office's file with another
// bracket and the union dues, printed to the centavo.
QJsonObject typicalWithPaper(const char *locale)
{
    QJsonObject request = QJsonDocument::fromJson(R"({"category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,)"
                                                  R"("zona":1,"Iosper":true,"APORTEJUB":true})")
                              .object();
    request.insert(QStringLiteral("locale"), QString::fromLatin1(locale));
    // The office copy differs in antiguedad (5 instead of 3) and adds VELDOR, so the expected best
    // "cambios" for this paper is {"antiguedad":5,"VELDOR":true}, as commandLine checks.
    QJsonObject office = request;
    office.insert(QStringLiteral("antiguedad"), 5);
    office.insert(QStringLiteral("VELDOR"), true);
    const cli::Request r = parsed(office);
    const Receipt receipt = receiptOf(r);
    // Amounts are written with the locale's decimal separator, so the es_AR and en_US rows of
    // commandLine each get a paper that their own parser reads.
    const std::string sep = r.locale->decimalSeparator();
    QJsonArray lines;
    for (int i = 0; i < receipt.rowIndex; ++i) {
        const ReceiptRow &row = receipt.rows[static_cast<std::size_t>(i)];
        lines.append(
            QJsonObject{{QStringLiteral("codigo"), QString::fromUtf8(row.code.data(), qsizetype(row.code.size()))},
                        {QStringLiteral("importe"), QString::fromStdString(printed(row.amount).text(sep))}});
    }
    // The paper is attached to the entered request, not to the office copy, so the command must
    // work its way back to the office's inputs.
    request.insert(QStringLiteral("recibo"),
                   QJsonObject{{QStringLiteral("lineas"), lines},
                               {QStringLiteral("liquido"), QString::fromStdString(printed(receipt.netPay).text(sep))}});
    return request;
}

QByteArray line(const QJsonObject &o)
{
    // One compact JSON object per line, the shape --jsonl reads; the trailing newline ends the
    // line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

class DiagnoseTest : public QObject
{
    Q_OBJECT
private slots:
    void cambiosMakeAValidRequestThatReproducesThePaper_data();
    void cambiosMakeAValidRequestThatReproducesThePaper();
    void nothingCloseIsSaid();
    void commandLine_data();
    void commandLine();
    void onlyWithJson();
};

void DiagnoseTest::cambiosMakeAValidRequestThatReproducesThePaper_data()
{
    // Each row is the entered request, the keys the office's file changes, the "cambios" expected
    // of the best candidate, and the position codes it must name under "cargos".
    QTest::addColumn<QByteArray>("entered");
    QTest::addColumn<QByteArray>("office"); // keys that differ on the office's file
    QTest::addColumn<QByteArray>("cambios");
    QTest::addColumn<QStringList>("cargos");

    const QByteArray typical =
        R"({"locale":"es_AR","category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,"zona":1,"Iosper":true,"APORTEJUB":true})";
    const QByteArray typicalUs =
        R"({"locale":"en_US","category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,"zona":1,"Iosper":true,"APORTEJUB":true})";
    const QByteArray hours =
        R"({"locale":"es_AR","category":"horasmedio","numerohorasmed":"12","numhorascod06":"12","numhorasincen":"12","numhorascod113":"12","antiguedad":3})";
    QTest::newRow("bracket and zone") << typical << QByteArray(R"({"antiguedad":5,"zona":2})")
                                      << QByteArray(R"({"antiguedad":5,"zona":2})") << QStringList{};
    // The expected changes need not copy the office's values: the office has cantkm 400, yet the
    // best candidate proposes 301, and the final loop checks that this too reproduces the paper.
    QTest::newRow("a box off, transport at its cap")
        << typical << QByteArray(R"({"APORTEJUB":false,"transporte":true,"cantkm":"400"})")
        << QByteArray(R"({"transporte":true,"cantkm":"301","APORTEJUB":false})") << QStringList{};
    QTest::newRow("children and absences")
        << typical << QByteArray(R"({"hijos":true,"cantidadhijos":"3","dinasist":"3"})")
        << QByteArray(R"({"hijos":true,"cantidadhijos":"3","dinasist":"3"})") << QStringList{};
    // A position that shares its points is reported with both codes, 788 and 609, in that order.
    QTest::newRow("a position that shares its points")
        << typical << QByteArray(R"({"cargo":{"codcargo":"788"},"opincentivo":false})")
        << QByteArray(R"({"cargo":{"codcargo":"788"},"opincentivo":false})") << QStringList{"788", "609"};
    // The whole "cargo" value is replaced, because the overlay inserts top-level keys and never
    // merges nested objects, so the candidate must spell out every key of the object, clearing
    // codcargo and cargox and nulling codeRow and row.
    QTest::newRow("typed points")
        << typical
        << QByteArray(
               R"({"cargo":{"punbas":"1234","compbas":"56","proljor":"0","jorcom":"0","tardif":"0","cargox":"Otro"}})")
        << QByteArray(R"({"cargo":{"cargox":"","codcargo":"","codeRow":null,"compbas":"56",)"
                      R"("jorcom":"0","proljor":"0","punbas":"1234","row":null,"tardif":"0"}})")
        << QStringList{};
    QTest::newRow("half hours, en_US") << QByteArray(
                                              R"({"locale":"en_US","category":"horassup","numerohorassup":"10"})")
                                       << QByteArray(R"({"numerohorassup":"10.5"})")
                                       << QByteArray(R"({"numerohorassup":"10.5"})") << QStringList{};
    // As with transport, the office has 33 hours for numhorascod06 and the search proposes 30,
    // which gives the same paper.
    QTest::newRow("hour fields") << hours << QByteArray(R"({"numhorascod06":"33","numhorasincen":"0"})")
                                 << QByteArray(R"({"numhorascod06":"30","numhorasincen":"0"})") << QStringList{};
    QTest::newRow("hours, not the position")
        << typicalUs << QByteArray(R"({"category":"horassup","numerohorassup":"10","numhorascod113":"10"})")
        << QByteArray(R"({"category":"horassup","numerohorassup":"10","numhorascod113":"10"})") << QStringList{};
}

void DiagnoseTest::cambiosMakeAValidRequestThatReproducesThePaper()
{
    QFETCH(QByteArray, entered);
    QFETCH(QByteArray, office);
    QFETCH(QByteArray, cambios);
    QFETCH(QStringList, cargos);

    const QJsonObject enteredObject = QJsonDocument::fromJson(entered).object();
    // The office object is the entered one with the diff's top-level keys replaced or added; a
    // nested "cargo" in the diff replaces the entered one whole.
    QJsonObject officeObject = enteredObject;
    const QJsonObject diff = QJsonDocument::fromJson(office).object();
    for (auto it = diff.begin(); it != diff.end(); ++it)
        officeObject.insert(it.key(), it.value());
    const cli::Request e = parsed(enteredObject);
    const RealReceipt paper = paperOf(receiptOf(parsed(officeObject)));

    // The search starts from the entered request's input and cargo and must reach the office's
    // paper.
    const SearchResult result = searchInputs(PayCalculator(e.locale->decimalSeparator()), e.input, e.cargo, paper);
    QVERIFY(result.found);
    cli::OutBuffer out;
    // The candidates are wrapped in braces here so that the written text parses as one JSON
    // object.
    out.push('{');
    cli::writeCandidatesJson(out, result, e.locale->decimalSeparator());
    out.push('}');
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(out.data(), static_cast<qsizetype>(out.size())), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // With a candidate found, no "diagnostico" message is written; nothingCloseIsSaid covers the
    // other case.
    QVERIFY(!doc.object().contains(QStringLiteral("diagnostico")));
    const QJsonArray candidates = doc.object().value(QStringLiteral("candidatos")).toArray();
    QVERIFY(!candidates.isEmpty());
    // The candidate list is never empty when something was found, and it holds at most five
    // entries.
    QVERIFY(candidates.size() <= 5);

    const QJsonObject best = candidates.first().toObject();
    QCOMPARE(best.value(QStringLiteral("cambios")).toObject(), QJsonDocument::fromJson(cambios).object());
    QStringList named;
    for (const auto v : best.value(QStringLiteral("cargos")).toArray())
        named << v.toString();
    QCOMPARE(named, cargos);
    // The best candidate must match every line: "coinciden" equals "lineas", nothing is listed
    // under "difieren", and the total difference is the string "0".
    QCOMPARE(best.value(QStringLiteral("coinciden")).toInt(), best.value(QStringLiteral("lineas")).toInt());
    QCOMPARE(best.value(QStringLiteral("difieren")).toArray().size(), 0);
    QCOMPARE(best.value(QStringLiteral("diferencia")).toString(), QStringLiteral("0"));

    // Every candidate's changes, applied to the request, give the paper.
    for (const auto c : candidates) {
        QJsonObject applied = enteredObject;
        const QJsonObject changes = c.toObject().value(QStringLiteral("cambios")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            applied.insert(it.key(), it.value());
        // Each candidate is rerun from its own JSON text, so the test also proves that the
        // "cambios" the command prints parse back into an equivalent request.
        const Matching m = matchReceipt(receiptOf(parsed(applied)), paper);
        QVERIFY2(m.reproduces(), QJsonDocument(applied).toJson(QJsonDocument::Compact).constData());
    }
}

void DiagnoseTest::nothingCloseIsSaid()
{
    const cli::Request e =
        parsed(QJsonDocument::fromJson(R"({"category":"cargo","cargo":{"codcargo":"734"}})").object());
    // The paper is the request's own receipt plus a code-777 line of 10 that the calculator never
    // computes for this request, so no change of inputs can match every line.
    RealReceipt paper = paperOf(receiptOf(e));
    paper.lines.push_back({"777", Money::whole(10)});
    // The separator "," is passed directly; the request carries no locale key of its own.
    const SearchResult result = searchInputs(PayCalculator(","), e.input, e.cargo, paper);
    cli::OutBuffer out;
    out.push('{');
    cli::writeCandidatesJson(out, result, ",");
    out.push('}');
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(out.data(), static_cast<qsizetype>(out.size()))).object();
    QCOMPARE(o.value(QStringLiteral("diagnostico")).toString(),
             QStringLiteral("No encontré datos que den este recibo"));
    // Even when nothing reproduces the paper, the closest candidate is written. Here it has no
    // changes, lists only 777 as differing, and its "diferencia" of "10" is exactly the extra
    // line's amount.
    const QJsonObject closest = o.value(QStringLiteral("candidatos")).toArray().first().toObject();
    QCOMPARE(closest.value(QStringLiteral("cambios")).toObject(), QJsonObject{});
    QCOMPARE(closest.value(QStringLiteral("difieren")).toArray(), QJsonArray{QStringLiteral("777")});
    QCOMPARE(closest.value(QStringLiteral("diferencia")).toString(), QStringLiteral("10"));
    // The extra paper line counts in "lineas" but not in "coinciden", hence the one-line gap.
    QCOMPARE(closest.value(QStringLiteral("lineas")).toInt(), closest.value(QStringLiteral("coinciden")).toInt() + 1);
}

void DiagnoseTest::commandLine_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("es_AR") << QByteArray("es_AR");
    QTest::newRow("en_US") << QByteArray("en_US");
}

// Through pagarel-cli: a line with a paper gains "candidatos" after "cotejo";
// a line without one, a refused and a malformed line answer as without the option.
void DiagnoseTest::commandLine()
{
    QFETCH(QByteArray, locale);
    const QJsonObject withPaper = typicalWithPaper(locale.constData());
    QJsonObject withoutPaper = withPaper;
    withoutPaper.remove(QStringLiteral("recibo"));
    // Four lines: one with a paper, the same without "recibo", and two more that must come out as
    // they do without the option.
    const QByteArray input = line(withPaper) + line(withoutPaper) + "{\"category\":null}\n{\"zona\":9}\n";

    const Run plain = runCli({QStringLiteral("--jsonl")}, input);
    const Run diagnosed = runCli({QStringLiteral("--jsonl"), QStringLiteral("--diagnosticar")}, input);
    // The option must not change the status, the number of lines, or any line but the one that has
    // a paper.
    QCOMPARE(diagnosed.exitCode, plain.exitCode);
    const QList<QByteArray> before = plain.out.split('\n');
    const QList<QByteArray> after = diagnosed.out.split('\n');
    // Both outputs end with a newline, so each split also has one empty last element, and the
    // sizes still compare.
    QCOMPARE(after.size(), before.size());
    // The moment of the run may move on between the two runs; nothing else may.
    static const QRegularExpression moment(QStringLiteral("\"fecha\":\"[^\"]*\""));
    const auto withoutMoment = [](QByteArray a) { return QString::fromUtf8(a).remove(moment); };
    // Lines from the second on must be byte-identical once the run's moment is removed.
    for (int i = 1; i < before.size(); ++i)
        QCOMPARE(withoutMoment(after[i]), withoutMoment(before[i]));
    // The diagnosed first line is the plain one with its closing brace chopped off and
    // ,"candidatos":[ appended, so the candidates come last, after "cotejo", and nothing before
    // them moves.
    QVERIFY(
        withoutMoment(after[0]).startsWith(withoutMoment(before[0]).chopped(1) + QStringLiteral(",\"candidatos\":[")));

    const QJsonObject answer = QJsonDocument::fromJson(after[0]).object();
    const QJsonObject plainAnswer = QJsonDocument::fromJson(before[0]).object();
    QVERIFY(!plainAnswer.contains(QStringLiteral("candidatos")));
    QVERIFY(plainAnswer.contains(QStringLiteral("cotejo")));
    const QJsonArray candidates = answer.value(QStringLiteral("candidatos")).toArray();
    QVERIFY(!candidates.isEmpty());
    const QJsonObject best = candidates.first().toObject();
    // This is the office variant built in typicalWithPaper, and the best candidate names exactly
    // its two changed keys.
    QCOMPARE(best.value(QStringLiteral("cambios")).toObject(),
             QJsonDocument::fromJson(R"({"antiguedad":5,"VELDOR":true})").object());
    QCOMPARE(best.value(QStringLiteral("coinciden")).toInt(), best.value(QStringLiteral("lineas")).toInt());

    // The request with the changes applied answers with every line coinciding.
    QJsonObject applied = withPaper;
    const QJsonObject changes = best.value(QStringLiteral("cambios")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        applied.insert(it.key(), it.value());
    // The changed request runs once more in --json mode, where "cotejo" must report "coincide":
    // true, so the command agrees with the search.
    const Run again = runCli({QStringLiteral("--json")}, line(applied));
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(again.out)
                 .object()
                 .value(QStringLiteral("cotejo"))
                 .toObject()
                 .value(QStringLiteral("coincide")),
             QJsonValue(true));
}

void DiagnoseTest::onlyWithJson()
{
    // Without --json or --jsonl the option is a usage error: status 2, nothing on standard output,
    // and a message that names --diagnosticar.
    const Run r = runCli({QStringLiteral("--diagnosticar")}, line(typicalWithPaper("es_AR")));
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("--diagnosticar"), r.err.constData());
}

QTEST_GUILESS_MAIN(DiagnoseTest)
#include "diagnose_test.moc"
