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
#include "state_wait.h"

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
#include <QThreadPool>
#include <QTimer>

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

// How the pay office's data differ from those entered, in a search case.
enum class Office {
    BracketAndZone, // "Entre 5 y 7 años" and "Muy desfavorable" instead of "Entre 2 y 5 años" and no zone
    MoreHours,      // 21 hours instead of 15
    SharedPoints,   // 788, whose points 609 shares, instead of 734
    HoursInstead,   // 10 hours of the higher level instead of the position
};

} // namespace

// Both enums must be registered for addColumn and QFETCH to carry them in the data tables.
Q_DECLARE_METATYPE(Typing)
Q_DECLARE_METATYPE(Office)

class TestCotejo : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init and destroyed by cleanup, so each test starts from fresh forms.
    std::unique_ptr<FormSet> forms_;
    // The locale's decimal separator, taken once in initTestCase. The test uses it to type amounts
    // and passes it to every PayCalculator, so the expected receipts format their amounts as the
    // forms do.
    QChar sep_;

    QWidget &entry() { return forms_->ingresoForm(); }
    QWidget &selection() { return forms_->advertenciaForm(); }
    Cotejo &cotejo() { return forms_->cotejoForm(); }

    // Finds a control of the comparison form by name, typed as T, which defaults to a plain
    // widget.
    template <typename T = QWidget> T *on(const QString &name) { return ctl<T>(cotejo(), name); }
    // The named control must be a label. Its text is what the form shows for a state, cause,
    // amount or summary.
    QString text(const QString &name) { return on<QLabel>(name)->text(); }

    void click(QWidget &form, const QString &name) { QTest::mouseClick(ctl(form, name), Qt::LeftButton); }

    // Position 734 with seniority, zone and two deductions, calculated.
    void calculate(const QString &hours = {})
    {
        // Any non-empty argument, such as "again", skips the setup and only presses "Calcular",
        // keeping whatever the forms already hold. The argument's text itself is never used.
        if (hours.isEmpty()) {
            // "Cargo" opens the selection form. Selecting all first lets "734" replace whatever
            // the code box held, and "Command1" there is "Listo".
            click(entry(), QStringLiteral("cargo"));
            auto *code = ctl<QLineEdit>(selection(), QStringLiteral("codcargo"));
            code->selectAll();
            QTest::keyClicks(code, QStringLiteral("734"));
            click(selection(), QStringLiteral("Command1"));
            click(entry(), QStringLiteral("Option3"));
            click(entry(), QStringLiteral("Iosper"));
            click(entry(), QStringLiteral("APORTEJUB"));
        }
        // "Command1" on the entry form is "Calcular". A successful run shows the receipt form.
        click(entry(), QStringLiteral("Command1"));
        QVERIFY(forms_->haberesForm().isVisible());
    }

    void openFromMenu()
    {
        // The action is triggered directly rather than through a menu. The wait for an active
        // window ensures that later key presses reach the comparison form.
        auto *action = ctl<QAction>(forms_->haberesForm(), QStringLiteral("accionCotejar"));
        action->trigger();
        QVERIFY(cotejo().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&cotejo()));
    }

    // The receipt as core computes it from the forms, for the expected amounts.
    pagarel::Receipt computed()
    {
        // Reads the same input and position the forms hold, so the expected receipt is always that
        // of the forms' current state. std::get throws, and the test fails, if the run gives any
        // alternative other than a receipt.
        auto &in = static_cast<pagarel::forms::ingreso &>(entry());
        auto &sel = static_cast<pagarel::forms::advertencia &>(selection());
        const pagarel::PayCalculator calculator(QString(sep_).toStdString());
        auto outcome = calculator.run(in.payInput(), sel.selectedCargo());
        return std::get<pagarel::Receipt>(outcome);
    }

    // Rounds a raw amount, kept in hundredths of a centavo, to whole centavos, with halves going
    // away from zero. For example, raw 12345 gives (12345 + 50) / 100 = 123, raw 12350 gives 124,
    // and raw −12350 gives −124.
    static qint64 cents(pagarel::Money m)
    {
        const qint64 raw = m.raw();
        return raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
    }
    // Formats centavos as the locale writes them, always with two decimals. In a locale with "."
    // groups and "," decimals, 123456 gives "1.234,56", or "1234,56" without groups.
    static QString typedCents(qint64 c, bool groups)
    {
        QString s = QLocale::system().toString(static_cast<double>(c) / 100.0, 'f', 2);
        if (!groups)
            s.remove(QLocale::system().groupSeparator());
        return s;
    }

    // The pattern accepts only "real_" followed by digits, so the total fields such as
    // real_liquido are never counted as lines.
    int lineCount()
    {
        return static_cast<int>(cotejo().findChildren<QLineEdit *>(QRegularExpression("^real_\\d+$")).size());
    }

    // Selecting all and pressing Delete clears what the line held before, so the new text replaces
    // it instead of being appended. Return then commits it and moves focus on, as enterMovesDown
    // shows.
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
        // Space toggles the box, so calling this on a box that is already ticked would untick it
        // and fail the check.
        auto *box = on<QCheckBox>(QStringLiteral("ausente_%1").arg(i));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
    }

    // The data-entry and selection forms as one text, to compare them whole.
    QByteArray formsState()
    {
        // Writes the entry and selection forms as a command-line request with no paper (the
        // nullptr), in the system locale. Two equal byte arrays mean the forms hold the same data.
        auto &in = static_cast<pagarel::forms::ingreso &>(entry());
        auto &sel = static_cast<pagarel::forms::advertencia &>(selection());
        return QByteArray::fromStdString(
            pagarel::cli::writeRequest(in.payInput(), sel.selectedCargo(), nullptr, QLocale::system()));
    }
    // Every text the comparison form shows for its lines and totals.
    QStringList screen()
    {
        // The order is fixed: the summary; the six labels of each line; each line's typed amount
        // and absent mark; then four labels for each total. Two screens compare equal only if
        // every one of these texts matches.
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
    auto &entryForm() { return static_cast<pagarel::forms::ingreso &>(entry()); }
    auto &selectionForm() { return static_cast<pagarel::forms::advertencia &>(selection()); }

    // An hours run of 15 hours with seniority and IOSPER, calculated.
    void calculateHours()
    {
        // Here no position is picked: the category is "Hs. N. Medio". The run must be compared
        // with an empty SelectedCargo.
        click(entry(), QStringLiteral("horasmedio"));
        auto *hours = ctl<QLineEdit>(entry(), QStringLiteral("numerohorasmed"));
        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("15"));
        click(entry(), QStringLiteral("Option3"));
        click(entry(), QStringLiteral("Iosper"));
        click(entry(), QStringLiteral("Command1"));
        QVERIFY(forms_->haberesForm().isVisible());
    }

    // What a pay office prints from these data: each line and the net pay to the centavo.
    pagarel::RealReceipt officePaper(const pagarel::PayInput &in, const pagarel::SelectedCargo &cargo)
    {
        // The office's paper is built from the same calculator, with each line and the net pay
        // rounded to the centavo. For example, a raw 12345 becomes 123 centavos, stored again as
        // raw 12300. Lines keep the run's codes and order.
        const pagarel::PayCalculator calculator(QString(sep_).toStdString());
        const auto r = std::get<pagarel::Receipt>(calculator.run(in, cargo));
        pagarel::RealReceipt paper;
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            paper.lines.push_back({std::string(row.code), pagarel::Money::fromRaw(cents(row.amount) * 100)});
        }
        paper.liquido = pagarel::Money::fromRaw(cents(r.netPay) * 100);
        return paper;
    }

    // Types a paper as a person does: down the column, lines the paper lacks
    // marked absent, lines only the paper has added at the bottom, then the net pay.
    void typePaper(const pagarel::RealReceipt &paper)
    {
        // used marks the paper lines already paired. When a code appears twice, the n-th screen
        // line with that code takes the n-th paper line with it.
        std::vector<bool> used(paper.lines.size(), false);
        const int lines = lineCount();
        for (int i = 0; i < lines; ++i) {
            const std::string code = text(QStringLiteral("codigo_%1").arg(i)).toStdString();
            std::size_t k = 0;
            while (k < paper.lines.size() && (used[k] || paper.lines[k].code != code))
                ++k;
            // A screen line with no unused paper line of its code is one the paper lacks.
            if (k == paper.lines.size()) {
                markAbsent(i);
                continue;
            }
            used[k] = true;
            // Paper amounts are whole centavos, so dividing raw by 100 is exact. They are typed
            // with group separators, as a person copies them from print.
            typeLine(i, typedCents(paper.lines[k].amount.raw() / 100, true));
        }
        // Paper lines left unpaired are entered as new lines. Return in the code box moves to the
        // amount box, and Return there adds the line. The amount is typed without groups.
        for (std::size_t k = 0; k < paper.lines.size(); ++k) {
            if (used[k])
                continue;
            auto *newCode = on<QLineEdit>("codigoNuevo");
            newCode->setFocus();
            QTest::keyClicks(newCode, QString::fromStdString(paper.lines[k].code));
            QTest::keyClick(newCode, Qt::Key_Return);
            QTest::keyClicks(on("importeNuevo"), typedCents(paper.lines[k].amount.raw() / 100, false));
            QTest::keyClick(on("importeNuevo"), Qt::Key_Return);
        }
        // The net pay is typed last, into its own field, with any earlier text replaced.
        auto *liquido = on<QLineEdit>("real_liquido");
        liquido->setFocus();
        liquido->selectAll();
        QTest::keyClicks(liquido, typedCents(paper.liquido->raw() / 100, false));
        QTest::keyClick(liquido, Qt::Key_Return);
    }

    // The same button starts a search and, while one runs, cancels it, with its label changing to
    // match.
    QPushButton *searchButton() { return on<QPushButton>("buscarDatos"); }
    // "Buscar datos que den este recibo" with the keyboard.
    void pressSearch()
    {
        // Space on the focused button presses it, as it does for a person using the keyboard.
        searchButton()->setFocus();
        QTest::keyClick(searchButton(), Qt::Key_Space);
    }
    // Until the search's answer has landed (or it was never started).
    void waitForSearch()
    {
        // Returns as soon as no search is running, which is at once if none was started. It fails
        // after the shared wait limit.
        QVERIFY(QTest::qWaitFor([this] { return !cotejo().searching(); }, pagarel::test::kStateWait));
    }
    // Every search thread done, and whatever they posted delivered.
    static void settleSearches()
    {
        // Blocks until every thread in the global pool has ended, then delivers the events they
        // posted. An answer that could still land has therefore landed or been dropped before the
        // next check.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Counts the candidate boxes by name. Names such as textoCandidato_0 do not match, because the
    // pattern is anchored at the start.
    int candidateCount()
    {
        return static_cast<int>(cotejo().findChildren<QWidget *>(QRegularExpression("^candidato_\\d+$")).size());
    }
    // Every line and the net pay must coincide, and the summary must be exactly "N de N líneas
    // coinciden", with nothing after it.
    void expectEveryLineCoincides()
    {
        const int lines = lineCount();
        QVERIFY(lines > 0);
        for (int i = 0; i < lines; ++i)
            QCOMPARE(text(QStringLiteral("estado_%1").arg(i)), QStringLiteral("✓ coincide"));
        QCOMPARE(text("estado_liquido"), QStringLiteral("✓ coincide"));
        QCOMPARE(text("resumen"), QStringLiteral("%1 de %1 líneas coinciden").arg(lines));
    }
    // The entered 734 run against a paper with the seniority one bracket up.
    void openWithADifferentBracket()
    {
        // The office's bracket 4 is the one the search reports as "Entre 5 y 7 años", one above
        // Option3's. Only the seniority line, code 010, should differ, and the summary must name
        // it.
        calculate();
        openFromMenu();
        pagarel::PayInput office = entryForm().payInput();
        office.seniorityBracket = 4;
        typePaper(officePaper(office, selectionForm().selectedCargo()));
        QVERIFY2(text("resumen").contains(QStringLiteral(" 010")), qPrintable(text("resumen")));
    }

    // A paper with one line off by a peso, one absent, one line of its own and a total.
    void typeAPaper()
    {
        // Lines are typed rounded and with groups. Code 505 is left to the absent box instead of
        // being typed, and 010 gets one peso more.
        const pagarel::Receipt r = computed();
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            if (row.code == "505") {
                markAbsent(i);
                continue;
            }
            // 100 centavos are one peso, so 010 alone differs by exactly 1,00.
            typeLine(i, typedCents(cents(row.amount) + (row.code == "010" ? 100 : 0), true));
        }
        auto *newCode = on<QLineEdit>("codigoNuevo");
        newCode->setFocus();
        QTest::keyClicks(newCode, "999");
        QTest::keyClick(newCode, Qt::Key_Return);
        // Types 12 pesos 50 in the locale's own form, such as "12,50" where the decimal separator
        // is a comma.
        QTest::keyClicks(on("importeNuevo"), QStringLiteral("12") + sep_ + QStringLiteral("50"));
        QTest::keyClick(on("importeNuevo"), Qt::Key_Return);
        auto *liquido = on<QLineEdit>("real_liquido");
        liquido->setFocus();
        // On a freshly opened form the net-pay field is empty, so the text is typed without
        // clearing it first.
        QTest::keyClicks(liquido, typedCents(cents(r.netPay), false));
        QTest::keyClick(liquido, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        // Runs once, before any FormSet exists. The locale must be pinned before sep_ is read and
        // before any form formats an amount.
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
        // One comparison line must exist for each receipt row, in the same order, with the
        // receipt's code, concept and amount. Each line has a tool tip on its amount and nothing
        // typed yet. This 734 run has at least eight rows.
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
        // The "truncated" row leaves the state and summary empty because the test works them out
        // from the amount's last digits.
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
        // Every row is typed rounded and with groups, except the first row whose code matches,
        // which is typed as the row says. agreeing counts the lines that should coincide.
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
            // The target < 0 guard makes only the first row with the code the target. Later rows
            // with the same code are typed normally.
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
                    // With "$ " in front, the amount is written without groups, as in "$ 1234,56".
                    t = QStringLiteral("$ ") + typedCents(c, false);
                    break;
                case Typing::OneMore:
                    t = typedCents(c + 100, true);
                    break;
                case Typing::HalfCentLow:
                    // Integer division truncates. For example, a raw 12399 is typed as 1,23 where
                    // rounding gives 1,24.
                    t = typedCents(row.amount.raw() / 100, false);
                    break;
                case Typing::Absent:
                case Typing::Empty:
                    t.clear();
                    break;
                case Typing::Unreadable:
                    // The text has two decimal separators, so it cannot be read as an amount.
                    t = QStringLiteral("12%1345%1").arg(sep_);
                    break;
                }
                // An absent line's text stays empty. Only its box is ticked, with the keyboard.
                if (typing == Typing::Absent)
                    markAbsent(i);
            }
            // An empty text means nothing is typed, so the line keeps no amount.
            if (!t.isEmpty())
                typeLine(i, t);
            // Lines other than the target always count. The target counts only when Rounded or
            // RoundedDollar; the HalfCentLow case is decided below.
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
        // The cause label must be empty exactly when the row says the line has no cause.
        QCOMPARE(text(QStringLiteral("causa_%1").arg(target)).isEmpty(), !hasCause);
        // For example, with 12 rows and code 505 absent, the summary must read "11 de 12 líneas
        // coinciden; falta en el recibo real 505".
        QCOMPARE(text("resumen"),
                 QStringLiteral("%1 de %2 líneas coinciden").arg(agreeing).arg(r.rowIndex) + summaryTail);
        // Only a differing line must show a difference amount.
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
        // A short code is shown padded to three digits, so "5" becomes "005". Letters, or a
        // missing amount, are refused with the problem text given, and no line is added.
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
        // Return in the code box must move focus to the amount box; Return there adds the line or
        // shows the problem.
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
        // On a refusal the line count stays the same, and the problem label is visible within the
        // form, beginning with the expected message.
        if (!problem.isEmpty()) {
            QCOMPARE(lineCount(), before);
            QVERIFY(on("problemaCotejo")->isVisibleTo(&cotejo()));
            QVERIFY2(text("problemaCotejo").startsWith(problem), qPrintable(text("problemaCotejo")));
            return;
        }
        // An added line goes at the end, with a cause and no absent box. The summary lists it as
        // not calculated by Pagarel.
        QCOMPARE(lineCount(), before + 1);
        QCOMPARE(text(QStringLiteral("codigo_%1").arg(before)), shownCode);
        QCOMPARE(text(QStringLiteral("estado_%1").arg(before)), state);
        QVERIFY(!text(QStringLiteral("causa_%1").arg(before)).isEmpty());
        QVERIFY(!on(QStringLiteral("ausente_%1").arg(before))->isVisibleTo(&cotejo()));
        QVERIFY(text("resumen").contains(QStringLiteral("no calculado por Pagarel: ") + shownCode));
    }

    void recalculationUpdates()
    {
        // First every line is typed rounded, so all of them coincide before anything changes.
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        for (int i = 0; i < r.rowIndex; ++i)
            typeLine(i, typedCents(cents(r.rows[static_cast<std::size_t>(i)].amount), true));
        QCOMPARE(text("resumen"), QStringLiteral("%1 de %1 líneas coinciden").arg(r.rowIndex));
        // Another seniority bracket and "Calcular": the paper stays, the receipt changes.
        click(entry(), QStringLiteral("Option5"));
        // Option5 is ticked and "Calcular" is pressed with no other setup. The typed paper stays,
        // and the lines follow the new receipt.
        calculate(QStringLiteral("again"));
        const pagarel::Receipt again = computed();
        QCOMPARE(lineCount(), again.rowIndex);
        int seniority = -1;
        // Without a break, the loop keeps the last row with code 010.
        for (int i = 0; i < again.rowIndex; ++i)
            if (again.rows[static_cast<std::size_t>(i)].code == "010")
                seniority = i;
        QVERIFY(seniority >= 0);
        QCOMPARE(text(QStringLiteral("calculado_%1").arg(seniority)),
                 pagarel::forms::toQString(again.rows[static_cast<std::size_t>(seniority)].amountText.view()));
        // The seniority line now shows the new amount, while its typed amount is still the earlier
        // bracket's, so it differs. The summary names 010 and no longer reports every line as
        // coinciding.
        QCOMPARE(text(QStringLiteral("estado_%1").arg(seniority)), QStringLiteral("✗ difiere"));
        // The paper is what the earlier bracket gives: the cause names it.
        QVERIFY2(text(QStringLiteral("causa_%1").arg(seniority)).contains(QStringLiteral("Entre")),
                 qPrintable(text(QStringLiteral("causa_%1").arg(seniority))));
        QVERIFY(text("resumen").contains(QStringLiteral("010")));
        QVERIFY(!text("resumen").startsWith(QStringLiteral("%1 de").arg(again.rowIndex)));
    }

    void totals()
    {
        // Before anything is typed, each total shows no amount. A net pay of 1 then differs, and
        // both the calculated amount and the difference are shown.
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
        // "transporte" is ticked before "Calcular", so the saved case carries a box the default
        // forms lack. That is what makes the fresh forms below differ from the saved ones.
        click(entry(), QStringLiteral("transporte"));
        calculate();
        openFromMenu();
        typeAPaper();
        const QStringList before = screen();
        const QByteArray formsBefore = formsState();
        QVERIFY(before.front().contains(QStringLiteral("difiere 010")));
        // saveCotejo returns an empty text when it succeeds and a reason when it fails.
        QCOMPARE(forms_->saveCotejo(path), QString());

        // The file is a request with the paper, as the command line reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        pagarel::cli::Request request;
        QString why;
        // The saved file is trimmed and read with the command line's own reader. It must hold a
        // paper with a net pay.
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
        // Causes are compared as sorted lists, so the test does not depend on the comparison's
        // line order matching the screen's.
        std::sort(causes.begin(), causes.end());
        std::sort(shownCauses.begin(), shownCauses.end());
        QCOMPARE(shownCauses, causes);

        // A new run of the program opens it.
        forms_ = std::make_unique<FormSet>();
        QVERIFY(formsState() != formsBefore);
        // Opening must restore the forms byte for byte, show both the receipt and the comparison,
        // and give the same screen, text by text.
        QCOMPARE(forms_->openCotejoFile(path), QString());
        QCOMPARE(formsState(), formsBefore);
        QVERIFY(forms_->haberesForm().isVisible());
        QVERIFY(cotejo().isVisible());
        QCOMPARE(screen(), before);
    }

    void damagedFilesAreRefused_data()
    {
        // Each row pairs a file's bytes with a text the refusal must contain.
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
        // The file is written and closed before it is opened. A refused file must leave the data
        // already typed, and the screen, exactly as they were.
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
        // The refusal starts with the file's own name and a space, followed by the reason.
        QVERIFY2(refusal.startsWith(QStringLiteral("malo.json ")), qPrintable(refusal));
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
        QCOMPARE(formsState(), formsBefore);
        QCOMPARE(screen(), before);
        // A folder that is not there: nothing written, said why.
        QVERIFY(!forms_->saveCotejo(dir.filePath(QStringLiteral("no/hay/caso.json"))).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no/hay/caso.json"))));
    }

    void searchThenApply_data()
    {
        // The named column lists texts that the first candidate must contain, describing the
        // change from the entered data to the office's data.
        QTest::addColumn<Office>("office");
        QTest::addColumn<QStringList>("named"); // what the first candidate's text names

        QTest::newRow("bracket and zone")
            << Office::BracketAndZone
            << QStringList{QStringLiteral("Antigüedad: Entre 2 y 5 años → Entre 5 y 7 años"),
                           QStringLiteral("Zona: sin zona elegida → Muy desfavorable")};
        QTest::newRow("hours") << Office::MoreHours << QStringList{QStringLiteral("Número de horas N. Medio: 15 → 21")};
        QTest::newRow("shared points") << Office::SharedPoints
                                       << QStringList{QStringLiteral("734 Asistente Social → 788 "),
                                                      QStringLiteral("(o 609)")};
        QTest::newRow("hours instead of the position")
            << Office::HoursInstead
            << QStringList{QStringLiteral("Categoría: Cargo → Hs. N. Superior"),
                           QStringLiteral("Número de horas N. Superior: 0 → 10")};
    }
    void searchThenApply()
    {
        QFETCH(Office, office);
        QFETCH(QStringList, named);
        // The hours case starts from the 15-hour run, with no position selected. The other cases
        // start from the 734 run.
        if (office == Office::MoreHours)
            calculateHours();
        else
            calculate();
        openFromMenu();
        pagarel::PayInput in = entryForm().payInput();
        pagarel::SelectedCargo cargo =
            office == Office::MoreHours ? pagarel::SelectedCargo{} : selectionForm().selectedCargo();
        // Each case alters a copy of the entered data the way the office's data differ. Zone 3 is
        // the one the search reports as "Muy desfavorable". The hours-instead case drops the
        // position and puts 10 hours at the higher level and 10 at code 113.
        switch (office) {
        case Office::BracketAndZone:
            in.seniorityBracket = 4;
            in.zona = 3;
            break;
        case Office::MoreHours:
            in.numerohorasmed = "21";
            break;
        case Office::SharedPoints:
            cargo = pagarel::selectionAfterTyping("788");
            break;
        case Office::HoursInstead:
            in.category = pagarel::Category::HsSuperior;
            in.numerohorassup = "10";
            in.numhorascod113 = "10";
            cargo = {};
            break;
        }
        // The paper is what those office data give, rounded to the centavo. At least one line must
        // differ before the search.
        const pagarel::RealReceipt paper = officePaper(in, cargo);
        typePaper(paper);
        QVERIFY(text("resumen").contains(QStringLiteral("difier")));

        // The button returns to its search label once the answer lands. The status says data were
        // found. There are one to five candidates, and the first gives every line of the paper.
        pressSearch();
        waitForSearch();
        QCOMPARE(searchButton()->text(), QStringLiteral("Buscar datos que den este recibo"));
        QVERIFY2(text("estadoBusqueda").contains(QStringLiteral("dan este recibo")),
                 qPrintable(text("estadoBusqueda")));
        QVERIFY(candidateCount() >= 1);
        QVERIFY(candidateCount() <= 5);
        const QString first = text("textoCandidato_0");
        QVERIFY2(first.startsWith(QStringLiteral("1. Da todas las líneas del recibo real")), qPrintable(first));
        for (const QString &n : named)
            QVERIFY2(first.contains(n), qPrintable(first));
        // The keyboard went on to the first "Aplicar": Space applies it.
        QCOMPARE(QApplication::focusWidget(), on("aplicar_0"));
        // The form moves focus to the first "Aplicar" on its own, so Space applies the best
        // candidate.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        // After applying, every line coincides, the candidates are gone, the status names the
        // first change, the form stays open and focus returns to the search button.
        expectEveryLineCoincides();
        QCOMPARE(candidateCount(), 0);
        QVERIFY2(text("estadoBusqueda").startsWith(QStringLiteral("Datos aplicados: ")) &&
                     text("estadoBusqueda").contains(named.front()),
                 qPrintable(text("estadoBusqueda")));
        QVERIFY(cotejo().isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(searchButton()));
        // The data went onto the forms: their run reproduces the paper on its own.
        const pagarel::PayCalculator calculator(QString(sep_).toStdString());
        const pagarel::PayInput applied = entryForm().payInput();
        // The forms' own data are run again: with the selected position only when the applied
        // category is Cargo. matchReceipt must find that this run gives the paper.
        const auto r = std::get<pagarel::Receipt>(calculator.run(applied, applied.category == pagarel::Category::Cargo
                                                                              ? selectionForm().selectedCargo()
                                                                              : pagarel::SelectedCargo{}));
        QVERIFY(pagarel::matchReceipt(r, paper).reproduces());
        if (office == Office::SharedPoints) {
            // 788 and 609 share their points, so either code gives the same paper, and either is
            // accepted.
            const QString code = ctl<QLineEdit>(selection(), QStringLiteral("codcargo"))->text();
            QVERIFY2(code == QStringLiteral("788") || code == QStringLiteral("609"), qPrintable(code));
        }
    }

    void nothingFoundShowsTheClosest()
    {
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        for (int i = 0; i < r.rowIndex; ++i)
            typeLine(i, typedCents(cents(r.rows[static_cast<std::size_t>(i)].amount), true));
        // A line no input writes: nothing can give this paper.
        auto *newCode = on<QLineEdit>("codigoNuevo");
        newCode->setFocus();
        QTest::keyClicks(newCode, "777");
        QTest::keyClick(newCode, Qt::Key_Return);
        QTest::keyClicks(on("importeNuevo"), QStringLiteral("123"));
        QTest::keyClick(on("importeNuevo"), Qt::Key_Return);
        pressSearch();
        waitForSearch();
        QCOMPARE(text("estadoBusqueda"), QStringLiteral("No encontré datos que den este recibo. Los más cercanos:"));
        QVERIFY(candidateCount() >= 1);
        QVERIFY(candidateCount() <= 5);
        const QString closest = text("textoCandidato_0");
        // For example, with 12 rows, the closest candidate must read "1. Coinciden 12 de 13
        // líneas". It keeps the entered data unchanged and reports that 777 still differs.
        QVERIFY2(closest.startsWith(QStringLiteral("1. Coinciden %1 de %2 líneas").arg(r.rowIndex).arg(r.rowIndex + 1)),
                 qPrintable(closest));
        QVERIFY2(closest.contains(QStringLiteral("Sin cambios: los datos ingresados.")), qPrintable(closest));
        QVERIFY2(closest.contains(QStringLiteral("Difiere todavía: 777")), qPrintable(closest));
        // Nothing to apply when nothing changes.
        QVERIFY(!cotejo().findChild<QWidget *>(QStringLiteral("aplicar_0")));
    }

    void busyBarAfterAMoment()
    {
        // The form alone, as its owner drives it: a search that takes a while shows the bar.
        Cotejo form;
        auto *bar = ctl(form, QStringLiteral("progresoBusqueda"));
        auto *delay = ctl<QTimer>(form, QStringLiteral("demoraBarra"));
        // Starting a search arms the delay timer without showing the bar. The bar appears only
        // when the timer fires, and cancelling hides it.
        form.showSearching();
        QVERIFY(!bar->isVisibleTo(&form));
        QVERIFY(delay->isActive());
        QVERIFY(QTest::qWaitFor([&] { return bar->isVisibleTo(&form); }, pagarel::test::kStateWait));
        form.showSearchCancelled();
        QVERIFY(!bar->isVisibleTo(&form));
        // One that answers sooner never shows it.
        form.showSearching();
        // An answer that comes before the timer fires stops the timer, so the bar never appears.
        form.showCandidates(pagarel::SearchResult{});
        QVERIFY(!delay->isActive());
        QVERIFY(!bar->isVisibleTo(&form));
    }

    void emptyLinesAreAskedForFirst()
    {
        calculate();
        openFromMenu();
        typeLine(0, QStringLiteral("1"));
        pressSearch();
        QVERIFY(!cotejo().searching());
        QVERIFY2(text("estadoBusqueda").startsWith(QStringLiteral("Para buscar, cada línea necesita su importe")),
                 qPrintable(text("estadoBusqueda")));
        QVERIFY(text("estadoBusqueda").contains(QStringLiteral("faltan los de 002")));
        // Waiting for every thread shows that no stray answer adds candidates later.
        settleSearches();
        QCOMPARE(candidateCount(), 0);
    }

    // A total that is not an amount is not searched as one the paper lacks:
    // "Aplicar" would put the paper back without it.
    void unreadableTotalIsAskedForFirst_data()
    {
        // Each row gives a total field's key and the caption the refusal must name.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");

        QTest::newRow("haberes") << "thaberes"
                                 << "Total Haberes";
        QTest::newRow("descuentos") << "tdescuentos"
                                    << "Total descuentos";
        QTest::newRow("liquido") << "liquido"
                                 << "Liquido a pagar";
    }
    void unreadableTotalIsAskedForFirst()
    {
        // "12x" in a total is not an amount. The search must refuse, name that total and leave the
        // text as typed.
        QFETCH(QString, key);
        QFETCH(QString, name);
        openWithADifferentBracket();
        auto *total = on<QLineEdit>(QStringLiteral("real_") + key);
        total->setFocus();
        total->selectAll();
        QTest::keyClicks(total, QStringLiteral("12x"));
        QTest::keyClick(total, Qt::Key_Return);
        pressSearch();
        QVERIFY(!cotejo().searching());
        settleSearches();
        QCOMPARE(candidateCount(), 0);
        QCOMPARE(text("estadoBusqueda"),
                 QStringLiteral("Para buscar, corrija el importe no válido de %1 o déjelo vacío.").arg(name));
        QCOMPARE(total->text(), QStringLiteral("12x"));
    }

    void cancelLeavesTheFormUsable()
    {
        // The first press starts the search: the button becomes "Cancelar búsqueda" and keeps
        // focus.
        openWithADifferentBracket();
        pressSearch();
        QVERIFY(cotejo().searching());
        QCOMPARE(searchButton()->text(), QStringLiteral("Cancelar búsqueda"));
        QVERIFY(searchButton()->hasFocus());
        // The same button, again with the keyboard, before any answer can land.
        QTest::keyClick(searchButton(), Qt::Key_Space);
        // Pressing it again cancels at once: searching stops, the label returns, the status says
        // the search was cancelled and the bar is hidden.
        QVERIFY(!cotejo().searching());
        QCOMPARE(searchButton()->text(), QStringLiteral("Buscar datos que den este recibo"));
        QCOMPARE(text("estadoBusqueda"), QStringLiteral("Búsqueda cancelada."));
        QVERIFY(!on("progresoBusqueda")->isVisibleTo(&cotejo()));
        // After every thread ends, the cancelled answer must not have landed: no candidates, and
        // the status unchanged.
        settleSearches();
        QCOMPARE(candidateCount(), 0);
        QCOMPARE(text("estadoBusqueda"), QStringLiteral("Búsqueda cancelada."));
        // Still usable: a new search answers.
        pressSearch();
        waitForSearch();
        QVERIFY(candidateCount() >= 1);
        QVERIFY(text("textoCandidato_0").contains(QStringLiteral("Antigüedad: Entre 2 y 5 años → Entre 5 y 7 años")));
    }

    void staleAnswersNeverLand_data()
    {
        // Each row gives a way to leave a running search behind, and the note the status must then
        // show.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("note");
        QTest::newRow("recalculated") << "recalculate"
                                      << "Búsqueda cancelada: se recalculó el recibo.";
        QTest::newRow("paper changed") << "paper"
                                       << "Búsqueda cancelada: cambió el recibo real.";
        QTest::newRow("form closed") << "close"
                                     << "Búsqueda cancelada.";
    }
    void staleAnswersNeverLand()
    {
        // Calculating again, typing into the paper and closing the form must each stop the running
        // search at once, with the note in each row.
        QFETCH(QString, how);
        QFETCH(QString, note);
        openWithADifferentBracket();
        pressSearch();
        QVERIFY(cotejo().searching());
        if (how == QStringLiteral("recalculate")) {
            click(entry(), QStringLiteral("Command1"));
        } else if (how == QStringLiteral("paper")) {
            typeLine(0, QStringLiteral("1"));
        } else if (how == QStringLiteral("close")) {
            cotejo().close();
        }
        QVERIFY(!cotejo().searching());
        QCOMPARE(text("estadoBusqueda"), note);
        // After every thread ends, no answer computed for the old receipt may land: no candidates,
        // the same note, and the button back on its search label.
        settleSearches();
        QCOMPARE(candidateCount(), 0);
        QCOMPARE(text("estadoBusqueda"), note);
        QCOMPARE(searchButton()->text(), QStringLiteral("Buscar datos que den este recibo"));
    }

    void searchIsAccessible()
    {
        // The search button must have a name and a description. Ctrl+F pressed in an amount field
        // starts the search and moves focus to the button, whose accessible name then reads
        // "Cancelar búsqueda".
        openWithADifferentBracket();
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(searchButton());
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Buscar datos que den este recibo"));
        QVERIFY(!button->text(QAccessible::Description).isEmpty());
        // Ctrl+F searches too.
        on("real_0")->setFocus();
        QTest::keyClick(on("real_0"), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(searchButton()->hasFocus());
        QVERIFY(cotejo().searching());
        QCOMPARE(QAccessible::queryAccessibleInterface(searchButton())->text(QAccessible::Name),
                 QStringLiteral("Cancelar búsqueda"));
        // When the answer lands, focus is on the first "Aplicar". The status, candidate text and
        // button each carry their own name, with the candidate's changes in the description.
        waitForSearch();
        QCOMPARE(QApplication::focusWidget(), on("aplicar_0"));
        QAccessibleInterface *state = QAccessible::queryAccessibleInterface(on("estadoBusqueda"));
        QCOMPARE(state->text(QAccessible::Name), QStringLiteral("Estado de la búsqueda"));
        QVERIFY(state->text(QAccessible::Description).contains(QStringLiteral("dan este recibo")));
        QAccessibleInterface *candidate = QAccessible::queryAccessibleInterface(on("textoCandidato_0"));
        QCOMPARE(candidate->text(QAccessible::Name), QStringLiteral("Candidato 1"));
        QVERIFY(candidate->text(QAccessible::Description).contains(QStringLiteral("Antigüedad")));
        QAccessibleInterface *apply = QAccessible::queryAccessibleInterface(on("aplicar_0"));
        QCOMPARE(apply->text(QAccessible::Name), QStringLiteral("Aplicar el candidato 1"));
        QVERIFY(apply->text(QAccessible::Description).contains(QStringLiteral("Antigüedad")));
        QCOMPARE(on<QPushButton>("aplicar_0")->text(), QStringLiteral("Aplicar"));
        // Every control of the search has a name of its own and takes the keyboard in order.
        for (const char *name : {"buscarDatos", "progresoBusqueda", "estadoBusqueda", "desplazaCandidatos"})
            QVERIFY2(!on(QLatin1String(name))->accessibleName().isEmpty(), name);
        // The search button and each "Aplicar" take Tab, in order from the search button to the
        // first candidate and then the second.
        QVERIFY((searchButton()->focusPolicy() & Qt::TabFocus) != 0);
        QVERIFY((on("aplicar_0")->focusPolicy() & Qt::TabFocus) != 0);
        searchButton()->setFocus();
        QTest::keyClick(searchButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), on("aplicar_0"));
        if (candidateCount() > 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), on("aplicar_1"));
        }
    }

    // A box unticked and "Calcular" again takes rows off the receipt: what was
    // typed on them stays, in its place; ticked again, it goes back to the rows.
    void rowThatGoesKeepsWhatWasTyped_data()
    {
        // In the first three rows the lines are typed; in the last two the rows that go away are
        // marked absent instead.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("tickedFirst"); // ticked before the first "Calcular"
        QTest::addColumn<bool>("absent");      // its rows marked "Ausente" rather than typed

        QTest::newRow("IOSPER typed") << "Iosper" << false << false;
        QTest::newRow("aporte jubilatorio typed") << "APORTEJUB" << false << false;
        QTest::newRow("transporte typed") << "transporte" << true << false;
        QTest::newRow("IOSPER absent") << "Iosper" << false << true;
        QTest::newRow("transporte absent") << "transporte" << true << true;
    }
    void rowThatGoesKeepsWhatWasTyped()
    {
        // A box ticked before the first run is unticked by the later click, and an unticked one is
        // ticked. Either way the change removes rows.
        QFETCH(QString, box);
        QFETCH(bool, tickedFirst);
        QFETCH(bool, absent);
        if (tickedFirst)
            click(entry(), box);
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        // Each line typed apart from the others: a peso per line more than Pagarel's.
        for (int i = 0; i < r.rowIndex; ++i)
            typeLine(i, typedCents(cents(r.rows[static_cast<std::size_t>(i)].amount) + 100 * (i + 1), true));
        click(entry(), box);
        // The run is computed from the changed box without pressing "Calcular", so the form still
        // shows the old rows.
        const pagarel::Receipt again = computed();
        // The rows the new run leaves out, by the n-th of each code.
        std::vector<int> gone;
        std::vector<bool> used(static_cast<std::size_t>(again.rowIndex), false);
        // Each old row pairs with the first unpaired new row with its code; rows left without a
        // pair are gone. For example, old codes A, B, A against new codes A, B leave index 2 gone.
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto code = r.rows[static_cast<std::size_t>(i)].code;
            int k = 0;
            while (k < again.rowIndex &&
                   (used[static_cast<std::size_t>(k)] || again.rows[static_cast<std::size_t>(k)].code != code))
                ++k;
            if (k < again.rowIndex)
                used[static_cast<std::size_t>(k)] = true;
            else
                gone.push_back(i);
        }
        QVERIFY2(!gone.empty(), qPrintable(box));
        // Absent marks are set on the old screen, before the recalculation that removes those
        // rows.
        for (int i : gone)
            if (absent)
                markAbsent(i);
        QStringList codes;
        QStringList typed;
        // Lines marked absent are expected to disappear. Typed lines must stay in place with their
        // text.
        for (int i = 0; i < r.rowIndex; ++i) {
            if (absent && std::find(gone.begin(), gone.end(), i) != gone.end())
                continue;
            codes << text(QStringLiteral("codigo_%1").arg(i));
            typed << on<QLineEdit>(QStringLiteral("real_%1").arg(i))->text();
        }
        const QStringList before = screen();

        // After "Calcular", the codes and typed amounts must be the same lists, in the same order.
        calculate(QStringLiteral("again"));
        // Every amount typed is there, in the paper's order; nothing empty was added.
        QCOMPARE(lineCount(), codes.size());
        QStringList shownCodes;
        QStringList shownTyped;
        for (int i = 0; i < lineCount(); ++i) {
            shownCodes << text(QStringLiteral("codigo_%1").arg(i));
            shownTyped << on<QLineEdit>(QStringLiteral("real_%1").arg(i))->text();
        }
        QCOMPARE(shownCodes, codes);
        QCOMPARE(shownTyped, typed);
        // Typed lines that the new run lacks become paper-only lines. The paper still has one line
        // per old row, and each such line shows "? no calculado", has no absent box, can still be
        // edited and is named in the summary.
        if (!absent) {
            // Each as a line only the paper has, which the comparison reads.
            QCOMPARE(int(cotejo().paper().lines.size()), r.rowIndex);
            for (int i : gone) {
                QCOMPARE(text(QStringLiteral("estado_%1").arg(i)), QStringLiteral("? no calculado"));
                QVERIFY(!on(QStringLiteral("ausente_%1").arg(i))->isVisibleTo(&cotejo()));
                QVERIFY(on(QStringLiteral("real_%1").arg(i))->isEnabled());
                QVERIFY2(text("resumen").contains(text(QStringLiteral("codigo_%1").arg(i))),
                         qPrintable(text("resumen")));
            }
        }

        // Ticked again: the rows come back with their amounts and marks, once each.
        click(entry(), box);
        calculate(QStringLiteral("again"));
        QCOMPARE(lineCount(), r.rowIndex);
        QCOMPARE(screen(), before);
        for (int i : gone)
            QCOMPARE(on<QCheckBox>(QStringLiteral("ausente_%1").arg(i))->isChecked(), absent);
    }

    // A paper's lines that Pagarel does not compute stand where the paper has
    // them, whether the paper comes from a cotejo file or from a search's "Aplicar".
    void paperOnlyLinesKeepThePapersOrder_data()
    {
        QTest::addColumn<int>("at"); // before the receipt's row of this index; -1 at the end
        QTest::addColumn<QStringList>("added");

        // at is the index of the receipt row the paper's own lines go before.
        QTest::newRow("first") << 0 << QStringList{"999"};
        QTest::newRow("in the middle") << 3 << QStringList{"999"};
        QTest::newRow("two together") << 2 << QStringList{"998", "999"};
        QTest::newRow("at the end") << -1 << QStringList{"999"};
    }
    void paperOnlyLinesKeepThePapersOrder()
    {
        // The paper copies the receipt rounded to the centavo and adds its own lines of raw
        // 1250000, which is 12500 centavos, or 125 pesos.
        QFETCH(int, at);
        QFETCH(QStringList, added);
        calculate();
        openFromMenu();
        const pagarel::Receipt r = computed();
        pagarel::RealReceipt paper;
        QStringList codes;
        const auto addOwn = [&] {
            for (const QString &code : added) {
                paper.lines.push_back({code.toStdString(), pagarel::Money::fromRaw(1250000)});
                codes << code;
            }
        };
        // When at is −1 no index matches, so the own lines are added after the loop, at the end.
        for (int i = 0; i < r.rowIndex; ++i) {
            if (i == at)
                addOwn();
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            paper.lines.push_back({std::string(row.code), pagarel::Money::fromRaw(cents(row.amount) * 100)});
            codes << pagarel::forms::toQString(row.code);
        }
        if (at < 0)
            addOwn();
        // The paper is put on the form directly, the way opening a file or "Aplicar" puts it. The
        // lines must appear in the paper's own order.
        cotejo().setPaper(paper);
        QStringList shown;
        for (int i = 0; i < lineCount(); ++i)
            shown << text(QStringLiteral("codigo_%1").arg(i));
        QCOMPARE(shown, codes);
        // Read back as typed, the paper is the one put: a saved file opens as it was.
        const pagarel::RealReceipt back = cotejo().paper();
        QCOMPARE(int(back.lines.size()), int(paper.lines.size()));
        for (std::size_t i = 0; i < paper.lines.size(); ++i) {
            QCOMPARE(back.lines[i].code, paper.lines[i].code);
            QCOMPARE(back.lines[i].amount.raw(), paper.lines[i].amount.raw());
        }
        // And the next "Calcular" keeps them there.
        calculate(QStringLiteral("again"));
        shown.clear();
        for (int i = 0; i < lineCount(); ++i)
            shown << text(QStringLiteral("codigo_%1").arg(i));
        QCOMPARE(shown, codes);
    }

    void accessibleNames()
    {
        // Typing 1 into the first line, code 001, makes it differ. Its accessible name must name
        // the code, and its description must start with the state.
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
        // The absent box's name must say which line it marks as missing from the paper.
        QAccessibleInterface *absent = QAccessible::queryAccessibleInterface(on("ausente_1"));
        QVERIFY(absent->text(QAccessible::Name).endsWith(QStringLiteral("no está en el recibo real")));
        // Tab goes down the column of amounts.
        on("real_0")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() == on("ausente_0") || QApplication::focusWidget() == on("real_1"));
    }
};

// Creates the application, runs every private slot in declaration order, and returns the number of
// failed tests.
QTEST_MAIN(TestCotejo)
#include "tst_cotejo.moc"
