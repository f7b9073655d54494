// The comparison form on a real desktop (Xvfb and openbox, started and
// stopped here): opened from the receipt's context menu with a real right
// click, the paper's amounts typed with real keys, Enter going down the
// column. A picture of the filled form is kept for people to look at.

#include "accessibility.h"
#include "advertencia.h"
#include "cotejo.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "paycalculator.h"
#include "qtspanish.h"
#include "real_input.h"
#include "receipt_menu.h"
#include "state_wait.h"
#include "x_session_main.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <memory>

using pagarel::forms::FormSet;
using pagarel::test::ctl;
using pagarel::test::kStateWait;
using pagarel::test::pointAt;
using pagarel::test::xdotool;

namespace
{

// Handed to execUnderX in main; when it holds any text, initTestCase skips every test with that
// text as the reason.
QString skipReason;

} // namespace

// Each test slot builds its own FormSet through showFifteenHoursReceipt and drops it at its end,
// so a slot never sees windows left by the one before.
class TestCotejoX11 : public QObject
{
    Q_OBJECT

private:
    // 15 hours of the middle level, "Entre 2 y 5 años", IOSPER: the receipt on screen.
    void showFifteenHoursReceipt()
    {
        // A fresh FormSet per slot means the entry form starts from its start-up state, whatever
        // the previous slot clicked.
        forms_ = std::make_unique<FormSet>();
        auto &entry = forms_->ingresoForm();
        entry.show();
        QVERIFY(QTest::qWaitForWindowExposed(&entry, kStateWait));
        // Choosing the middle level, typing 15 hours, bracket Option3 and IOSPER, then Command1
        // ("Calcular"); the order matters because the hour field is only shown once its category
        // is on.
        ctl<QAbstractButton>(entry, QStringLiteral("horasmedio"))->click();
        ctl<QLineEdit>(entry, QStringLiteral("numerohorasmed"))->setText(QStringLiteral("15"));
        ctl<QAbstractButton>(entry, QStringLiteral("Option3"))->click();
        ctl<QAbstractButton>(entry, QStringLiteral("Iosper"))->click();
        ctl<QAbstractButton>(entry, QStringLiteral("Command1"))->click();
        // The receipt window becoming active is what proves Calcular produced a receipt. A failed
        // check here returns only from this helper, so callers test QTest::currentTestFailed()
        // themselves.
        QVERIFY(QTest::qWaitForWindowActive(&forms_->haberesForm(), kStateWait));
    }

    // Owns every form of the run; resetting it at the end of a slot closes all their windows.
    std::unique_ptr<FormSet> forms_;

private slots:
    void initTestCase()
    {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        // The real clicks and keys go through the X server with xdotool, so only the xcb platform
        // can receive them.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        pagarel::forms::installLook();
        pagarel::installQtSpanish();
        pagarel::forms::installAccessibility();
    }

    void openFromTheMenuAndType()
    {
        // A QVERIFY failure inside the helper ends only the helper, hence the check right after
        // it.
        showFifteenHoursReceipt();
        if (QTest::currentTestFailed())
            return;
        auto &receipt = forms_->haberesForm();

        // A real right click on the receipt, then the menu's fourth entry.
        QMenu *menu = pagarel::test::rightClickReceipt(receipt);
        QVERIFY(menu);
        QVERIFY(QTest::qWaitForWindowExposed(menu, kStateWait));
        // Checking the text of entry 3 first keeps the click below from landing on some other
        // action if the menu's order changes.
        QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("Cotejar con el recibo real…"));
        // The pointer is moved to the centre of that action's rectangle; the following "click 1"
        // is a real left-button press and release there.
        QVERIFY(pointAt(menu, menu->actionGeometry(menu->actions().at(3)).center()));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        // Looks up the comparison form by object name among the visible top-level windows; the
        // cast gives both returns the same QWidget * type.
        const auto shownForm = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("Cotejo") && w->isVisible())
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        QVERIFY(QTest::qWaitFor([&] { return shownForm() != nullptr; }, kStateWait));
        // Dereferenced only after the wait above has seen it non-null.
        QWidget &cotejo = *shownForm();
        QVERIFY(QTest::qWaitForWindowActive(&cotejo, kStateWait));
        // Typed keys go to whatever has the focus, so nothing is typed until the first amount
        // field, real_0, holds it.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == cotejo.findChild<QWidget *>("real_0"); },
                                kStateWait));

        // The paper: every amount as computed, rounded to the centavo, but 010 one peso more.
        auto &in = static_cast<pagarel::forms::ingreso &>(forms_->ingresoForm());
        // Built with the locale's decimal point, as the forms use, so its amounts match what the
        // form computes.
        const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
        // Hours need no position, hence the empty SelectedCargo; std::get throws if the outcome is
        // not a Receipt.
        const auto r = std::get<pagarel::Receipt>(calculator.run(in.payInput(), {}));
        int seniority = -1;
        for (int i = 0; i < r.rowIndex; ++i) {
            const auto &row = r.rows[static_cast<std::size_t>(i)];
            const qint64 raw = row.amount.raw();
            // Rounds the raw amount to centavos, half up for non-negative values: raw 123456 gives
            // (123456 + 50) / 100 = 1235, typed as 12.35 with the locale's separator.
            qint64 cents = (raw + 50) / 100;
            if (row.code == "010") {
                seniority = i;
                cents += 100;
            }
            const QString typed = QLocale::system().toString(static_cast<double>(cents) / 100.0, 'f', 2);
            QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed}));
            auto *edit = ctl<QLineEdit>(cotejo, QStringLiteral("real_%1").arg(i));
            // Waiting for the whole text to arrive keeps Return from racing the keystrokes typed
            // with a 20 ms delay each.
            QVERIFY(QTest::qWaitFor([&] { return edit->text() == typed; }, kStateWait));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            // Return moves the focus down the column; waiting for it to leave this edit makes sure
            // the next amount goes into the next line.
            QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != edit; }, kStateWait));
        }
        QVERIFY(seniority >= 0);
        // After the last amount line, Return lands on the total of the haberes.
        QCOMPARE(QApplication::focusWidget(), cotejo.findChild<QWidget *>("real_thaberes"));
        auto *summary = ctl<QLabel>(cotejo, QStringLiteral("resumen"));
        // With 12 lines, for example, the summary reads "11 de 12 líneas coinciden; difiere 010:
        // ver causas".
        QCOMPARE(
            summary->text(),
            QStringLiteral("%1 de %2 líneas coinciden; difiere 010: ver causas").arg(r.rowIndex - 1).arg(r.rowIndex));
        QCOMPARE(ctl<QLabel>(cotejo, QStringLiteral("estado_%1").arg(seniority))->text(), QStringLiteral("✗ difiere"));
        QVERIFY(!ctl<QLabel>(cotejo, QStringLiteral("causa_%1").arg(seniority))->text().isEmpty());

        QDir().mkpath(QStringLiteral(PAGAREL_SCREENSHOT_DIR));
        // Lets the last repaints run so the grab shows the filled form.
        QApplication::processEvents();
        // grabWindow(0) takes the whole screen; cropping to the frame geometry keeps the window
        // manager's border in the picture.
        const QImage shot = cotejo.screen()->grabWindow(0).toImage().copy(cotejo.frameGeometry());
        QVERIFY(shot.save(QStringLiteral(PAGAREL_SCREENSHOT_DIR "/cotejo.png")));
        // Closes every form before the next slot builds its own.
        forms_.reset();
    }

    // The pay office's file says 21 hours and "Entre 5 y 7 años" where the
    // teacher typed 15 and "Entre 2 y 5 años": the paper is typed with real
    // keys, Ctrl+F searches, Space applies the first candidate, and then
    // every line coincides.
    void searchAndApply()
    {
        showFifteenHoursReceipt();
        if (QTest::currentTestFailed())
            return;
        auto &receipt = forms_->haberesForm();
        // This slot opens the comparison through the action directly; the menu path is already
        // covered by openFromTheMenuAndType.
        ctl<QAction>(receipt, QStringLiteral("accionCotejar"))->trigger();
        auto &cotejo = forms_->cotejoForm();
        QVERIFY(QTest::qWaitForWindowActive(&cotejo, kStateWait));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == cotejo.findChild<QWidget *>("real_0"); },
                                kStateWait));

        auto &in = static_cast<pagarel::forms::ingreso &>(forms_->ingresoForm());
        const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
        const auto entered = std::get<pagarel::Receipt>(calculator.run(in.payInput(), {}));
        // The office's data: the same input with 21 middle-level hours and seniority bracket 4.
        pagarel::PayInput office = in.payInput();
        office.numerohorasmed = "21";
        office.seniorityBracket = 4;
        const auto paper = std::get<pagarel::Receipt>(calculator.run(office, {}));
        // The paper must have as many lines as the receipt on screen, since the amounts are typed
        // line by line into its rows.
        QCOMPARE(paper.rowIndex, entered.rowIndex);
        // Rounds to centavos half away from zero: raw -12350 gives -((12350 + 50) / 100) = -124,
        // typed as -1.24.
        const auto typed = [](pagarel::Money m) {
            const qint64 raw = m.raw();
            return QLocale::system().toString(
                static_cast<double>(raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100)) / 100.0, 'f', 2);
        };
        const auto typeHere = [&](QLineEdit *edit, const QString &text) {
            QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}));
            QVERIFY(QTest::qWaitFor([&] { return edit->text() == text; }, kStateWait));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != edit; }, kStateWait));
        };
        for (int i = 0; i < paper.rowIndex; ++i) {
            const auto &row = paper.rows[static_cast<std::size_t>(i)];
            // The codes must line up row for row, or an amount would be typed against another
            // line.
            QCOMPARE(row.code, entered.rows[static_cast<std::size_t>(i)].code);
            typeHere(ctl<QLineEdit>(cotejo, QStringLiteral("real_%1").arg(i)), typed(row.amount));
        }
        // Past the two totals left empty, the net pay.
        for (const char *total : {"real_thaberes", "real_tdescuentos"}) {
            // The two totals are left empty; Return on each only passes the focus on.
            QWidget *edit = cotejo.findChild<QWidget *>(total);
            QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, kStateWait));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        }
        auto *liquido = ctl<QLineEdit>(cotejo, QStringLiteral("real_liquido"));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == liquido; }, kStateWait));
        // The net pay is typed last, after the two totals.
        typeHere(liquido, typed(paper.netPay));
        auto *summary = ctl<QLabel>(cotejo, QStringLiteral("resumen"));
        // Different hours and bracket make some lines differ, so the summary speaks of lines that
        // "difieren".
        QVERIFY2(summary->text().contains(QStringLiteral("difieren")), qPrintable(summary->text()));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
        auto *search = ctl<QAbstractButton>(cotejo, QStringLiteral("buscarDatos"));
        // The first "Aplicar" button appearing is the sign that the search has answered.
        QVERIFY(QTest::qWaitFor([&] { return cotejo.findChild<QWidget *>("aplicar_0") != nullptr; }, kStateWait));
        // Once the candidates are shown the search is over and its button shows its idle caption
        // again.
        QVERIFY(!forms_->cotejoForm().searching());
        QCOMPARE(search->text(), QStringLiteral("Buscar datos que den este recibo"));
        // The first candidate must name both changes, the hours 15 → 21 and the bracket, as one
        // proposal.
        const QString first = ctl<QLabel>(cotejo, QStringLiteral("textoCandidato_0"))->text();
        QVERIFY2(first.contains(QStringLiteral("Número de horas N. Medio: 15 → 21")) &&
                     first.contains(QStringLiteral("Antigüedad: Entre 2 y 5 años → Entre 5 y 7 años")),
                 qPrintable(first));

        QDir().mkpath(QStringLiteral(PAGAREL_SCREENSHOT_DIR));
        QApplication::processEvents();
        const QImage shot = cotejo.screen()->grabWindow(0).toImage().copy(cotejo.frameGeometry());
        QVERIFY(shot.save(QStringLiteral(PAGAREL_SCREENSHOT_DIR "/cotejo_candidatos.png")));

        // Ctrl+F took the keyboard to the search, and its answer to the first "Aplicar".
        QWidget *apply = cotejo.findChild<QWidget *>("aplicar_0");
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == apply; }, kStateWait));
        QCOMPARE(QApplication::focusWidget(), apply);
        // Space presses the focused "Aplicar"; applying removes the candidate buttons, which is
        // what the next wait sees.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
        QVERIFY(QTest::qWaitFor([&] { return cotejo.findChild<QWidget *>("aplicar_0") == nullptr; }, kStateWait));
        QVERIFY(QTest::qWaitForWindowActive(&cotejo, kStateWait));
        const int lines = paper.rowIndex;
        // After applying, the receipt is the paper's, so every line coincides, e.g. "12 de 12
        // líneas coinciden".
        QCOMPARE(summary->text(), QStringLiteral("%1 de %1 líneas coinciden").arg(lines));
        for (int i = 0; i < lines; ++i)
            QCOMPARE(ctl<QLabel>(cotejo, QStringLiteral("estado_%1").arg(i))->text(), QStringLiteral("✓ coincide"));
        QCOMPARE(ctl<QLabel>(cotejo, QStringLiteral("estado_liquido"))->text(), QStringLiteral("✓ coincide"));
        // Applying wrote the office's hours back into the entry form.
        QCOMPARE(ctl<QLineEdit>(forms_->ingresoForm(), QStringLiteral("numerohorasmed"))->text(), QStringLiteral("21"));
        QApplication::processEvents();
        const QImage applied = cotejo.screen()->grabWindow(0).toImage().copy(cotejo.frameGeometry());
        QVERIFY(applied.save(QStringLiteral(PAGAREL_SCREENSHOT_DIR "/cotejo_aplicado.png")));
        forms_.reset();
    }
};

int main(int argc, char **argv)
{
    return pagarel::test::execUnderX<TestCotejoX11>(argc, argv, PAGAREL_OPENBOX_RC, skipReason);
}

#include "tst_cotejo_x11.moc"
