// The comparison form: Pagarel's rows beside the amounts typed from the paper.

#include "accessibility.h"
#include "advertencia.h"
#include "compare.h"
#include "cotejo.h"
#include "form_controls.h"
#include "formset.h"
#include "formutil.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "paycalculator.h"
#include "qtspanish.h"
#include "request.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using pagarel::forms::Cotejo;
using pagarel::forms::FormSet;
using pagarel::test::ctl;

namespace
{

// How a line of the paper is typed in a case.
enum class Typing {
    Rounded,       // the amount rounded to the centavo, in the locale's form with groups
    RoundedDollar, // the same after "$ "
    OneMore,       // one peso more than Pagarel's
    Absent,        // marked as not on the paper
    Empty,         // left empty
    Unreadable,    // not an amount
    HalfCentLow,   // Pagarel's amount truncated to the centavo
};

} // namespace

Q_DECLARE_METATYPE(Typing)

class TestCotejo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FormSet> forms_;
    QChar sep_;

    QWidget &entry() { return forms_->ingresoForm(); }
    QWidget &selection() { return forms_->advertenciaForm(); }
    Cotejo &cotejo() { return forms_->cotejoForm(); }

    template <typename T = QWidget> T *on(const QString &name) { return ctl<T>(cotejo(), name); }
    QString text(const QString &name) { return on<QLabel>(name)->text(); }

    void click(QWidget &form, const QString &name) { QTest::mouseClick(ctl(form, name), Qt::LeftButton); }

    // Position 734 with seniority, zone and two deductions, calculated.
    void calculate(const QString &hours = {})
    {
        if (hours.isEmpty()) {
            click(entry(), QStringLiteral("cargo"));
            auto *code = ctl<QLineEdit>(selection(), QStringLiteral("codcargo"));
            code->selectAll();
            QTest::keyClicks(code, QStringLiteral("734"));
            click(selection(), QStringLiteral("Command1"));
            click(entry(), QStringLiteral("Option3"));
            click(entry(), QStringLiteral("Iosper"));
            click(entry(), QStringLiteral("APORTEJUB"));
        }
        click(entry(), QStringLiteral("Command1"));
        QVERIFY(forms_->haberesForm().isVisible());
    }

    void openFromMenu()
    {
        auto *action = ctl<QAction>(forms_->haberesForm(), QStringLiteral("accionCotejar"));
        action->trigger();
        QVERIFY(cotejo().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&cotejo()));
    }

    // The receipt as core computes it from the forms, for the expected amounts.
    pagarel::Receipt computed()
    {
        auto &in = static_cast<pagarel::forms::ingreso &>(entry());
        auto &sel = static_cast<pagarel::forms::advertencia &>(selection());
        const pagarel::PayCalculator calculator(QString(sep_).toStdString());
        auto outcome = calculator.run(in.payInput(), sel.selectedCargo());
        return std::get<pagarel::Receipt>(outcome);
    }

    static qint64 cents(pagarel::Money m)
    {
        const qint64 raw = m.raw();
        return raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    }
    static QString typedCents(qint64 c, bool groups)
    {
        QString s = QLocale::system().toString(static_cast<double>(c) / 100.0, 'f', 2);
        if (!groups)
            s.remove(QLocale::system().groupSeparator());
        return s;
    }

    int lineCount()
    {
        return static_cast<int>(cotejo().findChildren<QLineEdit *>(QRegularExpression("^real_\\d+$")).size());
    }

    void typeLine(int i, const QString &t)
    {
        auto *edit = on<QLineEdit>(QStringLiteral("real_%1").arg(i));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, t);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // With the keyboard, as a person without a mouse does.
    void markAbsent(int i)
    {
        auto *box = on<QCheckBox>(QStringLiteral("ausente_%1").arg(i));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
    }

    // The data-entry and selection forms as one text, to compare them whole.
    QByteArray formsState()
    {
        auto &in = static_cast<pagarel::forms::ingreso &>(entry());
        auto &sel = static_cast<pagarel::forms::advertencia &>(selection());
        return QByteArray::fromStdString(
            pagarel::cli::writeRequest(in.payInput(), sel.selectedCargo(), nullptr, QLocale::system()));
    }
    // Every text the comparison form shows for its lines and totals.
    QStringList screen()
    {
        QStringList texts{text("resumen")};
        for (int i = 0; i < lineCount(); ++i)
            for (const char *what : {"codigo_", "concepto_", "calculado_", "diferencia_", "estado_", "causa_"})
                texts << text(QLatin1String(what) + QString::number(i));
        for (int i = 0; i < lineCount(); ++i) {
            texts << on<QLineEdit>(QStringLiteral("real_%1").arg(i))->text();
            texts << (on<QCheckBox>(QStringLiteral("ausente_%1").arg(i))->isChecked() ? "ausente" : "");
        }
        for (const char *key : {"thaberes", "tdescuentos", "liquido"})
            for (const char *what : {"calculado_", "diferencia_", "estado_", "causa_"})
                texts << text(QLatin1String(what) + QLatin1String(key));
        return texts;
    }
    // A paper with one line off by a peso, one absent, one line of its own and a total.
    void typeAPaper()
    {
        const pagarel::Receipt r = computed();
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            if (row.code == "505") {
                markAbsent(i);
                continue;
            }
            typeLine(i, typedCents(cents(row.amount) + (row.code == "010" ? 100 : 0), true));
        }
        auto *newCode = on<QLineEdit>("codigoNuevo");
        newCode->setFocus();
        QTest::keyClicks(newCode, "999");
        QTest::keyClick(newCode, Qt::Key_Return);
        QTest::keyClicks(on("importeNuevo"), QStringLiteral("12") + sep_ + QStringLiteral("50"));
        QTest::keyClick(on("importeNuevo"), Qt::Key_Return);
        auto *liquido = on<QLineEdit>("real_liquido");
        liquido->setFocus();
        QTest::keyClicks(liquido, typedCents(cents(r.netPay), false));
        QTest::keyClick(liquido, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        const QString pinned = pagarel::test::pinTestLocale();
        QCOMPARE(QLocale::system().name(), pinned);
        sep_ = QLocale::system().decimalPoint().at(0);
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
    }
    void init() { forms_ = std::make_unique<FormSet>(); }
    void cleanup() { forms_.reset(); }

    void linesFollowTheReceipt()
    {
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        QCOMPARE(lineCount(), r.rowIndex);
        QVERIFY(r.rowIndex >= 8);
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            QCOMPARE(text(QStringLiteral("codigo_%1").arg(i)), pagarel::forms::toQString(row.code));
            QCOMPARE(text(QStringLiteral("concepto_%1").arg(i)), pagarel::forms::toQString(row.conceptText));
            QCOMPARE(text(QStringLiteral("calculado_%1").arg(i)), pagarel::forms::toQString(row.amountText.view()));
            QVERIFY(!on(QStringLiteral("calculado_%1").arg(i))->toolTip().isEmpty());
            QVERIFY(on<QLineEdit>(QStringLiteral("real_%1").arg(i))->text().isEmpty());
        }
        QCOMPARE(text("resumen"), QStringLiteral("0 de %1 líneas coinciden; %1 líneas sin importe").arg(r.rowIndex));
    }

    void typing_data()
    {
        QTest::addColumn<QString>("code");  // the line typed differently
        QTest::addColumn<Typing>("typing"); // how it is typed; every other line Rounded
        QTest::addColumn<QString>("state"); // that line's state
        QTest::addColumn<bool>("hasCause");
        QTest::addColumn<QString>("summaryTail"); // the summary after "N de M líneas coinciden"

        QTest::newRow("all agree") << "001" << Typing::Rounded << "✓ coincide" << false << "";
        QTest::newRow("with $") << "010" << Typing::RoundedDollar << "✓ coincide" << false << "";
        QTest::newRow("truncated") << "010" << Typing::HalfCentLow << "" << false << "";
        QTest::newRow("seniority differs")
            << "010" << Typing::OneMore << "✗ difiere" << true << "; difiere 010: ver causas";
        QTest::newRow("basic differs") << "001" << Typing::OneMore << "✗ difiere" << true
                                       << "; difiere 001: ver causas";
        QTest::newRow("absent") << "505" << Typing::Absent << "− falta en el recibo real" << true
                                << "; falta en el recibo real 505";
        QTest::newRow("empty") << "502" << Typing::Empty << "… sin importe" << false << "; 1 línea sin importe";
        QTest::newRow("unreadable") << "502" << Typing::Unreadable << "⚠ importe no válido" << true
                                    << "; importe no válido en 502";
    }
    void typing()
    {
        QFETCH(QString, code);
        QFETCH(Typing, typing);
        QFETCH(QString, state);
        QFETCH(bool, hasCause);
        QFETCH(QString, summaryTail);

        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        int target = -1;
        int agreeing = 0;
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            const bool isTarget = target < 0 && pagarel::forms::toQString(row.code) == code;
            if (isTarget)
                target = i;
            const qint64 c = cents(row.amount);
            QString t = typedCents(c, true);
            if (isTarget) {
                switch (typing) {
                case Typing::Rounded:
                    break;
                case Typing::RoundedDollar:
                    t = QStringLiteral("$ ") + typedCents(c, false);
                    break;
                case Typing::OneMore:
                    t = typedCents(c + 100, true);
                    break;
                case Typing::HalfCentLow:
                    t = typedCents(row.amount.raw() / 100, false);
                    break;
                case Typing::Absent:
                case Typing::Empty:
                    t.clear();
                    break;
                case Typing::Unreadable:
                    t = QStringLiteral("12%1345%1").arg(sep_);
                    break;
                }
                if (typing == Typing::Absent)
                    markAbsent(i);
            }
            if (!t.isEmpty())
                typeLine(i, t);
            agreeing += !isTarget || typing == Typing::Rounded || typing == Typing::RoundedDollar ? 1 : 0;
        }
        QVERIFY2(target >= 0, qPrintable(code));
        QString wanted = state;
        if (typing == Typing::HalfCentLow) {
            // Truncating agrees exactly when the amount has nothing past the centavo, or lies on a half.
            const qint64 rest = r.rows[static_cast<std::size_t>(target)].amount.raw() % 100;
            const bool agrees = rest == 0 || rest == 50;
            wanted = agrees ? QStringLiteral("✓ coincide") : QStringLiteral("✗ difiere");
            if (agrees)
                ++agreeing;
            else
                summaryTail = QStringLiteral("; difiere %1: ver causas").arg(code);
            hasCause = !agrees;
        }
        QCOMPARE(text(QStringLiteral("estado_%1").arg(target)), wanted);
        QCOMPARE(text(QStringLiteral("causa_%1").arg(target)).isEmpty(), !hasCause);
        QCOMPARE(text("resumen"),
                 QStringLiteral("%1 de %2 líneas coinciden").arg(agreeing).arg(r.rowIndex) + summaryTail);
        if (wanted == QStringLiteral("✗ difiere"))
            QVERIFY(!text(QStringLiteral("diferencia_%1").arg(target)).isEmpty());
        // Every other line agrees.
        for (int i = 0; i < r.rowIndex; ++i)
            if (i != target)
                QCOMPARE(text(QStringLiteral("estado_%1").arg(i)), QStringLiteral("✓ coincide"));
    }

    void enterMovesDown()
    {
        calculate();
        openFromMenu();
        auto *first = on<QLineEdit>("real_0");
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), on("real_1"));
        QTest::keyClick(on("real_1"), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), on("real_2"));
        // An absent line is stepped over.
        markAbsent(3);
        on("real_2")->setFocus();
        QTest::keyClick(on("real_2"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), on("real_4"));
    }

    void addedLine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("problem");

        QTest::newRow("unknown code") << "999"
                                      << "1"
                                      << "999"
                                      << "? no calculado"
                                      << "";
        QTest::newRow("short code") << "5"
                                    << "2"
                                    << "005"
                                    << "? no calculado"
                                    << "";
        QTest::newRow("letters") << "ab"
                                 << "1"
                                 << ""
                                 << ""
                                 << "El código de la línea nueva debe tener de 1 a 4 cifras";
        QTest::newRow("no amount") << "999"
                                   << ""
                                   << ""
                                   << ""
                                   << "Escriba el importe de la línea nueva.";
    }
    void addedLine()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, shownCode);
        QFETCH(QString, state);
        QFETCH(QString, problem);
        calculate();
        openFromMenu();
        const int before = lineCount();
        auto *newCode = on<QLineEdit>("codigoNuevo");
        newCode->setFocus();
        QTest::keyClicks(newCode, code);
        QTest::keyClick(newCode, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), on("importeNuevo"));
        QTest::keyClicks(on("importeNuevo"), amount);
        QTest::keyClick(on("importeNuevo"), Qt::Key_Return);
        if (!problem.isEmpty()) {
            QCOMPARE(lineCount(), before);
            QVERIFY(on("problemaCotejo")->isVisibleTo(&cotejo()));
            QVERIFY2(text("problemaCotejo").startsWith(problem), qPrintable(text("problemaCotejo")));
            return;
        }
        QCOMPARE(lineCount(), before + 1);
        QCOMPARE(text(QStringLiteral("codigo_%1").arg(before)), shownCode);
        QCOMPARE(text(QStringLiteral("estado_%1").arg(before)), state);
        QVERIFY(!text(QStringLiteral("causa_%1").arg(before)).isEmpty());
        QVERIFY(!on(QStringLiteral("ausente_%1").arg(before))->isVisibleTo(&cotejo()));
        QVERIFY(text("resumen").contains(QStringLiteral("no calculado por Pagarel: ") + shownCode));
    }

    void recalculationUpdates()
    {
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        for (int i = 0; i < r.rowIndex; ++i)
            typeLine(i, typedCents(cents(r.rows[static_cast<std::size_t>(i)].amount), true));
        QCOMPARE(text("resumen"), QStringLiteral("%1 de %1 líneas coinciden").arg(r.rowIndex));
        // Another seniority bracket and "Calcular": the paper stays, the receipt changes.
        click(entry(), QStringLiteral("Option5"));
        calculate(QStringLiteral("again"));
        const pagarel::Receipt again = computed();
        QCOMPARE(lineCount(), again.rowIndex);
        int seniority = -1;
        for (int i = 0; i < again.rowIndex; ++i)
            if (again.rows[static_cast<std::size_t>(i)].code == "010")
                seniority = i;
        QVERIFY(seniority >= 0);
        QCOMPARE(text(QStringLiteral("calculado_%1").arg(seniority)),
                 pagarel::forms::toQString(again.rows[static_cast<std::size_t>(seniority)].amountText.view()));
        QCOMPARE(text(QStringLiteral("estado_%1").arg(seniority)), QStringLiteral("✗ difiere"));
        // The paper is what the earlier bracket gives: the cause names it.
        QVERIFY2(text(QStringLiteral("causa_%1").arg(seniority)).contains(QStringLiteral("Entre")),
                 qPrintable(text(QStringLiteral("causa_%1").arg(seniority))));
        QVERIFY(text("resumen").contains(QStringLiteral("010")));
        QVERIFY(!text("resumen").startsWith(QStringLiteral("%1 de").arg(again.rowIndex)));
    }

    void totals()
    {
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        for (const char *key : {"thaberes", "tdescuentos", "liquido"})
            QCOMPARE(text(QStringLiteral("estado_") + QLatin1String(key)), QStringLiteral("… sin importe"));
        auto *liquido = on<QLineEdit>("real_liquido");
        liquido->setFocus();
        QTest::keyClicks(liquido, QStringLiteral("1"));
        QTest::keyClick(liquido, Qt::Key_Return);
        QCOMPARE(text("estado_liquido"), QStringLiteral("✗ difiere"));
        QVERIFY(!text("calculado_liquido").isEmpty());
        QVERIFY(!text("diferencia_liquido").isEmpty());
        QVERIFY(r.rowIndex > 0);
    }

    void saveThenOpenGivesTheSameScreen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("caso.json"));
        click(entry(), QStringLiteral("transporte"));
        calculate();
        openFromMenu();
        typeAPaper();
        const QStringList before = screen();
        const QByteArray formsBefore = formsState();
        QVERIFY(before.front().contains(QStringLiteral("difiere 010")));
        QCOMPARE(forms_->saveCotejo(path), QString());

        // The file is a request with the paper, as the command line reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pagarel::cli::Request request;
        QString why;
        QVERIFY2(pagarel::cli::parseRequest(file.readAll().trimmed(), QLocale::system(), request, why),
                 qPrintable(why));
        QVERIFY(request.recibo);
        QCOMPARE(int(request.recibo->lines.size()), computed().rowIndex); // one absent, one added
        QVERIFY(request.recibo->liquido);
        // Through the command line's reader and core, the same states and causes as on the form.
        const pagarel::PayCalculator calculator(QString(sep_).toStdString());
        const auto run = std::get<pagarel::Receipt>(calculator.run(request.input, request.cargo));
        const pagarel::Comparison c =
            pagarel::compareWithReal(calculator, request.input, request.cargo, run, *request.recibo);
        QCOMPARE(int(c.lines.size()), lineCount());
        QStringList causes;
        for (const pagarel::ComparedLine &l : c.lines)
            causes << pagarel::forms::toQString(l.cause);
        QStringList shownCauses;
        for (int i = 0; i < lineCount(); ++i)
            shownCauses << text(QStringLiteral("causa_%1").arg(i));
        std::sort(causes.begin(), causes.end());
        std::sort(shownCauses.begin(), shownCauses.end());
        QCOMPARE(shownCauses, causes);

        // A new run of the program opens it.
        forms_ = std::make_unique<FormSet>();
        QVERIFY(formsState() != formsBefore);
        QCOMPARE(forms_->openCotejoFile(path), QString());
        QCOMPARE(formsState(), formsBefore);
        QVERIFY(forms_->haberesForm().isVisible());
        QVERIFY(cotejo().isVisible());
        QCOMPARE(screen(), before);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason"); // what the refusal must say

        QTest::newRow("not JSON") << QByteArray("{\"category\": ") << "no es un cotejo válido";
        QTest::newRow("empty") << QByteArray() << "no es un cotejo válido";
        QTest::newRow("foreign") << QByteArray(R"({"nombre": "x"})") << "clave desconocida: \"nombre\"";
        QTest::newRow("no paper") << QByteArray(R"({"category": "horasmedio", "numerohorasmed": "10"})")
                                  << "le falta \"recibo\"";
        QTest::newRow("three decimals")
            << QByteArray(R"({"category": "horasmedio", "locale": "es_AR", "numerohorasmed": "10", )"
                          R"("recibo": {"lineas": [{"codigo": "001", "importe": "1,234"}]}})")
            << "más de dos decimales";
        QTest::newRow("bad code") << QByteArray(R"({"recibo": {"lineas": [{"codigo": "x1", "importe": "1"}]}})")
                                  << "\"codigo\" debe ser un texto de 1 a 4 cifras";
        QTest::newRow("no category") << QByteArray(R"({"recibo": {"lineas": []}})") << "no elige categoría";
        QTest::newRow("refused hours")
            << QByteArray(R"({"category": "horasmedio", "numerohorasmed": "diez", "recibo": {"lineas": []}})")
            << "no es un cotejo válido";
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("malo.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        calculate();
        openFromMenu();
        typeAPaper();
        const QStringList before = screen();
        const QByteArray formsBefore = formsState();
        const QString refusal = forms_->openCotejoFile(path);
        QVERIFY2(refusal.startsWith(QStringLiteral("malo.json ")), qPrintable(refusal));
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
        QCOMPARE(formsState(), formsBefore);
        QCOMPARE(screen(), before);
        // A folder that is not there: nothing written, said why.
        QVERIFY(!forms_->saveCotejo(dir.filePath(QStringLiteral("no/hay/caso.json"))).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/hay/caso.json"))));
    }

    void accessibleNames()
    {
        calculate();
        openFromMenu();
        typeLine(0, QStringLiteral("1"));
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(on("real_0"));
        QVERIFY(edit);
        QVERIFY2(edit->text(QAccessible::Name).startsWith(QStringLiteral("Importe real de 001")),
                 qPrintable(edit->text(QAccessible::Name)));
        QVERIFY(edit->text(QAccessible::Description).startsWith(QStringLiteral("✗ difiere")));
        QAccessibleInterface *summary = QAccessible::queryAccessibleInterface(on("resumen"));
        QCOMPARE(summary->text(QAccessible::Name), QStringLiteral("Resumen del cotejo"));
        QVERIFY(summary->text(QAccessible::Description).contains(QStringLiteral("difiere 001")));
        QAccessibleInterface *absent = QAccessible::queryAccessibleInterface(on("ausente_1"));
        QVERIFY(absent->text(QAccessible::Name).endsWith(QStringLiteral("no está en el recibo real")));
        // Tab goes down the column of amounts.
        on("real_0")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == on("ausente_0") || QApplication::focusWidget() == on("real_1"));
    }
};

QTEST_MAIN(TestCotejo)
#include "tst_cotejo.moc"
