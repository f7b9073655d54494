// The command-line front end, driven as a user or a script drives it.

#include "cli_run.h"
#include "request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>

namespace
{

using pagarel::test::Run;

// Run in es_AR unless told: this program is not run once per locale.
Run runCli(const QStringList &args, const QByteArray &input, const QString &locale = QStringLiteral("es_AR.UTF-8"),
           const QString &columns = {})
{
    // Forwards to the shared runner with es_AR as the default locale; an empty columns string is
    // what the "no terminal" row of explainedTextWraps passes, and there the wrap width is 100.
    return pagarel::test::runCli(args, input, locale, columns);
}

// Turns one output line into an object for the checks below. On a parse failure or a non-object it
// only warns and returns an empty object, so a bad line fails at the next value check instead of
// aborting the test function.
QJsonObject parseLine(const QByteArray &line)
{
    QJsonParseError e;
    const auto doc = QJsonDocument::fromJson(line, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        qWarning() << "not a JSON object:" << line;
    return doc.object();
}

// One receipt request for cargo 734, built from two adjacent raw literals joined by the compiler.
// typicalRunAsJson, readableReceipt, explainedTextReceipt and malformedLineInTheMiddleOfAStream
// all use it, so their expected rows, amounts and row counts depend on these exact fields.
const char *kTypical = R"({"locale":"es_AR","category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,"zona":1,)"
                       R"("Iosper":true,"APORTEJUB":true,"Docente":"Pérez, Ana"})";

} // namespace

// Each private slot runs the real executable through runCli and checks only its stdout, stderr and
// exit status. Every *_data slot feeds the slot declared right after it, row by row.
class CliTest : public QObject
{
    Q_OBJECT
private slots:
    void typicalRunAsJson();
    void answerSchema();
    void exitCodes_data();
    void exitCodes();
    void malformedLineInTheMiddleOfAStream();
    void streamAnswersEveryLineInOrder();
    void localeComesFromTheRequestOrTheSystem();
    void fullSelectionState();
    void readableReceipt();
    void catalogueListing();
    void usageErrors_data();
    void usageErrors();
    void explanationsOnRequest_data();
    void explanationsOnRequest();
    void explainedTextReceipt();
    void explainedTextWraps_data();
    void explainedTextWraps();
    void rowsNotPaidInJson();
    void malformedReasons_data();
    void malformedReasons();
    void repeatedKeysTheLastCounts();
    void helpInSpanish_data();
    void helpInSpanish();
};

void CliTest::typicalRunAsJson()
{
    const Run r = runCli({QStringLiteral("--json")}, kTypical);
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = parseLine(r.out);
    QStringList codes;
    for (const auto &row : o.value(QLatin1String("rows")).toArray())
        codes << row.toObject().value(QLatin1String("code")).toString();
    // The order matters as well as the set: rows come out in receipt order, with the deduction
    // codes 505 and 502 after all the earnings.
    QCOMPARE(codes, QStringList({"001", "002", "016", "010", "078", "006", "014", "084", "113", "188", "505", "502"}));
    const QJsonObject first = o.value(QLatin1String("rows")).toArray().first().toObject();
    // In es_AR the row amount has no space after "$", while the liquido total below does ("$
    // 1760,1785"). explanationsOnRequest relies on both forms when it strips the prefix.
    QCOMPARE(first.value(QLatin1String("amount")).toString(), QStringLiteral("$1012,5"));
    QCOMPARE(first.value(QLatin1String("concept")).toString(), QStringLiteral("Asign. de la categoría"));
    QCOMPARE(o.value(QLatin1String("liquido")).toString(), QStringLiteral("$ 1760,1785"));
    QCOMPARE(o.value(QLatin1String("docente")).toString(), QStringLiteral("Pérez, Ana"));
    QCOMPARE(o.value(QLatin1String("header")).toObject().value(QLatin1String("carsel")).toString(),
             QStringLiteral("Asistente Social"));
    // Only checked for presence: its value depends on the run and is never compared.
    QVERIFY(!o.value(QLatin1String("fecha")).toString().isEmpty());
}

void CliTest::answerSchema()
{
    const Run r =
        runCli({QStringLiteral("--json")},
               R"({"locale":"es_AR","category":"horasmedio","numerohorasmed":"12","conyuge":true,"dinasist":"2"})");
    QCOMPARE(r.exitCode, 0);
    // A --json answer is exactly one line ending in a newline, with no blank line before or after
    // it.
    QVERIFY(r.out.endsWith('\n'));
    QCOMPARE(r.out.count('\n'), 1);
    const QJsonObject o = parseLine(r.out);
    // QJsonObject::keys() comes back sorted, so these lists are alphabetical and pin down the set
    // of keys, not the order the program writes them in.
    QCOMPARE(QStringList(o.keys()),
             QStringList({"docente", "fecha", "header", "liquido", "rows", "tdescuentos", "thaberes"}));
    const QJsonObject h = o.value(QLatin1String("header")).toObject();
    QCOMPARE(QStringList(h.keys()), QStringList({"Label11", "carsel", "numcargo", "panel", "punbasicos"}));
    QCOMPARE(h.value(QLatin1String("punbasicos")).toString(), QStringLiteral("776,4"));
    // The default of true makes a missing "panel" key fail here, as well as a true value.
    QCOMPARE(h.value(QLatin1String("panel")).toBool(true), false);
    for (const auto &v : o.value(QLatin1String("rows")).toArray()) {
        const QJsonObject row = v.toObject();
        QCOMPARE(QStringList(row.keys()), QStringList({"amount", "code", "column", "concept", "detail"}));
        const QString column = row.value(QLatin1String("column")).toString();
        QVERIFY(column == QLatin1String("haberes") || column == QLatin1String("descuentos"));
        // These two checks only apply if such rows appear; a receipt without code 1010 or 440
        // passes them without testing anything.
        if (row.value(QLatin1String("code")).toString() == QLatin1String("1010"))
            QCOMPARE(row.value(QLatin1String("detail")).toString(), QString());
        if (row.value(QLatin1String("code")).toString() == QLatin1String("440"))
            QCOMPARE(column, QStringLiteral("descuentos"));
    }
}

void CliTest::exitCodes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("exitCode");
    // Exit 0 means a receipt, 1 a refused but well-formed request (the error may name a field),
    // and 2 a malformed request, whose error never names a field.
    QTest::addColumn<QString>("field"); // "null" for a null field, empty for a receipt

    QTest::newRow("receipt from defaults plus a category")
        << QByteArray(R"({"category":"horassup"})") << 0 << QString();
    QTest::newRow("no category") << QByteArray("{}") << 1 << QStringLiteral("null");
    QTest::newRow("refused field") << QByteArray(R"({"category":"horasmedio","numerohorasmed":"x"})") << 1
                                   << QStringLiteral("numerohorasmed");
    // A refusal can name a field the request never sent: here "punbas" is blamed because no cargo
    // was chosen.
    QTest::newRow("cargo never chosen") << QByteArray(R"({"category":"cargo"})") << 1 << QStringLiteral("punbas");
    QTest::newRow("unknown code") << QByteArray(R"({"category":"cargo","cargo":{"codcargo":"601"}})") << 1
                                  << QStringLiteral("punbas");
    QTest::newRow("not JSON") << QByteArray("{") << 2 << QStringLiteral("null");
    QTest::newRow("not an object") << QByteArray("[1]") << 2 << QStringLiteral("null");
    QTest::newRow("unknown key") << QByteArray(R"({"sueldo":"1"})") << 2 << QStringLiteral("null");
    QTest::newRow("wrong type for a text") << QByteArray(R"({"cantkm":40})") << 2 << QStringLiteral("null");
    QTest::newRow("wrong type for a flag") << QByteArray(R"({"hijos":"si"})") << 2 << QStringLiteral("null");
    QTest::newRow("bracket out of range") << QByteArray(R"({"antiguedad":13})") << 2 << QStringLiteral("null");
    QTest::newRow("bracket not whole") << QByteArray(R"({"antiguedad":2.5})") << 2 << QStringLiteral("null");
    QTest::newRow("zone out of range") << QByteArray(R"({"zona":5})") << 2 << QStringLiteral("null");
    QTest::newRow("unknown category") << QByteArray(R"({"category":"Cargo"})") << 2 << QStringLiteral("null");
    QTest::newRow("unknown locale") << QByteArray(R"({"locale":"xx_YY"})") << 2 << QStringLiteral("null");
    // The catalogue has 311 entries (see catalogueListing), so the valid rows are 0 to 310 and 311
    // is one past the end.
    QTest::newRow("row out of the catalogue") << QByteArray(R"({"cargo":{"row":311}})") << 2 << QStringLiteral("null");
    QTest::newRow("unknown key in cargo") << QByteArray(R"({"cargo":{"codigo":"734"}})") << 2 << QStringLiteral("null");
}

void CliTest::exitCodes()
{
    QFETCH(QByteArray, request);
    QFETCH(int, exitCode);
    QFETCH(QString, field);
    const Run r = runCli({QStringLiteral("--json")}, request);
    QCOMPARE(r.exitCode, exitCode);
    const QJsonObject o = parseLine(r.out);
    // An empty field marks a receipt row. Only the presence of "rows" is checked, not that "error"
    // is absent.
    if (field.isEmpty()) {
        QVERIFY(o.contains(QLatin1String("rows")));
        return;
    }
    const QJsonObject e = o.value(QLatin1String("error")).toObject();
    QVERIFY(!e.value(QLatin1String("message")).toString().isEmpty());
    if (field == QLatin1String("null"))
        QVERIFY(e.value(QLatin1String("field")).isNull());
    else
        QCOMPARE(e.value(QLatin1String("field")).toString(), field);
    // Pins the exact Spanish message for the one case with no category at all; the other rows only
    // require a non-empty message.
    if (request == "{}")
        QCOMPARE(e.value(QLatin1String("message")).toString(), QStringLiteral("No seleccionaste cargo ni horas"));
}

void CliTest::malformedLineInTheMiddleOfAStream()
{
    // Four lines: a receipt, broken JSON, a refused hours value, and the receipt again. The stream
    // must keep going past both failures.
    const QByteArray input = QByteArray(kTypical) + "\n{\"category\": nope}\n" +
                             R"({"category":"horasmedio","numerohorasmed":"abc"})" + "\n" + kTypical + "\n";
    const Run r = runCli({QStringLiteral("--jsonl")}, input);
    // One malformed line is enough to give the whole stream status 2, even though later lines are
    // still answered.
    QCOMPARE(r.exitCode, 2);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 5); // four answers and the empty tail after the last newline
    QVERIFY(parseLine(lines[0]).contains(QLatin1String("rows")));
    QVERIFY(parseLine(lines[1]).value(QLatin1String("error")).toObject().value(QLatin1String("field")).isNull());
    QCOMPARE(parseLine(lines[2]).value(QLatin1String("error")).toObject().value(QLatin1String("field")).toString(),
             QStringLiteral("numerohorasmed"));
    QVERIFY(parseLine(lines[3]).contains(QLatin1String("rows")));
}

void CliTest::streamAnswersEveryLineInOrder()
{
    // Refusals alone do not make the stream fail; CRLF and a last line without newline are read.
    QByteArray input;
    // i % 40 cycles the hour count from 0 to 39. Every seventh line (i = 0, 7, 14, ...) gets an
    // "x" appended, so for example i = 7 sends "7x" and is refused. Each line ends in CRLF to
    // check that the carriage return is not treated as part of the JSON.
    for (int i = 0; i < 500; ++i)
        input += QByteArrayLiteral(R"({"category":"horasmedio","numerohorasmed":")") + QByteArray::number(i % 40) +
                 (i % 7 == 0 ? "x" : "") + "\"}\r\n";
    // The last request has no newline and no category. It is a refusal, not a malformed line, so
    // the expected status stays 0.
    input += "{}";
    const Run r = runCli({QStringLiteral("--jsonl"), QStringLiteral("-")}, input);
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // 500 lines plus the final "{}" give 501 answers; splitting on '\n' adds the empty piece after
    // the last newline, for 502.
    QCOMPARE(lines.size(), 502);
    for (int i = 0; i < 500; ++i) {
        const QJsonObject o = parseLine(lines[i]);
        if (i % 7 == 0) {
            QVERIFY2(o.contains(QLatin1String("error")), lines[i].constData());
        } else {
            const QJsonObject row = o.value(QLatin1String("rows")).toArray().first().toObject();
            // The first row's detail repeats the requested hours, so for i = 13 it must be "13".
            // This shows each answer belongs to its own input line, in order.
            QCOMPARE(row.value(QLatin1String("detail")).toString(), QString::number(i % 40));
        }
    }
}

void CliTest::localeComesFromTheRequestOrTheSystem()
{
    const QByteArray noLocale = R"({"category":"horasmedio","numerohorasmed":"12"})";
    auto punbasicos = [](const Run &r) {
        return parseLine(r.out).value(QLatin1String("header")).toObject().value(QLatin1String("punbasicos")).toString();
    };
    // Without "locale" in the request, the process locale decides the decimal separator: a comma
    // under es_AR, a point under en_US.
    QCOMPARE(punbasicos(runCli({QStringLiteral("--json")}, noLocale, QStringLiteral("es_AR.UTF-8"))),
             QStringLiteral("776,4"));
    QCOMPARE(punbasicos(runCli({QStringLiteral("--json")}, noLocale, QStringLiteral("en_US.UTF-8"))),
             QStringLiteral("776.4"));
    const Run en = runCli({QStringLiteral("--json")},
                          R"({"locale":"en_US","category":"horasmedio","numerohorasmed":"12.5","Ley4035":true})");
    QCOMPARE(en.exitCode, 0);
    const QJsonArray rows = parseLine(en.out).value(QLatin1String("rows")).toArray();
    // A "locale" inside the request overrides the process, which still runs in es_AR here, and
    // 12.5 hours gives an amount written with a point.
    QCOMPARE(rows.first().toObject().value(QLatin1String("amount")).toString(), QStringLiteral("$545.9062"));
    // The last row's detail is compared literally with a decimal comma, even though this request
    // asks for en_US.
    QCOMPARE(rows.last().toObject().value(QLatin1String("detail")).toString(), QStringLiteral("0,6 %"));
    const Run comma =
        runCli({QStringLiteral("--json")}, R"({"locale":"en_US","category":"horasmedio","numerohorasmed":"12,5"})");
    // Under en_US, "12,5" is refused as the hours value (status 1) rather than read as twelve and
    // a half.
    QCOMPARE(comma.exitCode, 1);
}

void CliTest::fullSelectionState()
{
    // "Salir sin datos" after choosing 813: the code row is gone, the point rows stay, points read "0".
    const Run r = runCli({QStringLiteral("--json")},
                         R"({"locale":"es_AR","category":"cargo","cargo":{"row":null,"codeRow":null,"codcargo":"813",)"
                         R"("cargox":"","punbas":"0","compbas":"0","proljor":"0","jorcom":"0","tardif":"0"}})");
    // Points of "0" with no code row lead to an empty numcargo and an empty punbasicos in the
    // header, not "0".
    QCOMPARE(r.exitCode, 0);
    const QJsonObject h = parseLine(r.out).value(QLatin1String("header")).toObject();
    QCOMPARE(h.value(QLatin1String("numcargo")).toString(), QString());
    QCOMPARE(h.value(QLatin1String("punbasicos")).toString(), QString());
    const Run withRows =
        runCli({QStringLiteral("--json")},
               R"({"category":"cargo","cargo":{"row":6,"codeRow":null,"punbas":"1500","compbas":"101",)"
               R"("proljor":"0","jorcom":"0","tardif":"150","cargox":"Asistente Social"}})");
    QCOMPARE(withRows.exitCode, 0);
    const QJsonObject h2 = parseLine(withRows.out).value(QLatin1String("header")).toObject();
    QCOMPARE(h2.value(QLatin1String("numcargo")).toString(), QString());
    // With a catalogue row and no code row, numcargo stays empty while punbasicos shows the points
    // that were sent.
    QCOMPARE(h2.value(QLatin1String("punbasicos")).toString(), QStringLiteral("1500"));
}

void CliTest::readableReceipt()
{
    QTemporaryFile f;
    QVERIFY(f.open());
    f.write(kTypical);
    f.flush();
    // With a file argument and no --json the answer is a text receipt; the empty stdin shows the
    // request is read from the file.
    const Run r = runCli({f.fileName()}, {});
    QCOMPARE(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    QVERIFY(text.contains(QStringLiteral("Asistente Social")));
    // Earnings amounts end in one column, deductions in another one further right.
    const QRegularExpression rowLine(QStringLiteral("^(\\d{3,4}) "));
    QList<qsizetype> earningEnds, deductionEnds;
    int rowLines = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const auto m = rowLine.match(line);
        if (!m.hasMatch())
            continue;
        ++rowLines;
        qsizetype end = line.size();
        // Trailing blanks are skipped so that "end" is the column where the amount's last
        // character sits.
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        const bool deduction = m.captured(1).startsWith(QLatin1Char('5'));
        (deduction ? deductionEnds : earningEnds) << end;
    }
    // Matches the twelve codes listed in typicalRunAsJson for the same request.
    QCOMPARE(rowLines, 12);
    // One distinct end column per side means all amounts on that side are right-aligned to the
    // same column.
    QCOMPARE(QSet<qsizetype>(earningEnds.begin(), earningEnds.end()).size(), 1);
    QCOMPARE(QSet<qsizetype>(deductionEnds.begin(), deductionEnds.end()).size(), 1);
    QVERIFY(deductionEnds.first() > earningEnds.first());
    const Run refused = runCli({}, R"({"category":"horasmedio","numerohorasmed":"doce"})");
    QCOMPARE(refused.exitCode, 1);
    // A refusal in text mode writes nothing to stdout. The message, which names the refused field
    // by its label, goes to stderr.
    QVERIFY(refused.out.isEmpty());
    QVERIFY(QString::fromUtf8(refused.err).contains(QStringLiteral("Número de horas N. Medio")));
}

void CliTest::catalogueListing()
{
    const Run r = runCli({QStringLiteral("--cargos")}, {});
    QCOMPARE(r.exitCode, 0);
    QList<QByteArray> lines = r.out.split('\n');
    // The listing ends with a newline, so the last piece of the split is empty. Taking it off
    // leaves exactly one line per catalogue entry.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 311);
    // Each line has seven tab-separated fields: code, name, then five numbers. The first and last
    // lines fix the listing's order.
    QCOMPARE(lines.first(), QByteArray("999\tAnalista Princ Tec Doc\t3146\t0\t0\t0\t0"));
    QCOMPARE(lines.last(), QByteArray("733\tVisitador\t1150\t147\t0\t0\t0"));
    // The name is printed as stored, trailing space included, before the next tab.
    QVERIFY(r.out.contains(QByteArray("795\tVicedirector Dpto. Aplicación De 2da Categoría \t1450")));
}

void CliTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("both json modes") << QStringList({"--json", "--jsonl"}) << 2;
    QTest::newRow("two files") << QStringList({"a", "b"}) << 2;
    QTest::newRow("unknown option") << QStringList({"--xml"}) << 2;
    // Not a usage error: the input that cannot be read has its own status.
    QTest::newRow("missing file") << QStringList({"/nonexistent/request.json"}) << 4;
    QTest::newRow("cargos with a file") << QStringList({"--cargos", "x"}) << 2;
    QTest::newRow("cargos explained") << QStringList({"--cargos", "--explicar"}) << 2;
}

void CliTest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    // The "{}" on stdin is never reached: every row fails on its arguments or its file first, and
    // each must also explain itself on stderr.
    const Run r = runCli(args, "{}");
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!r.err.isEmpty());
}

void CliTest::explanationsOnRequest_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("decimal comma") << QStringLiteral("es_AR");
    QTest::newRow("decimal point") << QStringLiteral("en_US");
}

// --explicar adds a formula to every row and the totals' formulas, and nothing
// else changes; without it the answer has no trace of them.
void CliTest::explanationsOnRequest()
{
    QFETCH(QString, locale);
    QByteArray stream;
    // Two cargo receipts, one hours receipt with many options, and a refused hours request. This
    // covers receipt and error lines in the same stream.
    const char *requests[] = {
        R"({"category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,"zona":1,"Iosper":true,"APORTEJUB":true})",
        R"({"category":"horasmedio","numerohorasmed":"12","numhorascod06":"35","numhorasincen":"31","hijos":true,)"
        R"("cantidadhijos":"2","conyuge":true,"dinasist":"2","VELDOR":true,"transporte":true,"cantkm":"40"})",
        R"({"category":"cargo","cargo":{"codcargo":"651"},"Ley4035":true,"cajacomp":true,"Seguro3011":true,"Osplad":true})",
        R"({"category":"horassup","numerohorassup":"doce"})",
    };
    for (const char *r : requests)
        stream += QByteArray(r).insert(1, QStringLiteral("\"locale\":\"%1\",").arg(locale).toUtf8()) + '\n';
    const Run plain = runCli({QStringLiteral("--jsonl")}, stream);
    const Run explained = runCli({QStringLiteral("--jsonl"), QStringLiteral("--explicar")}, stream);
    // --explicar must not change the overall status, and below it must not change the number of
    // answer lines either.
    QCOMPARE(explained.exitCode, plain.exitCode);
    const QList<QByteArray> plainLines = plain.out.split('\n');
    const QList<QByteArray> explainedLines = explained.out.split('\n');
    QCOMPARE(explainedLines.size(), plainLines.size());
    int rows = 0;
    // The bound i + 1 < size skips the empty piece after the last newline.
    for (qsizetype i = 0; i + 1 < plainLines.size(); ++i) {
        QVERIFY(!plainLines[i].contains("formula"));
        QJsonObject o = parseLine(explainedLines[i]);
        QJsonObject p = parseLine(plainLines[i]);
        if (o.contains(QLatin1String("error"))) {
            // Error answers get nothing added: the explained and plain objects must be identical.
            QCOMPARE(o, p);
            continue;
        }
        QJsonArray rowsOut;
        for (const auto &v : o.value(QLatin1String("rows")).toArray()) {
            QJsonObject row = v.toObject();
            const QString formula = row.take(QLatin1String("formula")).toString();
            QString amount = row.value(QLatin1String("amount")).toString();
            // Strips "$ " or a bare "$": "$1012,5" becomes "1012,5" and "$ 1760,1785" becomes
            // "1760,1785". Each formula must end with " = " followed by that number.
            amount.remove(0, amount.startsWith(QLatin1String("$ ")) ? 2 : 1);
            QVERIFY2(formula.endsWith(QLatin1String(" = ") + amount), qPrintable(formula));
            rowsOut.append(row);
            ++rows;
        }
        o.insert(QLatin1String("rows"), rowsOut);
        // Every row the run did not write, with why; none of them is a row of the answer.
        const QJsonArray notPaid = o.take(QLatin1String("noPagados")).toArray();
        for (const auto &v : notPaid) {
            const QJsonObject n = v.toObject();
            QCOMPARE(QStringList(n.keys()), QStringList({"codigo", "concepto", "motivo"}));
            const QString why = n.value(QLatin1String("motivo")).toString();
            QVERIFY2(why.startsWith(QLatin1String("no se paga")) || why.startsWith(QLatin1String("no se descuenta")),
                     qPrintable(why));
            for (const auto &row : o.value(QLatin1String("rows")).toArray())
                QVERIFY(row.toObject().value(QLatin1String("concept")) != n.value(QLatin1String("concepto")));
        }
        // Every receipt in this stream must list at least one row it did not write.
        QVERIFY(!notPaid.isEmpty());
        const QJsonObject formulas = o.take(QLatin1String("formulas")).toObject();
        QCOMPARE(QStringList(formulas.keys()), QStringList({"liquido", "tdescuentos", "thaberes"}));
        for (const QString &total : formulas.keys())
            QVERIFY(formulas.value(total).toString().endsWith(QLatin1String(" = ") + p.value(total).toString().mid(2)));
        // After removing the added keys, "fecha" is dropped from both objects, so it is the only
        // value the two runs may disagree on.
        o.remove(QLatin1String("fecha"));
        p.remove(QLatin1String("fecha"));
        QCOMPARE(o, p);
    }
    // Counts formula rows across all three receipts together, not per receipt.
    QVERIFY(rows > 30);
}

void CliTest::explainedTextReceipt()
{
    const Run r = runCli({QStringLiteral("--explicar")}, kTypical);
    QCOMPARE(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype first = 0;
    // Finds the first row line, code 001. The line right after it must be that row's explanation.
    while (first < lines.size() && !lines.at(first).startsWith(QLatin1String("001 ")))
        ++first;
    QVERIFY(first + 1 < lines.size());
    // Worked out: 1500 points × 0,675 = 1012,5, the same amount typicalRunAsJson checks for row
    // 001.
    QCOMPARE(lines.at(first + 1).trimmed(),
             QStringLiteral("1500 puntos básicos del cargo 734 × valor del punto 0,675 = 1012,5"));
    // The total's explanation subtracts deductions from earnings: 2123,8006 − 363,6221 =
    // 1760,1785, which is the liquido of the same request.
    QVERIFY(text.contains(QStringLiteral("2123,8006 - 363,6221 = 1760,1785")));
    QVERIFY(!text.contains(QStringLiteral("−"))); // one minus sign: the receipt's own
    QVERIFY(text.contains(QStringLiteral("\nNo se pagan:\n")));
    // The not-paid section lists each row as two spaces, the code, the concept, a colon and the
    // reason, each on its own line.
    QVERIFY(text.contains(QStringLiteral("\n  1010 Sal fam Cony: no se paga: la casilla Conyuge está desmarcada\n")));
}

void CliTest::explainedTextWraps_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("width");
    QTest::newRow("no terminal") << QString() << 100;
    QTest::newRow("COLUMNS") << QStringLiteral("72") << 72;
    // A COLUMNS value below some minimum is not obeyed: 10 gives a width of 40.
    QTest::newRow("COLUMNS too narrow") << QStringLiteral("10") << 40;
    // A COLUMNS value that is not a number is ignored, and the width falls back to 100.
    QTest::newRow("COLUMNS not a number") << QStringLiteral("ancho") << 100;
}

// The text receipt's explanations wrap at 100 columns, or at COLUMNS, with
// their further lines four spaces further in; the receipt's own lines do not move.
void CliTest::explainedTextWraps()
{
    QFETCH(QString, columns);
    QFETCH(int, width);
    const QByteArray request =
        R"({"locale":"es_AR","category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,"zona":1,"Iosper":true,)"
        R"("APORTEJUB":true,"VELDOR":true,"dinasist":"1"})";
    const Run r = runCli({QStringLiteral("--explicar")}, request, QStringLiteral("es_AR.UTF-8"), columns);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    const Run plain = runCli({}, request, QStringLiteral("es_AR.UTF-8"), columns);
    const QStringList plainLines = QString::fromUtf8(plain.out).split(QLatin1Char('\n'));
    const qsizetype indent = lines.at(6).indexOf(QRegularExpression(QStringLiteral("\\S")));
    QVERIFY(indent > 0);
    int continued = 0;
    for (const QString &line : lines) {
        // Lines that also appear in the plain receipt belong to the receipt, not to an
        // explanation, so they are exempt from the width limit.
        if (plainLines.contains(line))
            continue; // the receipt itself
        const bool oneWord = !line.trimmed().contains(QLatin1Char(' '));
        // A line with no inner space cannot be broken, so it may run past the width.
        QVERIFY2(line.size() <= width || oneWord, qPrintable(line));
        if (line.startsWith(QString(indent + 4, QLatin1Char(' '))))
            ++continued;
    }
    // Requires more than three continuation lines, so that wrapping really happened for this
    // request.
    QVERIFY(continued > 3);
    // The longest explanation does fill its lines: one at least reaches past three quarters of the width.
    QVERIFY(std::any_of(lines.begin(), lines.end(),
                        [&](const QString &l) { return !plainLines.contains(l) && l.size() > width * 3 / 4; }));
}

// "noPagados" lists the rows not written, in the receipt's order, each with why.
void CliTest::rowsNotPaidInJson()
{
    const QByteArray request =
        R"({"locale":"es_AR","category":"horasmedio","numerohorasmed":"12","antiguedad":3,"opincentivo":false,)"
        R"("dinasist":"1,5","transporte":false,"Iosper":true})";
    const QJsonObject o = parseLine(runCli({QStringLiteral("--json"), QStringLiteral("--explicar")}, request).out);
    const QJsonArray notPaid = o.value(QLatin1String("noPagados")).toArray();
    QStringList codes;
    // Code 052 appears twice in the list. The map keeps only the reason of its last occurrence,
    // which is why only codes that appear once are checked below.
    QMap<QString, QString> why;
    for (const auto &v : notPaid) {
        codes << v.toObject().value(QLatin1String("codigo")).toString();
        why.insert(codes.last(), v.toObject().value(QLatin1String("motivo")).toString());
    }
    // The not-paid codes follow the receipt's order, and a code is listed again when more than one
    // of its rows was skipped.
    QCOMPARE(codes, QStringList({"002", "052", "052", "016", "078", "084", "172", "029", "1001", "1002", "1003", "1010",
                                 "440", "508", "502", "504", "332", "512", "510"}));
    QCOMPARE(
        why.value(QStringLiteral("440")),
        QStringLiteral("no se paga: 1,5 días de inasistencia; se descuenta con 1, 2 o 3 días justos o desde más de 3"));
    QCOMPARE(why.value(QStringLiteral("078")), QStringLiteral("no se paga: no se eligió zona"));
    QCOMPARE(why.value(QStringLiteral("084")), QStringLiteral("no se paga: Número de horas con incentivo es 0"));
    QCOMPARE(why.value(QStringLiteral("172")), QStringLiteral("no se paga en un recibo por horas: solo a un cargo"));
    QCOMPARE(why.value(QStringLiteral("502")),
             QStringLiteral("no se descuenta: la casilla Aporte jubilatorio está desmarcada"));
    // Without --explicar there is no such key.
    QVERIFY(!parseLine(runCli({QStringLiteral("--json")}, request).out).contains(QLatin1String("noPagados")));
}

void CliTest::malformedReasons_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("message");
    // Of several faults, the one under the first key in key order is told.
    QTest::newRow("first key in order") << QByteArray(R"({"zona":9,"antiguedad":99})")
                                        << QStringLiteral("\"antiguedad\" debe ser un número entero entre 0 y 12");
    // Sorting is by code point, so "APORTEJUB" is checked before "Zeta", and the fault found first
    // is its non-boolean value.
    QTest::newRow("capitals sort first") << QByteArray(R"({"Zeta":1,"APORTEJUB":3})")
                                         << QStringLiteral("\"APORTEJUB\" debe ser true o false");
    // An unknown key takes part in the same order: "x" sorts before "zona" and is reported, while
    // "zz" below sorts after and leaves "zona" to be reported.
    QTest::newRow("unknown key first") << QByteArray(R"({"x":1,"zona":9})")
                                       << QStringLiteral("clave desconocida: \"x\"");
    QTest::newRow("unknown key after") << QByteArray(R"({"zz":1,"zona":9})")
                                       << QStringLiteral("\"zona\" debe ser un número entero entre -1 y 4");
    // Keys inside "cargo" are checked in the same sorted order: "row" comes before "z", so the
    // range fault wins. The range 0 to 310 follows from the 311 catalogue entries.
    QTest::newRow("inside cargo") << QByteArray(R"({"cargo":{"z":1,"row":999}})")
                                  << QStringLiteral("\"row\" debe ser un número entero entre 0 y 310");
    QTest::newRow("unknown inside cargo")
        << QByteArray(R"({"cargo":{"row":1,"z":1}})") << QStringLiteral("clave desconocida en \"cargo\": \"z\"");
    QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("la solicitud debe ser un objeto JSON");
    QTest::newRow("wrong type") << QByteArray(R"({"Docente":5})") << QStringLiteral("\"Docente\" debe ser un texto");
    // Whatever is not JSON is told so in Spanish, whatever the parser found.
    QTest::newRow("trailing text") << QByteArray(R"({"zona":1} x)") << QStringLiteral("JSON no válido: ");
    QTest::newRow("empty line") << QByteArray("") << QStringLiteral("JSON no válido: la línea está vacía");
    QTest::newRow("control character in a text")
        << QByteArray("{\"Docente\":\"a\tb\"}")
        << QStringLiteral("JSON no válido: un texto tiene caracteres de control");
    QTest::newRow("bad escape") << QByteArray(R"({"Docente":"\x"})")
                                << QStringLiteral("JSON no válido: un texto tiene una secuencia de escape no válida");
    QTest::newRow("lone surrogate") << QByteArray(R"({"Docente":"\ud800"})") << QStringLiteral("JSON no válido: ");
    QTest::newRow("not UTF-8") << QByteArray("{\"Docente\":\"\xff\"}")
                               << QStringLiteral("JSON no válido: el texto no es UTF-8 válido");
    QTest::newRow("number too large") << QByteArray(R"({"zona":1e400})") << QStringLiteral("JSON no válido: ");
}

void CliTest::malformedReasons()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, message);
    // In the middle of a stream: that line is malformed, the others answered.
    const QByteArray stream = R"({"category":null})"
                              "\n" +
                              request + "\n" +
                              R"({"category":null})"
                              "\n";
    const Run r = runCli({QStringLiteral("--jsonl")}, stream);
    QCOMPARE(r.exitCode, 2);
    const QList<QByteArray> lines = r.out.split('\n');
    // Three answers and the empty piece after the last newline.
    QCOMPARE(lines.size(), 4);
    const QJsonObject error = parseLine(lines[1]).value(QLatin1String("error")).toObject();
    const QString told = error.value(QLatin1String("message")).toString();
    QVERIFY2(told.startsWith(QStringLiteral("Solicitud mal formada: ") + message), qPrintable(told));
    // No wording from the underlying JSON parser may leak through, whatever the fault.
    for (const char *english : {"garbage", "illegal", "invalid", "unterminated", "missing"})
        QVERIFY2(!told.contains(QLatin1String(english)), qPrintable(told));
    for (int i : {0, 2})
        QVERIFY(parseLine(lines[i]).contains(QLatin1String("error")));
}

void CliTest::repeatedKeysTheLastCounts()
{
    const Run outOfRangeLast = runCli({QStringLiteral("--json")}, R"({"zona":1,"zona":9})");
    // When a key repeats, only its last value is validated: zona 9 comes last, so the request is
    // malformed (status 2).
    QCOMPARE(outOfRangeLast.exitCode, 2);
    const Run inRangeLast = runCli({QStringLiteral("--json")}, R"({"zona":9,"zona":1})");
    // Here the valid zona 1 comes last, so the earlier 9 is ignored and the request only lacks a
    // category (status 1).
    QCOMPARE(inRangeLast.exitCode, 1); // no category: a sound request
    const Run code =
        runCli({QStringLiteral("--json")}, R"({"category":"cargo","cargo":{"codcargo":"1","codcargo":"734"}})");
    QCOMPARE(code.exitCode, 0);
    // Inside "cargo" too the last value wins, so "734" is the code used.
    QCOMPARE(parseLine(code.out).value(QLatin1String("header")).toObject().value(QLatin1String("numcargo")).toString(),
             QStringLiteral("734"));
}

void CliTest::helpInSpanish_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("English system") << QStringLiteral("en_US.UTF-8");
    // Runs under an English locale and under C to show the help text does not follow the system
    // language.
    QTest::newRow("C") << QStringLiteral("C");
}

// The program speaks Spanish only: Qt's parts of the help and its errors too.
void CliTest::helpInSpanish()
{
    QFETCH(QString, locale);
    const Run help = runCli({QStringLiteral("--help")}, {}, locale);
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    for (const char *spanish :
         {"Uso:", "Opciones:", "Argumentos:", "Muestra esta ayuda", "Muestra la información de versión"})
        QVERIFY2(text.contains(QString::fromUtf8(spanish)), spanish);
    // Any English left from the option parser's built-in texts fails here.
    for (const char *english : {"Usage", "Options:", "Displays", "Arguments"})
        QVERIFY2(!text.contains(QLatin1String(english)), english);
    const Run unknown = runCli({QStringLiteral("--xml")}, {}, locale);
    QCOMPARE(unknown.exitCode, 2);
    // An unknown option gives usage status 2, and its stderr message must be in Spanish too.
    QVERIFY2(QString::fromUtf8(unknown.err).contains(QStringLiteral("desconocida")), unknown.err.constData());
}

QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
