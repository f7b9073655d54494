// The data-entry form, the position selection form and the error notice,
// driven through their controls by clicks and keys, found by object name.

#include "accessibility.h"
#include "advertencia.h"
#include "catalogue.h"
#include "error.h"
#include "fields.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "paycalculator.h"
#include "qtspanish.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace pagarel;
using namespace pagarel::forms;

using pagarel::test::ctl;
using pagarel::test::qs;
using pagarel::test::typeKeys;

namespace
{

// Catalogue row of the n-th (1-based) position with this name.
int nthRowNamed(const QString &name, int n)
{
    // Counts down n on each row with this name and returns the row where n reaches zero; with
    // fewer matches, or n of zero or less, the result is -1.
    for (int i = 0; i < PositionCatalogue::rowCount(); ++i)
        if (qs(PositionCatalogue::rowAt(i).name) == name && --n == 0)
            return i;
    return -1;
}

// The codes of the first rowIndex rows, in receipt order.
QStringList receiptCodes(const Receipt &r)
{
    QStringList codes;
    for (int i = 0; i < r.rowIndex; ++i)
        codes << qs(r.rows[static_cast<std::size_t>(i)].code);
    return codes;
}

// The five hour fields and, in the same order, their captions: Label3 belongs to numerohorasmed,
// Label4 to numerohorassup, Label2, Label7 and Label6 to the three extra fields.
const QStringList kHourBoxes = {"numerohorasmed", "numerohorassup", "numhorascod06", "numhorasincen", "numhorascod113"};
const QStringList kHourCaptions = {"Label3", "Label4", "Label2", "Label7", "Label6"};
// The labels that show the chosen position on the entry form after the selection form's "Listo".
const QStringList kDisplay = {"cargoselect",   "codcartit",     "codcarval",    "puncartit",    "puncarval",
                              "punproljortit", "punproljorval", "punjorcomtit", "punjorcomval", "puntardiftit",
                              "puntardifval",  "puncompbastit", "puncompbasval"};

// Builds a colour from a "#RRGGBB" text.
QColor rgb(const char *hex)
{
    return QColor(QString::fromLatin1(hex));
}

} // namespace

// init builds a fresh FormSet for each test function and each data row, and cleanup destroys it,
// so no test sees another's state.
class FormsEntryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormSet> forms;
    // Points into forms; it is null between tests.
    ingreso *entry = nullptr;
    // The locale's decimal separator, read once in initTestCase.
    QChar sep;

    QWidget &adv() { return forms->advertenciaForm(); }
    QWidget &err() { return forms->errorForm(); }

    // A real mouse press and release in the control's centre, so the control's own click handling
    // runs as for a user.
    void click(const QString &name) { QTest::mouseClick(ctl(*entry, name), Qt::LeftButton); }
    void clickOn(QWidget &form, const QString &name) { QTest::mouseClick(ctl(form, name), Qt::LeftButton); }
    // Replaces a field's text key by key: the whole text is selected, Backspace removes it when
    // there is any, and typeKeys types the new one so every keystroke handler runs.
    void type(QWidget &form, const QString &name, const QString &text)
    {
        QLineEdit *edit = ctl<QLineEdit>(form, name);
        edit->setFocus();
        edit->selectAll();
        if (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        typeKeys(edit, text);
    }
    QString text(QWidget &form, const QString &name) { return ctl<QLineEdit>(form, name)->text(); }
    // Whether the named button of the entry form is checked.
    bool on(const QString &name) { return ctl<QAbstractButton>(*entry, name)->isChecked(); }
    // Visible within its form (the form itself may be hidden).
    bool shown(QWidget &form, const QString &name) { return ctl(form, name)->isVisibleTo(&form); }

    // Chooses the position of this catalogue row from the name list with the keyboard.
    void chooseName(int row)
    {
        // Jumps to the entry just above the row, which the comment says runs nothing; the Down key
        // then lands on the row as a user's choice. For row 5, index 4 is set and Down reaches 5.
        QComboBox *box = ctl<QComboBox>(adv(), "cargox");
        box->setCurrentIndex(row - 1); // from code: runs nothing
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
    }
    // Opens the selection form with "Cargo" and types a code into the cleared code field.
    void openSelectionAndType(const QString &code)
    {
        // "Cargo" opens the selection form; the click into the code field empties it, so the typed
        // code replaces what was there.
        click("cargo");
        clickOn(adv(), "codcargo");
        QTest::keyClicks(ctl(adv(), "codcargo"), code);
    }
    Receipt engineReceipt()
    {
        // Computes the receipt the way the forms do; the selected position is read only if the
        // selection form exists, otherwise an empty one is used. A non-receipt outcome ends the
        // whole run with qFatal.
        const PayCalculator calc(QLocale::system().decimalPoint().toStdString());
        const SelectedCargo cargo =
            forms->hasAdvertencia() ? forms->advertenciaForm().selectedCargo() : SelectedCargo{};
        PayOutcome out = calc.run(entry->payInput(), cargo);
        if (!std::holds_alternative<Receipt>(out))
            qFatal("the engine gave no receipt");
        return std::get<Receipt>(out);
    }
    // Asks hasHaberes first, so checking does not itself bring the receipt form into being.
    bool receiptShown() { return forms->hasHaberes() && forms->haberesForm().isVisible(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpState();
    void everyDescribedFieldHasItsControl();
    void restoreInputReadsBack_data();
    void restoreInputReadsBack();
    void layout_data();
    void layout();
    void fontsMapToLiberation();
    void tabOrder();
    void typicalRun();
    void categorySwitching_data();
    void categorySwitching();
    void cargoClickedAgainReopensSelection();
    void typingACodeDigitByDigit();
    void typingACodeRightAfterOpening();
    void lookup_data();
    void lookup();
    void duplicateNames_data();
    void duplicateNames();
    void nameChosenFromTheOpenList();
    void openListKeysChooseHoverDoesNot_data();
    void openListKeysChooseHoverDoesNot();
    void wheelNeedsFocus_data();
    void wheelNeedsFocus();
    void clickIntoCodeFieldClears();
    void typingIntoNameBoxSelectsNothing();
    void salirSinDatos();
    void closingSelectionActsAsSalirSinDatos();
    void listoInInitialState();
    void listoWritesTheDisplay();
    void enterOnSelectionPressesListo();
    void seniority_data();
    void seniority();
    void incentive();
    void countFields_data();
    void countFields();
    void zonaTypingChoosesNothing();
    void enterPressesCalcular_data();
    void enterPressesCalcular();
    void noCategoryShowsError();
    void errorKeysAndFrame_data();
    void errorKeysAndFrame();
    void errorStaysOpenWhileAReceiptIsComputed();
    void refusal_data();
    void refusal();
    void cargoWithoutPositionIsRefused();
    void decimalSeparatorFollowsLocale();
    void returnFromReceipt();
    void salirEndsTheProgram_data();
    void salirEndsTheProgram();
    void screenshots();
};

// The offscreen platform cannot raise windows or grab the keyboard; it says so
// on every showing. Those notes are dropped, everything else is kept.
QtMessageHandler previousHandler = nullptr;
// Every message except those notes goes on to the handler that was installed before this one.
void dropOffscreenNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

void FormsEntryTest::initTestCase()
{
    // Installed before any window is shown, so the first showing's notes are dropped too.
    previousHandler = qInstallMessageHandler(dropOffscreenNotes);
    const QString pinned = pagarel::test::pinTestLocale();
    // The forms read QLocale::system(); the test's environment must set it.
    QCOMPARE(QLocale::system().name(), pinned);
    sep = QLocale::system().decimalPoint().at(0);
    // es_AR writes decimals with a comma; the other pinned locale is expected to use a point.
    QCOMPARE(sep, pinned == QLatin1String("es_AR") ? QChar(',') : QChar('.'));
    // Look, Spanish Qt texts and accessibility are installed once for all tests.
    installLook();
    pagarel::installQtSpanish();
    installAccessibility();
}

void FormsEntryTest::init()
{
    forms = std::make_unique<FormSet>();
    entry = &forms->ingresoForm();
    entry->show();
    // Activating the window lets key events sent to its controls behave as with a focused window.
    entry->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(entry));
}

void FormsEntryTest::cleanup()
{
    // Destroying the FormSet closes every form, including any left open by a failed check.
    forms.reset();
    entry = nullptr;
}

void FormsEntryTest::startUpState()
{
    QCOMPARE(entry->windowTitle(), QString("Ingreso de datos"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(entry->size(), QSize(792, 566));
    QCOMPARE(entry->minimumSize(), entry->maximumSize());
    QCOMPARE(entry->focusWidget(), ctl(*entry, "Docente"));
    QVERIFY(text(*entry, "Docente").isEmpty());

    for (const char *name : {"cargo", "horasmedio", "horassup", "transporte", "inasist", "hijos", "hijosdisc",
                             "conyuge", "Iosper", "Osplad", "VELDOR", "APORTEJUB", "cajacomp", "Ley4035", "Seguro3011"})
        QVERIFY2(!on(name), name);
    for (int i = 1; i <= 12; ++i)
        QVERIFY(!on(QString("Option%1").arg(i)));
    // The incentive is the only option on at start, and its text box says "Si".
    QVERIFY(on("opincentivo"));
    QCOMPARE(text(*entry, "Text1"), QString("Si"));
    QCOMPARE(text(*entry, "porcantig"), QString("0 %"));

    auto *zona = ctl<QComboBox>(*entry, "zona");
    QCOMPARE(zona->currentText(), QString("Ubicación Escuela (Zona)"));
    // With no zone chosen the index is -1 and the box shows its prompt text instead of an entry.
    QCOMPARE(zona->currentIndex(), -1);
    QCOMPARE(zona->count(), 5);
    QCOMPARE(zona->itemText(4), QString("Zona Inhóspita"));
    // The list is the scale's zones, in its order.
    for (int i = 0; i < zona->count(); ++i) {
        const std::string_view zone = Scale::september2008().zones[static_cast<std::size_t>(i)].name;
        QCOMPARE(zona->itemText(i), QString::fromUtf8(zone.data(), qsizetype(zone.size())));
    }

    // Every count and hour field starts hidden and holds "0".
    for (const QString &box : kHourBoxes + QStringList{"cantkm", "dinasist", "cantidadhijos", "cantidadhijosdisc"}) {
        QVERIFY2(!shown(*entry, box), qPrintable(box));
        QCOMPARE(text(*entry, box), QString("0"));
    }
    for (const QString &label : kDisplay + kHourCaptions + QStringList{"mensajekm"})
        QVERIFY2(!shown(*entry, label), qPrintable(label));

    const PayInput in = entry->payInput();
    QCOMPARE(in.category, Category::None);
    QCOMPARE(in.seniorityBracket, 0);
    QCOMPARE(in.zona, -1);
    QVERIFY(in.opincentivo);

    // The other forms come into being only when first needed.
    QVERIFY(!forms->hasAdvertencia());
    QVERIFY(!forms->hasError());
    QVERIFY(!forms->hasHaberes());
}

// One row per control: its place in twips, colours, font and texts.
// A cotejo file puts a run's data back on the form: the category, bracket and
// zone come back as the form shows and reads them, from any state before.
void FormsEntryTest::restoreInputReadsBack_data()
{
    // Each row restores a category, a bracket and a zone, and names the main hour field that
    // should stay visible.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("bracket");
    QTest::addColumn<int>("zona");
    QTest::addColumn<QString>("hoursField"); // the main hour field left visible, or none

    // Bracket 0 and zone -1 stand for none chosen.
    QTest::newRow("nothing") << int(Category::None) << 0 << -1 << QString();
    QTest::newRow("cargo, bracket 1, zone 0") << int(Category::Cargo) << 1 << 0 << QString();
    QTest::newRow("medio, bracket 12, zone 4") << int(Category::HsMedio) << 12 << 4 << QStringLiteral("numerohorasmed");
    QTest::newRow("superior, bracket 5, no zone")
        << int(Category::HsSuperior) << 5 << -1 << QStringLiteral("numerohorassup");
}

void FormsEntryTest::restoreInputReadsBack()
{
    QFETCH(int, category);
    QFETCH(int, bracket);
    QFETCH(int, zona);
    QFETCH(QString, hoursField);

    // Another state first, so that nothing passes by being the start-up one.
    click(QStringLiteral("horassup"));
    click(QStringLiteral("Option7"));
    ctl<QComboBox>(*entry, QStringLiteral("zona"))->setCurrentIndex(2);

    PayInput in;
    in.category = static_cast<Category>(category);
    in.seniorityBracket = bracket;
    in.zona = zona;
    // Only the category's own hour field gets a value; the other keeps "0".
    in.numerohorasmed = in.category == Category::HsMedio ? "12" : "0";
    in.numerohorassup = in.category == Category::HsSuperior ? "9" : "0";
    entry->restoreInput(in);

    const PayInput back = entry->payInput();
    QCOMPARE(int(back.category), category);
    QCOMPARE(back.seniorityBracket, bracket);
    QCOMPARE(back.zona, zona);
    QCOMPARE(back.numerohorasmed, in.numerohorasmed);
    QCOMPARE(back.numerohorassup, in.numerohorassup);
    // Bracket 0 has no percentage, so "0 %" is expected; otherwise the scale's percent is shown.
    const int percent = bracket > 0 ? Scale::september2008().seniorityPercent(bracket) : 0;
    QCOMPARE(ctl<QLineEdit>(*entry, QStringLiteral("porcantig"))->text(), QStringLiteral("%1 %").arg(percent));
    auto *zone = ctl<QComboBox>(*entry, QStringLiteral("zona"));
    QCOMPARE(zone->currentIndex(), zona);
    // With no zone the box falls back to its prompt text.
    if (zona < 0)
        QCOMPARE(zone->currentText(), QStringLiteral("Ubicación Escuela (Zona)"));
    // For "cargo" and for no category neither main hour field is visible.
    for (const char *name : {"numerohorasmed", "numerohorassup"})
        QCOMPARE(ctl(*entry, QLatin1String(name))->isVisible(), hoursField == QLatin1String(name));
}

void FormsEntryTest::layout_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("name");
    // The place and size in twips, the unit the expected numbers are written in.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("fore");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");

    // Each row is named "form.name"; the tool tip defaults to none.
    auto row = [](const char *form, const char *name, QRect r, const char *back, const char *fore, const char *family,
                  double points, bool bold, const char *caption, const char *tip = "") {
        QTest::addRow("%s.%s", form, name)
            << QString(form) << QString(name) << r << QString(back) << QString(fore) << QString(family) << points
            << bold << QString::fromUtf8(caption) << QString::fromUtf8(tip);
    };
    // Shorthands for the two requested families; fontsMapToLiberation checks what they resolve to.
    const char *A = "Arial";
    const char *M = "MS Sans Serif";
    const char *hoursTip = "Ingrese la cantidad de horas";

    row("ingreso", "Label5", {420, 120, 2325, 360}, "#C0FFC0", "#0000C0", A, 9.75, true, "Apellido y nombre:");
    row("ingreso", "Docente", {2760, 120, 3945, 345}, "#C0FFC0", "#000080", M, 9.75, false, "");
    row("ingreso", "Label9", {6960, 120, 4785, 405}, "#FFFFFF", "#0000FF", A, 12, true, "Pagarel");
    row("ingreso", "Label10", {6960, 600, 4785, 405}, "#FFFFFF", "#0000FF", A, 12, true, "Septiembre de 2.008");
    row("ingreso", "Frame2", {135, 675, 6570, 735}, "#00FF00", "#0000FF", M, 8.25, false, "Categoría");
    row("ingreso", "cargo", {120, 240, 1575, 375}, "#FF8000", "#0000FF", A, 9.75, true, "Cargo",
        "Seleccione para evaluar un cargo");
    row("ingreso", "horasmedio", {1920, 240, 2055, 375}, "#FF8000", "#0000FF", A, 9.75, true, "Hs. N. Medio",
        "Seleccione para evaluar horas de nivel medio");
    row("ingreso", "horassup", {4440, 240, 1935, 375}, "#FF8000", "#0000FF", A, 9.75, true, "Hs. N. Superior",
        "Seleccione para evaluar horas de nivel superior");
    row("ingreso", "cargoselect", {120, 1560, 120, 300}, "#C0FFFF", "#000080", A, 9.75, false, "");
    row("ingreso", "codcartit", {120, 2040, 1380, 330}, "#00FF00", "#000080", A, 8.25, false, "Código del cargo");
    row("ingreso", "codcarval", {120, 2505, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "puncartit", {1560, 2040, 1380, 330}, "#00FF00", "#000080", A, 8.25, false, "Puntaje del cargo");
    row("ingreso", "puncarval", {1560, 2505, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "puncompbastit", {3000, 2040, 1380, 330}, "#00FF00", "#000080", A, 8.25, false, "Comp de Básico");
    row("ingreso", "puncompbasval", {3000, 2505, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "punproljortit", {4440, 2040, 1380, 330}, "#00FF00", "#000080", A, 8.25, false, "Puntos prol jorn");
    row("ingreso", "punproljorval", {4440, 2520, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "punjorcomtit", {5880, 2040, 1380, 330}, "#00FF00", "#000080", A, 8.25, false, "Puntos Jor comp");
    row("ingreso", "punjorcomval", {5880, 2520, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "puntardiftit", {7320, 2040, 1425, 330}, "#00FF00", "#000080", A, 8.25, false, "Puntos tarea difer");
    row("ingreso", "puntardifval", {7320, 2520, 1380, 330}, "#C0FFC0", "#0000C0", A, 9.75, false, "");
    row("ingreso", "numerohorasmed", {2520, 2115, 855, 330}, "#C0FFC0", "#0000C0", A, 9, true, "0", hoursTip);
    row("ingreso", "numerohorassup", {4920, 2115, 855, 330}, "#C0FFC0", "#0000C0", A, 9, true, "0", hoursTip);
    row("ingreso", "numhorascod06", {4920, 2520, 855, 285}, "#C0FFC0", "#0000C0", A, 9, true, "0", hoursTip);
    row("ingreso", "numhorasincen", {4920, 2880, 855, 285}, "#C0FFC0", "#0000C0", A, 9, true, "0", hoursTip);
    row("ingreso", "numhorascod113", {4920, 3210, 855, 285}, "#C0FFC0", "#0000C0", A, 9, true, "0", hoursTip);
    row("ingreso", "Label3", {2265, 1515, 1515, 480}, "#00FF00", "#0000C0", A, 8.25, true, "Número de horas N. Medio");
    row("ingreso", "Label4", {4680, 1515, 1515, 480}, "#00FF00", "#0000C0", A, 8.25, true,
        "Número de horas N. Superior");
    row("ingreso", "Label2", {2040, 2520, 2745, 255}, "#C0FFC0", "#0000C0", M, 8.25, false,
        "Número de horas con código 06");
    row("ingreso", "Label7", {2040, 2880, 2775, 255}, "#C0FFC0", "#0000C0", M, 8.25, false,
        "Número de horas con incentivo");
    row("ingreso", "Label6", {2040, 3240, 2745, 255}, "#C0FFC0", "#0000C0", M, 8.25, false,
        "Número de horas con código 113");
    row("ingreso", "opincentivo", {105, 3480, 1260, 435}, "#00FF00", "#000080", A, 9.75, true, "Incentivo",
        "Deshabilite si no se cobra");
    row("ingreso", "Text1", {1440, 3495, 495, 420}, "#C0FFC0", "#0000C0", A, 9, true, "Si");
    row("ingreso", "transporte", {120, 4080, 1575, 375}, "#FF8000", "#000080", A, 9, true, "Transporte");
    row("ingreso", "cantkm", {1920, 4080, 615, 315}, "#C0FFC0", "#0000C0", A, 9, true, "0", "¿Cuántos Km semanales?");
    row("ingreso", "mensajekm", {2760, 4080, 2835, 315}, "#C0FFC0", "#0000C0", A, 9, false, "cantidad de km semanales");
    row("ingreso", "zona", {120, 4560, 2775, 330}, "#C0FFC0", "#0000C0", A, 8.25, true, "Ubicación Escuela (Zona)");
    row("ingreso", "inasist", {120, 6000, 1980, 405}, "#FF8000", "#000080", A, 9, true, "Inasistencias Just",
        "Haga Click si tiene inasistencias");
    row("ingreso", "dinasist", {2160, 6000, 495, 360}, "#C0FFC0", "#0000C0", A, 9, true, "0", "Cantidad de días.");
    row("ingreso", "hijos", {240, 6600, 1695, 255}, "#C0FFC0", "#0000C0", A, 8.25, true, "Hijos");
    row("ingreso", "cantidadhijos", {2160, 6600, 495, 285}, "#C0FFC0", "#0000C0", A, 9, true, "0", "¿Cuántos Hijos?");
    row("ingreso", "hijosdisc", {240, 6960, 1695, 255}, "#C0FFC0", "#0000C0", A, 8.25, true, "Hijos Diferenc");
    row("ingreso", "cantidadhijosdisc", {2160, 6960, 495, 285}, "#C0FFC0", "#0000C0", A, 9, true, "0",
        "¿Cuántos Hijos?");
    row("ingreso", "conyuge", {240, 7320, 1695, 255}, "#C0FFC0", "#0000C0", A, 8.25, true, "Conyuge");
    // Pictures and shapes have no colours or font to check: only place, text and tip.
    row("ingreso", "Shape1", {120, 6480, 2775, 1215}, "", "", "", 0, false, "");
    row("ingreso", "Frame3", {3360, 4560, 2175, 3135}, "#FF8000", "#0000FF", A, 9.75, false, "Descuentos");
    // The seven deduction buttons stand 360 twips apart from 240: APORTEJUB, the fourth, sits at
    // 240 + 3 × 360 = 1320.
    const char *deductions[][2] = {{"Iosper", "IOSPER"},
                                   {"Osplad", "OSPLAD"},
                                   {"VELDOR", "VELDOR"},
                                   {"APORTEJUB", "Aporte jubilatorio"},
                                   {"cajacomp", "Caja compensadora"},
                                   {"Ley4035", "Ley 4035"},
                                   {"Seguro3011", "Seguro (3011)"}};
    for (int i = 0; i < 7; ++i)
        row("ingreso", deductions[i][0], {120, 240 + 360 * i, 1935, 375}, "#80FF80", "#000080", A, 9, false,
            deductions[i][1]);
    row("ingreso", "Frame1", {6000, 3960, 2055, 3765}, "#FF8000", "#0000C0", A, 9.75, false, "Antigüedad");
    // The options' captions are the scale's bracket names.
    const auto &brackets = Scale::september2008().brackets;
    // The tops of the twelve bracket options; the eleventh, 2645, is off the 240-twip step.
    const int tops[] = {240, 480, 720, 960, 1200, 1440, 1680, 1920, 2160, 2400, 2645, 2880};
    for (int i = 0; i < 12; ++i) {
        const QByteArray name = QByteArray("Option") + QByteArray::number(i + 1);
        // Each option's tip is its bracket's percent followed by " %".
        const QByteArray tip = QByteArray::number(Scale::september2008().brackets[i].percent) + " %";
        row("ingreso", name.constData(), {120, tops[i], 1815, 255}, "#80FF80", "#000080", A, 8.25, false,
            std::string(brackets[static_cast<std::size_t>(i)].name).c_str(), tip.constData());
    }
    row("ingreso", "porcantig", {600, 3240, 855, 375}, "#C0FFC0", "#0000C0", A, 9.75, true, "0 %",
        "Porcentaje de Antigüedad");
    row("ingreso", "Command1", {9000, 6600, 2535, 375}, "#FF8000", "", A, 12, true, "Calcular", "Genera el recibo");
    row("ingreso", "Command2", {9000, 7320, 2535, 375}, "#FF8000", "", A, 12, true, "Salir");
    row("ingreso", "Image1", {9000, 2040, 2775, 2580}, "", "", "", 0, false, "");
    row("ingreso", "Image2", {8160, 4800, 3630, 1455}, "", "", "", 0, false, "");
    row("ingreso", "Label1", {5160, 7920, 2715, 345}, "#000080", "#FFFFFF", M, 9.75, true, "Pagarel 1.0",
        "Versión del programa");
    row("ingreso", "Label8", {8280, 7920, 3255, 345}, "#000080", "#FFFFFF", M, 9.75, true,
        "Cálculo de haberes docentes", "Calcula el recibo de haberes de un docente");

    const char *pointTip = "Se selecciona automáticamente";
    row("advertencia", "Label2", {60, 105, 5895, 420}, "#00C000", "#000080", M, 12, true,
        "Seleccione el cargo o el código del cargo");
    row("advertencia", "Label1", {120, 720, 1695, 330}, "#80FF80", "", A, 9, true, "Código del cargo");
    row("advertencia", "Label3", {1920, 720, 1485, 330}, "#80FF80", "", A, 9, true, "Puntos básicos");
    row("advertencia", "Label8", {3600, 720, 1335, 330}, "#80FF80", "", A, 9, true, "Comp básico");
    row("advertencia", "Label5", {5040, 720, 1485, 330}, "#80FF80", "", A, 9, true, "Prol. de jornada");
    row("advertencia", "Label6", {6600, 720, 1395, 330}, "#80FF80", "", A, 9, true, "Jorn. completa");
    row("advertencia", "Label7", {8160, 720, 1485, 330}, "#80FF80", "", A, 9, true, "Tarea diferenc.");
    row("advertencia", "codcargo", {240, 1320, 1275, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "0",
        "Escriba el código del cargo. Si luego de escribir las tres cifras no se selecciona el cargo, vuelva a "
        "elegir un código correcto.");
    row("advertencia", "punbas", {2040, 1320, 1065, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "", pointTip);
    row("advertencia", "compbas", {3720, 1320, 1155, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "", pointTip);
    row("advertencia", "proljor", {5280, 1320, 1065, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "", pointTip);
    row("advertencia", "jorcom", {6840, 1320, 960, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "", pointTip);
    row("advertencia", "tardif", {8400, 1320, 960, 330}, "#C0FFC0", "#0000C0", A, 9.75, true, "", pointTip);
    row("advertencia", "Label4", {120, 2760, 1485, 330}, "#00C000", "#0000C0", A, 9.75, true, "Cargo");
    row("advertencia", "cargox", {1785, 2760, 7050, 345}, "#80FF80", "#0000C0", A, 9, false, "", "Seleccione el cargo");
    row("advertencia", "Picture1", {360, 3480, 5460, 2175}, "", "", "", 0, false, "");
    row("advertencia", "Command1", {6480, 4800, 2325, 435}, "#00C000", "", A, 12, true, "Listo");
    row("advertencia", "Command2", {6480, 5520, 2325, 435}, "#00C000", "", A, 12, true, "Salir sin datos");

    row("error", "Label1", {0, 120, 5115, 450}, "", "#008000", A, 14.25, true, "No seleccionaste cargo ni horas");
    row("error", "Aceptar", {1680, 720, 1800, 540}, "#00FF00", "", A, 14.25, true, "Aceptar");
}

void FormsEntryTest::layout()
{
    QFETCH(QString, form);
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, back);
    QFETCH(QString, fore);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QString, caption);
    QFETCH(QString, tip);

    // Picks the form by name; any name other than the first two means the error notice.
    QWidget &f = form == "ingreso" ? static_cast<QWidget &>(*entry) : form == "advertencia" ? adv() : err();
    QWidget *w = ctl(f, name);
    // Polishing applies the style's palette and font before they are compared.
    w->ensurePolished();

    // Fifteen twips to a pixel: Label5's {420, 120, 2325, 360} must sit at (28, 8) and be 155 ×
    // 24.
    auto px = [](int t) { return qRound(t / 15.0); };
    QCOMPARE(w->geometry(), QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    // An empty colour means the control's colours are not checked.
    if (!back.isEmpty())
        QCOMPARE(w->palette().color(QPalette::Window), QColor(back));
    // Compared in the control's own foreground role, so labels and buttons are each checked where
    // their text colour lives.
    if (!fore.isEmpty())
        QCOMPARE(w->palette().color(w->foregroundRole()), QColor(fore));
    // An empty family skips all three font checks.
    if (!family.isEmpty()) {
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
    }
    // Other kinds of control leave the text empty, so their caption must be "".
    QString shownText;
    if (auto *label = qobject_cast<QLabel *>(w))
        shownText = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        shownText = button->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        shownText = edit->text();
    else if (auto *box = qobject_cast<QComboBox *>(w))
        shownText = box->currentText();
    else if (auto *frame = qobject_cast<QGroupBox *>(w))
        shownText = frame->title();
    QCOMPARE(shownText, caption);
    QCOMPARE(w->toolTip(), tip);
}

void FormsEntryTest::fontsMapToLiberation()
{
    for (const char *name : {"Label5", "Docente", "Command1"}) {
        QWidget *w = ctl(*entry, name);
        w->ensurePolished();
        // QFontInfo reports the family actually used, so both requested families must resolve to
        // Liberation Sans.
        QCOMPARE(QFontInfo(w->font()).family(), QString("Liberation Sans"));
    }
    // Captions fit their boxes with the substitute font.
    for (const char *name : {"Label5", "Label9", "Label10", "Label1", "Label8", "codcartit", "puntardiftit"}) {
        auto *label = ctl<QLabel>(*entry, name);
        label->ensurePolished();
        // Each caption's width in the substitute font must fit inside its label.
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
    }
    for (auto *button : entry->findChildren<QPushButton *>()) {
        button->ensurePolished();
        // Buttons keep 4 pixels to spare for their frame.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 4,
                 qPrintable(button->objectName()));
    }
    // The other two forms: title, fixed size and background colour.
    QCOMPARE(adv().windowTitle(), QString("Selección de cargo"));
    QCOMPARE(adv().size(), QSize(649, 457));
    QCOMPARE(err().windowTitle(), QString("Error de selección"));
    QCOMPARE(err().size(), QSize(341, 101));
    QCOMPARE(entry->palette().color(QPalette::Window), rgb("#C04000"));
    QCOMPARE(adv().palette().color(QPalette::Window), rgb("#FFC080"));
    QCOMPARE(err().palette().color(QPalette::Window), rgb("#FF8000"));
}

void FormsEntryTest::tabOrder()
{
    // Walks the focus chain from the first control, keeping named widgets of this window that take
    // Tab and are not Qt's own "qt_" parts, until count names are found; the chain is circular, so
    // asking for more than there are repeats names.
    auto chain = [](QWidget &form, const QString &first, int count) {
        QStringList names;
        QWidget *w = ctl(form, first);
        while (names.size() < count) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
                w->window() == &form)
                names << w->objectName();
            w = w->nextInFocusChain();
        }
        return names;
    };
    // The selection form's Tab order.
    QCOMPARE(chain(adv(), "codcargo", 9), (QStringList{"codcargo", "cargox", "Command1", "punbas", "proljor", "jorcom",
                                                       "tardif", "Command2", "compbas"}));
    QCOMPARE(chain(*entry, "Docente", 4), (QStringList{"Docente", "cargo", "horasmedio", "horassup"}));
    // From the last bracket, Tab goes on to the percent and the two command buttons.
    QCOMPARE(chain(*entry, "Option12", 4), (QStringList{"Option12", "porcantig", "Command1", "Command2"}));
    // Each form opens with the focus on its first control for the keyboard.
    QCOMPARE(adv().focusWidget(), ctl(adv(), "codcargo"));
    QCOMPARE(err().focusWidget(), ctl(err(), "Aceptar"));
}

void FormsEntryTest::typingACodeRightAfterOpening()
{
    // The code field has the focus with its "0" selected, so the keyboard alone picks a position.
    click("cargo");
    // No click into the field: the "0" is selected, so typing replaces it.
    QTest::keyClicks(ctl(adv(), "codcargo"), "734");
    QCOMPARE(ctl<QLineEdit>(adv(), "codcargo")->text(), QString("734"));
    QCOMPARE(ctl<QComboBox>(adv(), "cargox")->currentText(), QString("Asistente Social"));
}

void FormsEntryTest::typicalRun()
{
    // A name with accents, typed key by key.
    type(*entry, "Docente", "Pérez, Ana María");
    click("cargo");
    QVERIFY(adv().isVisible());
    // The selection form opens with the focus on the code field.
    QCOMPARE(adv().focusWidget(), ctl(adv(), "codcargo"));
    clickOn(adv(), "codcargo");
    QTest::keyClicks(ctl(adv(), "codcargo"), "734");
    QCOMPARE(ctl<QComboBox>(adv(), "cargox")->currentText(), QString("Asistente Social"));
    clickOn(adv(), "Command1");
    QVERIFY(!adv().isVisible());
    QVERIFY(on("cargo"));
    QCOMPARE(ctl<QLabel>(*entry, "cargoselect")->text(), QString("Asistente Social"));
    click("Option3");
    auto *zona = ctl<QComboBox>(*entry, "zona");
    zona->setFocus();
    // From no zone, the first Down chooses zone 0 and the second zone 1, "Alejada radio urbano".
    QTest::keyClick(zona, Qt::Key_Down);
    QTest::keyClick(zona, Qt::Key_Down);
    QCOMPARE(zona->currentText(), QString("Alejada radio urbano"));
    click("Iosper");
    click("APORTEJUB");
    click("Command1");

    QVERIFY(receiptShown());
    // Either the notice was never built or it is hidden; written so as not to build it.
    QVERIFY(!forms->hasError() || !err().isVisible());

    const PayInput in = entry->payInput();
    QCOMPARE(in.category, Category::Cargo);
    // Option3 is bracket 3, which the scale gives 15 %.
    QCOMPARE(in.seniorityBracket, 3);
    QCOMPARE(Scale::september2008().seniorityPercent(in.seniorityBracket), 15);
    QCOMPARE(in.zona, 1);
    QVERIFY(in.Iosper && in.APORTEJUB && in.opincentivo);
    QVERIFY(!in.Osplad && !in.VELDOR && !in.transporte);
    QCOMPARE(QString::fromStdString(in.Docente), QString("Pérez, Ana María"));
    const SelectedCargo cargo = forms->advertenciaForm().selectedCargo();
    // Typing the code fills both the row and the code row with the same catalogue row.
    QCOMPARE(cargo.codeText, std::string("734"));
    QCOMPARE(cargo.row, PositionCatalogue::findByCode("734"));
    QCOMPARE(cargo.codeRow, cargo.row);

    const Receipt r = engineReceipt();
    // The twelve codes of this position's receipt, in order.
    QCOMPARE(receiptCodes(r),
             (QStringList{"001", "002", "016", "010", "078", "006", "014", "084", "113", "188", "505", "502"}));
    QCOMPARE(QString::fromStdString(r.carsel.str()), QString("Asistente Social"));

    // Once the receipt form is built, its cells show the same rows.
    QWidget &receipt = forms->haberesForm();
    // Checked only when the receipt form has cells by these names; findChild returns null
    // otherwise.
    if (auto *code0 = receipt.findChild<QWidget *>("cod(0)")) {
        QCOMPARE(code0->property("text").toString(), QString("001"));
        QCOMPARE(ctl(receipt, "cod(11)")->property("text").toString(), QString("502"));
        QCOMPARE(ctl(receipt, "docente")->property("text").toString(), QString("Pérez, Ana María"));
    }
}

void FormsEntryTest::categorySwitching_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("shownBoxes");
    QTest::addColumn<QStringList>("shownCaptions");
    QTest::addColumn<bool>("selectionOpen");

    const QStringList extra = {"numhorascod06", "numhorasincen", "numhorascod113"};
    const QStringList extraCaptions = {"Label2", "Label7", "Label6"};
    // Four starting states times three choices give twelve rows; the empty start gives names like
    // "->cargo".
    for (const char *before : {"", "cargo", "horasmedio", "horassup"}) {
        QTest::addRow("%s->cargo", before) << before << "cargo" << QStringList{} << QStringList{} << true;
        QTest::addRow("%s->horasmedio", before) << before << "horasmedio" << QStringList{"numerohorasmed"} + extra
                                                << QStringList{"Label3"} + extraCaptions << false;
        QTest::addRow("%s->horassup", before) << before << "horassup" << QStringList{"numerohorassup"} + extra
                                              << QStringList{"Label4"} + extraCaptions << false;
    }
}

// Every box the earlier category showed gets a value; afterwards the shown
// boxes keep what they held and the hidden ones hold "0".
void FormsEntryTest::categorySwitching()
{
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, shownBoxes);
    QFETCH(QStringList, shownCaptions);
    QFETCH(bool, selectionOpen);

    // What each hour box should hold at the end, "0" unless filled below.
    QHash<QString, QString> held;
    for (const QString &box : kHourBoxes)
        held[box] = "0";
    if (!before.isEmpty()) {
        click(before);
        if (before == "cargo") {
            clickOn(adv(), "codcargo");
            // A position is chosen and "Listo" pressed, so the display is shown before the switch.
            QTest::keyClicks(ctl(adv(), "codcargo"), "813");
            clickOn(adv(), "Command1");
            QVERIFY(shown(*entry, "codcarval"));
        }
        // Shown boxes get distinct values from 11 upward, so a box showing another's value is
        // caught.
        int n = 10;
        for (const QString &box : kHourBoxes)
            if (shown(*entry, box)) {
                held[box] = QString::number(++n);
                type(*entry, box, held[box]);
            }
    }

    click(chosen);
    QVERIFY(on(chosen));
    for (const QString &box : kHourBoxes) {
        const bool expectShown = shownBoxes.contains(box);
        QCOMPARE(shown(*entry, box), expectShown);
        QCOMPARE(text(*entry, box), expectShown ? held[box] : QString("0"));
    }
    for (const QString &caption : kHourCaptions)
        QCOMPARE(shown(*entry, caption), shownCaptions.contains(caption));
    // hasAdvertencia comes first so the check does not build the form.
    QCOMPARE(forms->hasAdvertencia() && adv().isVisible(), selectionOpen);
    if (chosen != "cargo") {
        // An hours category hides the position display.
        for (const QString &label : kDisplay)
            QVERIFY(!shown(*entry, label));
    } else if (before == "cargo") {
        // "Cargo" does not touch the display the selection form filled.
        QVERIFY(shown(*entry, "codcarval"));
    }
}

void FormsEntryTest::cargoClickedAgainReopensSelection()
{
    openSelectionAndType("813");
    clickOn(adv(), "Command1");
    QVERIFY(!adv().isVisible());
    // Clicking "Cargo" while it is already on opens the selection form again with the code it
    // kept.
    click("cargo"); // already on
    QVERIFY(on("cargo"));
    QVERIFY(adv().isVisible());
    QCOMPARE(text(adv(), "codcargo"), QString("813"));
}

void FormsEntryTest::typingACodeDigitByDigit()
{
    click("cargo");
    // The field starts at "0", and "Listo" is enabled even then.
    QCOMPARE(text(adv(), "codcargo"), QString("0"));
    QVERIFY(ctl(adv(), "Command1")->isEnabled());
    clickOn(adv(), "codcargo");
    QVERIFY(text(adv(), "codcargo").isEmpty());
    QLineEdit *code = ctl<QLineEdit>(adv(), "codcargo");
    // Each 9 typed is checked at once: "Listo" and the position appear only with the third digit,
    // 999.
    for (int digits = 1; digits <= 3; ++digits) {
        QTest::keyClick(code, Qt::Key_9);
        const bool complete = digits == 3;
        QCOMPARE(ctl(adv(), "Command1")->isEnabled(), complete);
        QCOMPARE(ctl<QComboBox>(adv(), "cargox")->currentText(),
                 complete ? QString("Analista Princ Tec Doc") : QString());
        QCOMPARE(text(adv(), "punbas"), complete ? QString("3146") : QString());
    }
    // This position's other point fields show "0", not empty.
    for (const char *field : {"compbas", "proljor", "jorcom", "tardif"})
        QCOMPARE(text(adv(), field), QString("0"));
}

void FormsEntryTest::lookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("found");

    // Three codes of the catalogue, then inputs that match nothing: an unknown three-digit code,
    // letters, four digits, a leading blank and two digits.
    QTest::newRow("999") << "999" << true;
    QTest::newRow("734") << "734" << true;
    QTest::newRow("813") << "813" << true;
    QTest::newRow("601 is no code") << "601" << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("four digits") << "9990" << false;
    QTest::newRow("leading blank") << " 999" << false;
    QTest::newRow("two digits") << "99" << false;
}

void FormsEntryTest::lookup()
{
    QFETCH(QString, code);
    QFETCH(bool, found);

    openSelectionAndType(code);
    // Both found and not found, the typed text stays as typed.
    QCOMPARE(text(adv(), "codcargo"), code); // the lookup never rewrites what was typed
    QCOMPARE(ctl(adv(), "Command1")->isEnabled(), found);
    auto *names = ctl<QComboBox>(adv(), "cargox");
    const SelectedCargo s = forms->advertenciaForm().selectedCargo();
    if (!found) {
        QCOMPARE(names->currentIndex(), -1);
        QVERIFY(names->currentText().isEmpty());
        for (const char *field : {"punbas", "compbas", "proljor", "jorcom", "tardif"})
            QVERIFY(text(adv(), field).isEmpty());
        // No match leaves both the row and the code row empty.
        QVERIFY(!s.row && !s.codeRow);
        return;
    }
    // Dereferenced only when the code was found.
    const int row = *PositionCatalogue::findByCode(code.toStdString());
    const CargoRecord &rec = PositionCatalogue::rowAt(row);
    QCOMPARE(names->currentIndex(), row);
    QCOMPARE(names->currentText(), qs(rec.name));
    QCOMPARE(text(adv(), "punbas"), qs(rec.basicPoints));
    QCOMPARE(text(adv(), "compbas"), qs(rec.complementPoints));
    QCOMPARE(text(adv(), "proljor"), qs(rec.extendedDayPoints));
    QCOMPARE(text(adv(), "jorcom"), qs(rec.fullDayPoints));
    QCOMPARE(text(adv(), "tardif"), qs(rec.tardifPoints));
    QCOMPARE(s.row, std::optional<int>(row));
    QCOMPARE(s.codeRow, std::optional<int>(row));
}

void FormsEntryTest::duplicateNames_data()
{
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("basic");
    QTest::addColumn<QString>("complement");

    QTest::newRow("third Bibliotecario") << 3 << "925"
                                         << "971"
                                         << "170";
    QTest::newRow("fourth Bibliotecario") << 4 << "996"
                                          << "1480"
                                          << "104";
}

void FormsEntryTest::duplicateNames()
{
    QFETCH(int, occurrence);
    QFETCH(QString, code);
    QFETCH(QString, basic);
    QFETCH(QString, complement);

    // "Bibliotecario" occurs exactly four times: a fifth is not there.
    QCOMPARE(nthRowNamed("Bibliotecario", 5), -1);
    const int row = nthRowNamed("Bibliotecario", occurrence);
    QVERIFY(row >= 0);
    click("cargo");
    // The name list holds every one of the 311 positions, repeated names included.
    QCOMPARE(ctl<QComboBox>(adv(), "cargox")->count(), 311);
    // Chosen by row, so equal names stay apart: the third "Bibliotecario" gives code 925 with 971
    // and 170 points.
    chooseName(row);
    QCOMPARE(text(adv(), "codcargo"), code);
    QCOMPARE(text(adv(), "punbas"), basic);
    QCOMPARE(text(adv(), "compbas"), complement);
    QCOMPARE(ctl<QComboBox>(adv(), "cargox")->currentIndex(), row);
    QVERIFY(ctl(adv(), "Command1")->isEnabled());
    const SelectedCargo s = forms->advertenciaForm().selectedCargo();
    QCOMPARE(s.row, std::optional<int>(row));
    QCOMPARE(s.codeRow, std::optional<int>(row));
}

void FormsEntryTest::nameChosenFromTheOpenList()
{
    click("cargo");
    auto *names = ctl<QComboBox>(adv(), "cargox");
    const int row = *PositionCatalogue::findByCode("734");
    // The list is opened as a user would, then one entry is clicked.
    names->showPopup();
    QAbstractItemView *list = names->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The row is scrolled into view first, or its rectangle would lie outside the viewport.
    list->scrollTo(list->model()->index(row, 0));
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(text(adv(), "codcargo"), QString("734"));
    QCOMPARE(names->currentText(), QString("Asistente Social"));
}

void FormsEntryTest::openListKeysChooseHoverDoesNot_data()
{
    QTest::addColumn<QString>("closeWith");
    QTest::newRow("Enter") << QString("Enter");
    QTest::newRow("Esc") << QString("Esc");
}

// While the name list is dropped down, each key move chooses the entry it
// lands on and the form follows at once; the mouse passing over entries
// chooses nothing.
void FormsEntryTest::openListKeysChooseHoverDoesNot()
{
    QFETCH(QString, closeWith);
    openSelectionAndType("734");
    auto *names = ctl<QComboBox>(adv(), "cargox");
    const int start = *PositionCatalogue::findByCode("734");
    // activated is emitted only for a user's choice, so it counts choices, not index changes.
    QSignalSpy chosen(names, &QComboBox::activated);
    names->setFocus();
    names->showPopup();
    QAbstractItemView *list = names->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The open list starts on the entry already chosen.
    QCOMPARE(list->currentIndex().row(), start);

    const auto formShows = [&](int row) {
        const CargoRecord &rec = PositionCatalogue::rowAt(row);
        QCOMPARE(text(adv(), "codcargo"), qs(rec.code));
        QCOMPARE(names->currentText(), qs(rec.name));
        QCOMPARE(text(adv(), "punbas"), qs(rec.basicPoints));
        QCOMPARE(text(adv(), "compbas"), qs(rec.complementPoints));
        QCOMPARE(text(adv(), "jorcom"), qs(rec.fullDayPoints));
        QVERIFY(ctl(adv(), "Command1")->isEnabled());
        const SelectedCargo s = forms->advertenciaForm().selectedCargo();
        QCOMPARE(s.row, std::optional<int>(row));
        QCOMPARE(s.codeRow, std::optional<int>(row));
    };
    // Down twice, Up, Home to the first row, End to the last, then Up: each move must be one
    // choice.
    const std::pair<Qt::Key, int> moves[] = {{Qt::Key_Down, start + 1},
                                             {Qt::Key_Down, start + 2},
                                             {Qt::Key_Up, start + 1},
                                             {Qt::Key_Home, 0},
                                             {Qt::Key_End, PositionCatalogue::rowCount() - 1},
                                             {Qt::Key_Up, PositionCatalogue::rowCount() - 2}};
    int expectedChoices = 0;
    for (const auto &[key, row] : moves) {
        QTest::keyClick(list, key);
        QVERIFY(list->isVisible()); // the list stays open
        QCOMPARE(list->currentIndex().row(), row);
        QCOMPARE(chosen.count(), ++expectedChoices);
        QCOMPARE(chosen.last().at(0).toInt(), row);
        formShows(row);
        if (QTest::currentTestFailed())
            return;
    }
    // The row the last key chose, the second to last of the catalogue.
    const int keyed = moves[std::size(moves) - 1].second;

    // The pointer passes over other entries: the list marks them, the form stays.
    for (const int offset : {-3, -1}) {
        // Rows 3 and 1 above that one are hovered; the list marks each, but nothing is chosen.
        const QModelIndex under = list->model()->index(keyed + offset, 0);
        list->scrollTo(under);
        const QPoint at = list->visualRect(under).center();
        // A plain pointer move with no button held, sent straight to the list's viewport.
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QCOMPARE(list->currentIndex().row(), keyed + offset);
        QCOMPARE(chosen.count(), expectedChoices);
        formShows(keyed);
    }

    // Closing the list keeps the entry the keys chose; Enter chooses it once more.
    if (closeWith == QLatin1String("Enter")) {
        // Up from the last hovered row is one more choice; Return then closes the list on it.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(chosen.count(), ++expectedChoices);
        const int row = list->currentIndex().row();
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        formShows(row);
    } else {
        // Esc closes without choosing, even though the list's current row is a hovered one: the
        // form keeps the row the keys chose.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(chosen.count(), expectedChoices);
        formShows(keyed);
        QCOMPARE(names->currentIndex(), keyed);
    }
}

void FormsEntryTest::wheelNeedsFocus_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::newRow("cargox") << QString("advertencia") << QString("cargox");
    QTest::newRow("zona") << QString("ingreso") << QString("zona");
}

// The wheel over a closed list box changes nothing unless the box has the
// keyboard focus: scrolling past it does not change the data.
void FormsEntryTest::wheelNeedsFocus()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    // The selection case uses the name box after choosing 734; the zone case uses the zone box.
    const bool selection = form == QLatin1String("advertencia");
    QWidget *owner = entry;
    if (selection) {
        openSelectionAndType("734");
        owner = &adv();
    } else {
        auto *zona = ctl<QComboBox>(*entry, "zona");
        zona->setFocus();
        // Two Downs from no zone choose zone 1; the focus then goes to Docente, away from the box.
        QTest::keyClick(zona, Qt::Key_Down);
        QTest::keyClick(zona, Qt::Key_Down);
        QCOMPARE(entry->payInput().zona, 1);
        ctl(*entry, "Docente")->setFocus();
    }
    // The window is activated so that focus changes take effect.
    owner->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(owner));
    auto *combo = ctl<QComboBox>(*owner, box);
    const int before = combo->currentIndex();
    // A start of at least 1 leaves room to move in both directions.
    QVERIFY(before >= 1);
    QVERIFY(!combo->hasFocus());
    // The policy lacks the wheel bit, so a wheel turn cannot give the box the focus.
    QCOMPARE(combo->focusPolicy() & Qt::WheelFocus, Qt::StrongFocus); // turning the wheel gives no focus
    QSignalSpy chosen(combo, &QComboBox::activated);

    // One notch is 120 units; a negative vertical delta is a turn downward, so turn(1) moves down
    // one and turn(-2) up two.
    const auto turn = [combo](int notches) {
        const QPoint at = combo->rect().center();
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    };
    turn(1);
    turn(-2);
    QCOMPARE(combo->currentIndex(), before);
    QCOMPARE(chosen.count(), 0);
    if (selection) {
        QCOMPARE(text(adv(), "codcargo"), QString("734"));
        QCOMPARE(forms->advertenciaForm().selectedCargo().row, PositionCatalogue::findByCode("734"));
    } else {
        QCOMPARE(entry->payInput().zona, 1);
    }

    // With the focus the wheel is a way to choose, and the form follows it.
    owner->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(owner));
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    // With the focus, one notch down moves one entry and is one choice.
    turn(1);
    QCOMPARE(combo->currentIndex(), before + 1);
    QCOMPARE(chosen.count(), 1);
    if (selection)
        QCOMPARE(text(adv(), "codcargo"), qs(PositionCatalogue::rowAt(before + 1).code));
    else
        QCOMPARE(entry->payInput().zona, before + 1);
}

void FormsEntryTest::clickIntoCodeFieldClears()
{
    click("cargo");
    // The position is chosen by name, which writes its code.
    chooseName(*PositionCatalogue::findByCode("813"));
    QCOMPARE(text(adv(), "codcargo"), QString("813"));
    clickOn(adv(), "codcargo");
    // Clicking into the code field empties it, the name and every point field, and disables
    // "Listo".
    QVERIFY(text(adv(), "codcargo").isEmpty());
    QVERIFY(ctl<QComboBox>(adv(), "cargox")->currentText().isEmpty());
    for (const char *field : {"punbas", "compbas", "proljor", "jorcom", "tardif"})
        QVERIFY(text(adv(), field).isEmpty());
    QVERIFY(!ctl(adv(), "Command1")->isEnabled());
}

void FormsEntryTest::typingIntoNameBoxSelectsNothing()
{
    openSelectionAndType("734");
    auto *names = ctl<QComboBox>(adv(), "cargox");
    const int row = names->currentIndex();
    names->setFocus();
    // The name box takes typing; the typed text replaces all of it.
    names->lineEdit()->selectAll();
    // Exactly a name of the list, then Tab away: still nothing is chosen.
    QTest::keyClicks(names, "Bibliotecario");
    // Tab leaves the box without choosing: index, code and points stay those of 734.
    QTest::keyClick(names, Qt::Key_Tab);
    QCOMPARE(names->currentText(), QString("Bibliotecario"));
    QCOMPARE(names->currentIndex(), row);
    QCOMPARE(text(adv(), "codcargo"), QString("734"));
    QCOMPARE(text(adv(), "punbas"), qs(PositionCatalogue::rowAt(row).basicPoints));
    QCOMPARE(names->count(), 311);
    // The typed name is recorded apart from the chosen row.
    QCOMPARE(forms->advertenciaForm().selectedCargo().nameText, std::string("Bibliotecario"));
    clickOn(adv(), "Command1");
    // "Listo" writes the typed name, not the row's name, on the entry form.
    QCOMPARE(ctl<QLabel>(*entry, "cargoselect")->text(), QString("Bibliotecario"));
}

void FormsEntryTest::salirSinDatos()
{
    openSelectionAndType("813");
    // 813's full-day points are 620, so the later "0" shows they were cleared.
    QCOMPARE(text(adv(), "jorcom"), QString("620"));
    // "Salir sin datos" closes the form, turns "Cargo" off and clears name and points, but keeps
    // the typed code and leaves "Listo" enabled.
    clickOn(adv(), "Command2");
    QVERIFY(!adv().isVisible());
    QVERIFY(!on("cargo"));
    QVERIFY(ctl<QComboBox>(adv(), "cargox")->currentText().isEmpty());
    for (const char *field : {"punbas", "compbas", "proljor", "jorcom", "tardif"})
        QCOMPARE(text(adv(), field), QString("0"));
    QCOMPARE(text(adv(), "codcargo"), QString("813"));
    QVERIFY(ctl(adv(), "Command1")->isEnabled());
    const int row813 = *PositionCatalogue::findByCode("813");
    SelectedCargo s = forms->advertenciaForm().selectedCargo();
    QVERIFY(!s.codeRow);
    // The row stays chosen while the code row is cleared.
    QCOMPARE(s.row, std::optional<int>(row813));

    // Chosen again, the form shows exactly that state; "Listo" keeps "Cargo" on.
    click("cargo");
    // Reopened, the form shows the cleared state, not the catalogue's points for 813.
    QVERIFY(adv().isVisible());
    QCOMPARE(text(adv(), "codcargo"), QString("813"));
    QCOMPARE(text(adv(), "jorcom"), QString("0"));
    clickOn(adv(), "Command1");
    QVERIFY(on("cargo"));
    QCOMPARE(ctl<QLabel>(*entry, "codcarval")->text(), QString("813"));
    // "Listo" writes the code and the cleared points, so the full-day points show "0".
    QCOMPARE(ctl<QLabel>(*entry, "punjorcomval")->text(), QString("0"));
    s = forms->advertenciaForm().selectedCargo();
    QVERIFY(!s.codeRow);
    QCOMPARE(s.row, std::optional<int>(row813));
}

void FormsEntryTest::closingSelectionActsAsSalirSinDatos()
{
    openSelectionAndType("734");
    // Either close() is refused with the window hidden, or it succeeds; both must end hidden.
    QVERIFY(adv().close() == false || !adv().isVisible());
    QVERIFY(!adv().isVisible());
    QVERIFY(!on("cargo"));
    // Closing by the frame clears as "Salir sin datos" does.
    QCOMPARE(text(adv(), "punbas"), QString("0"));
    QVERIFY(!forms->advertenciaForm().selectedCargo().codeRow);
    QVERIFY(entry->isVisible());
}

void FormsEntryTest::listoInInitialState()
{
    click("cargo");
    // "Listo" is enabled with the start-up "0".
    QVERIFY(ctl(adv(), "Command1")->isEnabled());
    clickOn(adv(), "Command1");
    // With no position, "Listo" leaves "Cargo" off, yet shows the display with code "0" and empty
    // name and points.
    QVERIFY(!on("cargo"));
    QVERIFY(!adv().isVisible());
    for (const QString &label : kDisplay)
        QVERIFY(shown(*entry, label));
    QCOMPARE(ctl<QLabel>(*entry, "codcarval")->text(), QString("0"));
    QVERIFY(ctl<QLabel>(*entry, "cargoselect")->text().isEmpty());
    QVERIFY(ctl<QLabel>(*entry, "puncarval")->text().isEmpty());
    // Checked only when the receipt form has that box.
    if (auto *box = forms->haberesForm().findChild<QLineEdit *>("numcargo"))
        QCOMPARE(box->text(), QString("0"));
}

void FormsEntryTest::listoWritesTheDisplay()
{
    openSelectionAndType("651");
    clickOn(adv(), "Command1");
    QVERIFY(!adv().isVisible());
    QVERIFY(entry->isVisible());
    const CargoRecord &rec = PositionCatalogue::rowAt(*PositionCatalogue::findByCode("651"));
    // Each display label and the catalogue field of 651 it shows.
    const QHash<QString, QString> values = {{"cargoselect", qs(rec.name)},
                                            {"codcarval", "651"},
                                            {"puncarval", qs(rec.basicPoints)},
                                            {"punproljorval", qs(rec.extendedDayPoints)},
                                            {"punjorcomval", qs(rec.fullDayPoints)},
                                            {"puntardifval", qs(rec.tardifPoints)},
                                            {"puncompbasval", qs(rec.complementPoints)}};
    for (auto it = values.begin(); it != values.end(); ++it)
        QCOMPARE(ctl<QLabel>(*entry, it.key())->text(), it.value());
    for (const QString &label : kDisplay)
        QVERIFY2(shown(*entry, label), qPrintable(label));
    QCOMPARE(ctl<QLabel>(*entry, "puncarval")->text(), QString("971"));
    QCOMPARE(ctl<QLabel>(*entry, "codcartit")->text(), QString("Código del cargo"));

    // The name label grows to its text from a fixed left edge.
    auto *name = ctl<QLabel>(*entry, "cargoselect");
    // The name label starts 120 twips, 8 pixels, from the left, and is at least as wide as its
    // text.
    QCOMPARE(name->x(), 8);
    QVERIFY(name->width() >= name->fontMetrics().horizontalAdvance(name->text()));
    QVERIFY(name->width() > 8);

    QWidget &receipt = forms->haberesForm();
    // The receipt's boxes take the same values, when they exist.
    const QHash<QString, QString> boxes = {{"numcargo", "651"}, {"punbasicos", "971"}, {"compbas", "170"}};
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        if (auto *w = receipt.findChild<QWidget *>(it.key()))
            QCOMPARE(w->property("text").toString(), it.value());
}

void FormsEntryTest::enterOnSelectionPressesListo()
{
    openSelectionAndType("734");
    // Return in the code field acts as "Listo".
    QTest::keyClick(ctl(adv(), "codcargo"), Qt::Key_Return);
    QVERIFY(!adv().isVisible());
    QCOMPARE(ctl<QLabel>(*entry, "codcarval")->text(), QString("734"));

    // With no position shown, Enter does nothing.
    openSelectionAndType("60");
    // "60" matches nothing, so "Listo" is disabled and Enter leaves everything as it was.
    QTest::keyClick(ctl(adv(), "codcargo"), Qt::Key_Enter);
    QVERIFY(adv().isVisible());
    QCOMPARE(ctl<QLabel>(*entry, "codcarval")->text(), QString("734"));
}

void FormsEntryTest::seniority_data()
{
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("bracket");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("percent");

    // One row per option, its percent taken from the scale's bracket.
    for (int i = 1; i <= 12; ++i)
        QTest::addRow("Option%d", i) << 0 << i << QString("%1 %").arg(Scale::september2008().brackets[i - 1].percent)
                                     << Scale::september2008().brackets[i - 1].percent;
    // A bracket chosen after another replaces it: Option5 then Option1 shows "0 %".
    QTest::newRow("Option5 then Option1") << 5 << 1 << "0 %" << 0;
    QTest::newRow("Option9 then Option10") << 9 << 10 << "100 %" << 100;
}

// The form is read and a refused field focused by the controls the field
// table names: each must be on the form once, as a control of its kind.
void FormsEntryTest::everyDescribedFieldHasItsControl()
{
    int found = 0;
    for (const FieldInfo &f : kInputFields) {
        // Fields without a control are skipped.
        if (f.control.empty())
            continue;
        const QString name = QString::fromUtf8(f.control.data(), qsizetype(f.control.size()));
        const QList<QWidget *> all = entry->findChildren<QWidget *>(name);
        // Exactly one widget by that name, or reading and focusing could reach the wrong one.
        QCOMPARE(all.size(), 1);
        switch (f.kind) {
        case FieldKind::Flag:
            QVERIFY2(qobject_cast<QAbstractButton *>(all[0]), qPrintable(name));
            break;
        case FieldKind::Number:
        case FieldKind::Name:
        case FieldKind::Text:
            QVERIFY2(qobject_cast<QLineEdit *>(all[0]), qPrintable(name));
            break;
        case FieldKind::Whole:
            QVERIFY2(qobject_cast<QComboBox *>(all[0]), qPrintable(name)); // the zone
            break;
        // These kinds have no single control of their own, so naming one is a failure.
        case FieldKind::Category:
        case FieldKind::Row:
            QFAIL(qPrintable(name));
        }
        ++found;
    }
    // Twenty-three fields name a control.
    QCOMPARE(found, 23);
    // What a field reads is what the form shows.
    for (const FieldInfo &f : kInputFields) {
        if (f.kind != FieldKind::Number && f.kind != FieldKind::Name)
            continue;
        auto *edit = entry->findChild<QLineEdit *>(QString::fromUtf8(f.control.data(), qsizetype(f.control.size())));
        // Each text field gets its own key in guillemets, so reading one field from another's
        // control is caught.
        edit->setText(QStringLiteral("«%1»").arg(QString::fromUtf8(f.key.data(), qsizetype(f.key.size()))));
    }
    const PayInput in = entry->payInput();
    for (const FieldInfo &f : kInputFields)
        if (f.kind == FieldKind::Number || f.kind == FieldKind::Name)
            QCOMPARE(QString::fromStdString(in.*f.text),
                     QStringLiteral("«%1»").arg(QString::fromUtf8(f.key.data(), qsizetype(f.key.size()))));
}

void FormsEntryTest::seniority()
{
    QFETCH(int, previous);
    QFETCH(int, bracket);
    QFETCH(QString, shown);
    QFETCH(int, percent);

    if (previous) {
        click(QString("Option%1").arg(previous));
        QCOMPARE(entry->payInput().seniorityBracket, previous);
    }
    click(QString("Option%1").arg(bracket));
    QCOMPARE(text(*entry, "porcantig"), shown);
    const PayInput in = entry->payInput();
    QCOMPARE(Scale::september2008().seniorityPercent(in.seniorityBracket), percent);
    QCOMPARE(in.seniorityBracket, bracket);
    // Only the chosen option is on.
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(on(QString("Option%1").arg(i)), i == bracket);
    // The category options are a group of their own.
    click("horassup");
    // The bracket stays on after a category click: the two option groups are apart.
    QVERIFY(on(QString("Option%1").arg(bracket)));
}

void FormsEntryTest::incentive()
{
    click("opincentivo");
    QVERIFY(!on("opincentivo"));
    // Switching the incentive off writes "No", and on again "Si".
    QCOMPARE(text(*entry, "Text1"), QString("No"));
    QVERIFY(!entry->payInput().opincentivo);
    click("opincentivo");
    QVERIFY(on("opincentivo"));
    QCOMPARE(text(*entry, "Text1"), QString("Si"));
    QVERIFY(entry->payInput().opincentivo);
}

void FormsEntryTest::countFields_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    QTest::newRow("transporte") << "transporte"
                                << "cantkm"
                                << "mensajekm";
    QTest::newRow("inasist") << "inasist"
                             << "dinasist"
                             << "";
    QTest::newRow("hijos") << "hijos"
                           << "cantidadhijos"
                           << "";
    QTest::newRow("hijosdisc") << "hijosdisc"
                               << "cantidadhijosdisc"
                               << "";
}

void FormsEntryTest::countFields()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, message);

    click(box);
    QVERIFY(on(box));
    QVERIFY(shown(*entry, field));
    if (!message.isEmpty())
        QVERIFY(shown(*entry, message));
    // A value typed before unchecking must not survive.
    type(*entry, field, "40");
    click(box);
    QVERIFY(!on(box));
    QVERIFY(!shown(*entry, field));
    // Unchecking hides the field and puts "0" back.
    QCOMPARE(text(*entry, field), QString("0"));
    if (!message.isEmpty())
        QVERIFY(!shown(*entry, message));
    click(box);
    QVERIFY(shown(*entry, field));
    // Checking again shows "0", not the 40 typed before.
    QCOMPARE(text(*entry, field), QString("0"));
}

void FormsEntryTest::zonaTypingChoosesNothing()
{
    auto *zona = ctl<QComboBox>(*entry, "zona");
    zona->setFocus();
    zona->lineEdit()->selectAll();
    // The exact text of an entry, typed into the box, chooses nothing.
    typeKeys(zona, "Común");
    QTest::keyClick(zona, Qt::Key_Tab);
    QCOMPARE(zona->currentText(), QString("Común"));
    QCOMPARE(entry->payInput().zona, -1);
    QCOMPARE(zona->count(), 5);

    // Choosing from the list with the arrow keys chooses.
    zona->setFocus();
    // From no zone, three Downs go 0, 1, 2: "Desfavorable".
    QTest::keyClick(zona, Qt::Key_Down);
    QTest::keyClick(zona, Qt::Key_Down);
    QTest::keyClick(zona, Qt::Key_Down);
    QCOMPARE(zona->currentText(), QString("Desfavorable"));
    QCOMPARE(entry->payInput().zona, 2);

    // Typing over a chosen zone leaves none chosen.
    QTest::keyClick(zona, Qt::Key_Backspace);
    // Any edit of the box's text drops the chosen zone.
    QCOMPARE(entry->payInput().zona, -1);
    QTest::keyClicks(zona, "e");
    // Typing the "e" back restores the text, yet the zone stays unchosen.
    QCOMPARE(zona->currentText(), QString("Desfavorable"));
    QCOMPARE(entry->payInput().zona, -1);
}

void FormsEntryTest::enterPressesCalcular_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("withHours");

    // Without hours no category is on, so Calcular shows the error notice; the "cargo" row only
    // gives it the focus.
    for (const char *name : {"Docente", "zona", "Iosper", "hijos", "Option3", "opincentivo", "cargo"})
        QTest::newRow(name) << name << false;
    QTest::newRow("numerohorasmed") << "numerohorasmed" << true;
    QTest::newRow("numhorascod113") << "numhorascod113" << true;
}

void FormsEntryTest::enterPressesCalcular()
{
    QFETCH(QString, field);
    QFETCH(bool, withHours);

    if (withHours) {
        click("horasmedio");
        type(*entry, "numerohorasmed", "12");
    }
    // Counts presses of Calcular, whichever key makes them.
    QSignalSpy pressed(ctl<QPushButton>(*entry, "Command1"), &QPushButton::clicked);
    QWidget *w = ctl(*entry, field);
    w->setFocus();
    // A digit is typed first so the field has had keys before Return.
    if (field == "numhorascod113")
        QTest::keyClicks(w, "3");
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(pressed.count(), 1);
    if (withHours) {
        QVERIFY(receiptShown());
        QCOMPARE(text(*entry, "numerohorasmed"), QString("12"));
    } else {
        QVERIFY(err().isVisible());
        QVERIFY(!forms->hasHaberes());
    }
    // Keypad Enter presses Calcular too.
    QTest::keyClick(w, Qt::Key_Enter);
    QCOMPARE(pressed.count(), 2);
}

void FormsEntryTest::noCategoryShowsError()
{
    click("Option4");
    type(*entry, "Docente", "Gómez");
    click("Command1");
    // The notice is built at the first refused Calcular.
    QVERIFY(forms->hasError());
    error *notice = &forms->errorForm();
    QVERIFY(notice->isVisible());
    QVERIFY(!forms->hasHaberes());
    QCOMPARE(ctl<QLabel>(*notice, "Label1")->text(), QString("No seleccionaste cargo ni horas"));
    click("Command1");
    // A second refusal reuses the same notice, open only once among the top-level windows.
    QCOMPARE(&forms->errorForm(), notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(QApplication::topLevelWidgets().count(notice), 1);
    clickOn(*notice, "Aceptar");
    QVERIFY(!notice->isVisible());
    // Nothing on the data-entry form was made or undone.
    QVERIFY(on("Option4"));
    QCOMPARE(text(*entry, "Docente"), QString("Gómez"));
    QVERIFY(!on("cargo") && !on("horasmedio") && !on("horassup"));
}

void FormsEntryTest::errorKeysAndFrame_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    // Key 0 stands for closing by the window frame.
    QTest::newRow("window frame") << 0;
}

void FormsEntryTest::errorKeysAndFrame()
{
    QFETCH(int, key);
    click("Command1");
    QVERIFY(err().isVisible());
    // Return, keypad Enter and Esc all close the notice, as does the frame; it opens again on the
    // next Calcular.
    if (key)
        QTest::keyClick(ctl(err(), "Aceptar"), Qt::Key(key));
    else
        err().close();
    QVERIFY(!err().isVisible());
    QVERIFY(entry->isVisible());
    click("Command1");
    QVERIFY(err().isVisible());
}

void FormsEntryTest::errorStaysOpenWhileAReceiptIsComputed()
{
    click("Command1");
    QVERIFY(err().isVisible());
    click("horasmedio");
    type(*entry, "numerohorasmed", "12");
    click("Command1");
    QVERIFY(receiptShown());
    // A receipt computed later does not close the notice.
    QVERIFY(err().isVisible());
    clickOn(err(), "Aceptar");
    QVERIFY(!err().isVisible());
}

void FormsEntryTest::refusal_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");

    // Each row: the category, an optional check box, the field given a refused text, the text, and
    // part of the field's name the message must contain.
    QTest::newRow("hours not a number") << "horasmedio"
                                        << ""
                                        << "numerohorasmed"
                                        << "doce"
                                        << "Número de horas N. Medio";
    QTest::newRow("higher hours empty") << "horassup"
                                        << ""
                                        << "numerohorassup"
                                        << ""
                                        << "Número de horas N. Superior";
    QTest::newRow("km") << "horasmedio"
                        << "transporte"
                        << "cantkm"
                        << "mucho"
                        << "km semanales";
    QTest::newRow("children") << "horassup"
                              << "hijos"
                              << "cantidadhijos"
                              << "300"
                              << "hijos";
    QTest::newRow("absences") << "horasmedio"
                              << "inasist"
                              << "dinasist"
                              << "2 días"
                              << "inasistencias";
    QTest::newRow("hours with code 113") << "horassup"
                                         << ""
                                         << "numhorascod113"
                                         << "x"
                                         << "código 113";
}

void FormsEntryTest::refusal()
{
    QFETCH(QString, category);
    QFETCH(QString, check);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, named);

    // Name, bracket and deduction are set so the test can check they survive.
    type(*entry, "Docente", "Gómez");
    click("Option2");
    click("Iosper");
    click(category);
    if (category == "horasmedio")
        type(*entry, "numerohorasmed", "12");
    else
        type(*entry, "numerohorassup", "8");
    if (!check.isEmpty())
        click(check);
    type(*entry, field, typed);
    // The focus is taken away so the refusal's return of focus can be seen.
    ctl(*entry, "Docente")->setFocus();
    click("Command1");

    // One message box named "refusal", a child of the entry form and not modal.
    auto *message = entry->findChild<QMessageBox *>("refusal");
    QVERIFY(message);
    QVERIFY(message->isVisible());
    QVERIFY(!message->isModal());
    QCOMPARE(message->windowTitle(), QString("Dato no válido"));
    QVERIFY2(message->text().contains(named, Qt::CaseInsensitive), qPrintable(message->text()));
    QVERIFY(!receiptShown());
    // The refused field gets the focus with its whole text selected; an empty field selects "".
    QCOMPARE(entry->focusWidget(), ctl(*entry, field));
    QCOMPARE(ctl<QLineEdit>(*entry, field)->selectedText(), typed);
    // Nothing entered is lost.
    QCOMPARE(text(*entry, field), typed);
    QCOMPARE(text(*entry, "Docente"), QString("Gómez"));
    QVERIFY(on(category) && on("Option2") && on("Iosper"));

    // Corrected, the run goes through; the message box is reused, not stacked.
    type(*entry, field, "1");
    click("Command1");
    QVERIFY(receiptShown());
    // A second refusal reuses the same box.
    QCOMPARE(entry->findChildren<QMessageBox *>().size(), 1);
}

void FormsEntryTest::cargoWithoutPositionIsRefused()
{
    // "60" matches no position, so Calcular refuses with "Cargo".
    openSelectionAndType("60"); // matches nothing
    entry->activateWindow();
    click("Command1");
    auto *message = entry->findChild<QMessageBox *>("refusal");
    QVERIFY(message && message->isVisible());
    QVERIFY(message->text().startsWith("Cargo"));
    // The selection form stays open, its code field focused and still holding "60".
    QVERIFY(adv().isVisible());
    QCOMPARE(adv().focusWidget(), ctl(adv(), "codcargo"));
    QCOMPARE(text(adv(), "codcargo"), QString("60"));
    QVERIFY(!receiptShown());
    QVERIFY(on("cargo"));
}

void FormsEntryTest::decimalSeparatorFollowsLocale()
{
    // The separator the locale does not use.
    const QChar other = sep == ',' ? QChar('.') : QChar(',');
    click("horasmedio");
    type(*entry, "numerohorasmed", QString("12") + other + "5");
    click("Command1");
    // A number with the wrong separator is refused.
    QVERIFY(!receiptShown());
    QVERIFY(entry->findChild<QMessageBox *>("refusal")->isVisible());

    type(*entry, "numerohorasmed", QString("12") + sep + "5");
    click("Command1");
    QVERIFY(receiptShown());
    const Receipt r = engineReceipt();
    // The hours come back with the locale's separator, "12,5" in es_AR.
    QCOMPARE(QString::fromStdString(r.numcargo.str()), QString("12") + sep + "5");
    // 12.5 hours x 64.7 points, written with the locale's separator.
    QCOMPARE(QString::fromStdString(r.punbasicos.str()), QString("808") + sep + "75");
}

void FormsEntryTest::returnFromReceipt()
{
    type(*entry, "Docente", "Ruiz");
    click("Option6");
    click("hijos");
    type(*entry, "cantidadhijos", "2");
    click("horasmedio");
    type(*entry, "numerohorasmed", "12");
    type(*entry, "numhorascod06", "4");
    click("Command1");
    QVERIFY(receiptShown());

    // The receipt is hidden and the entry form told to come back.
    forms->haberesForm().hide();
    entry->returnFromReceipt();
    QVERIFY(entry->isVisible());
    // Coming back turns every category off and hides the main hour fields and the display.
    QVERIFY(!on("cargo") && !on("horasmedio") && !on("horassup"));
    for (const char *hidden : {"numerohorasmed", "numerohorassup", "Label3", "Label4"})
        QVERIFY2(!shown(*entry, hidden), hidden);
    for (const QString &label : kDisplay)
        QVERIFY(!shown(*entry, label));
    // The three extra hour fields and their captions stay shown, with their values.
    for (const char *kept : {"numhorascod06", "numhorasincen", "numhorascod113", "Label2", "Label7", "Label6"})
        QVERIFY2(shown(*entry, kept), kept);
    QCOMPARE(text(*entry, "numerohorasmed"), QString("12"));
    QCOMPARE(text(*entry, "numhorascod06"), QString("4"));
    QCOMPARE(text(*entry, "Docente"), QString("Ruiz"));
    QCOMPARE(text(*entry, "cantidadhijos"), QString("2"));
    // Option6 stays chosen, which the scale gives 50 %.
    QCOMPARE(Scale::september2008().seniorityPercent(entry->payInput().seniorityBracket), 50);
    QVERIFY(on("Option6"));

    click("Command1");
    // With no category, Calcular shows the notice again.
    QVERIFY(err().isVisible());

    // After a position receipt, going back switches "Cargo" off without
    // running its handler: the selection form stays closed.
    clickOn(err(), "Aceptar");
    click("cargo");
    clickOn(adv(), "codcargo");
    QTest::keyClicks(ctl(adv(), "codcargo"), "734");
    clickOn(adv(), "Command1");
    click("Command1");
    QVERIFY(receiptShown());
    entry->returnFromReceipt();
    // "Cargo" is turned off without opening the selection form, which keeps code 734.
    QVERIFY(!on("cargo"));
    QVERIFY(!adv().isVisible());
    QVERIFY(!shown(*entry, "codcarval"));
    QCOMPARE(text(adv(), "codcargo"), QString("734"));
    // Choosing "Cargo" again hides the extra hour fields and zeroes them.
    click("cargo");
    // Choosing "Cargo" again hides the extra hour fields and sets them to "0".
    QVERIFY(!shown(*entry, "numhorascod06"));
    QCOMPARE(text(*entry, "numhorascod06"), QString("0"));
}

void FormsEntryTest::salirEndsTheProgram_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Salir") << false;
    QTest::newRow("window frame") << true;
}

void FormsEntryTest::salirEndsTheProgram()
{
    QFETCH(bool, byFrame);
    click("cargo");
    // "Cargo" with no position is refused, which leaves the selection form and the message box
    // open.
    click("Command1"); // refused: no position; the message box opens too
    QVERIFY(adv().isVisible());
    QVERIFY(entry->findChild<QMessageBox *>("refusal")->isVisible());
    openSelectionAndType("734");
    const std::string codeBefore = forms->advertenciaForm().selectedCargo().codeText;
    if (byFrame)
        entry->close();
    else
        click("Command2");
    // Either way of leaving ends the program and hides every window, the message box included.
    QVERIFY(forms->ending());
    QVERIFY(!entry->isVisible());
    QVERIFY(!adv().isVisible());
    QVERIFY(!entry->findChild<QMessageBox *>("refusal")->isVisible());
    // Closing did not run "Salir sin datos" on the way out.
    QCOMPARE(forms->advertenciaForm().selectedCargo().codeText, codeBefore);
    QCOMPARE(text(adv(), "punbas"), qs(PositionCatalogue::rowAt(*PositionCatalogue::findByCode("734")).basicPoints));
}

void FormsEntryTest::screenshots()
{
    // Without the directory the pictures are not made and the test is skipped.
    const QString dir = qEnvironmentVariable("PAGAREL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("PAGAREL_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(dir));
    auto save = [&](QWidget &w, const char *file) {
        const QImage image = w.grab().toImage();
        // Divided by its pixel ratio, the picture must be exactly the widget's size.
        QCOMPARE(image.size() / image.devicePixelRatio(), w.size());
        QVERIFY(image.save(dir + "/" + file));
    };
    save(*entry, "ingreso-start.png");
    click("horasmedio");
    click("transporte");
    click("hijos");
    save(*entry, "ingreso-hours.png");
    openSelectionAndType("813");
    save(adv(), "advertencia-813.png");
    clickOn(adv(), "Command1");
    click("Option3");
    click("Iosper");
    click("inasist");
    save(*entry, "ingreso-position.png");
    click("Command2");
    // "Salir" ended the program, so a new FormSet is built; assigning it destroys the old one.
    forms = std::make_unique<FormSet>();
    entry = &forms->ingresoForm();
    entry->show();
    // Calcular with no category opens the error notice for its picture.
    click("Command1");
    save(err(), "error.png");
}

QTEST_MAIN(FormsEntryTest)
#include "tst_forms_entry.moc"
