// What a screen reader gets from the four forms, read through QAccessible as
// assistive technology reads it: every text box, combo box and button is
// named by the caption the form shows for it and has the role it plays; a
// tool tip is the control's description; Tab walks each form in its order;
// the receipt reads row by row.

#include "accessibility.h"
#include "advertencia.h"
#include "error.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"
#include "receipt_fixtures.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace pagarel::forms;
namespace fx = pagarel::test;

// Registers the role enum with Qt's meta-type system, so that names_data can declare a column of
// this type and names can fetch it with QFETCH.
Q_DECLARE_METATYPE(QAccessible::Role)

using pagarel::test::ctl;
using pagarel::test::qs;

namespace
{

// Every check in the tests reads through this function. A widget without an accessible interface
// ends the whole run with qFatal, and the message names the object. Callers can therefore use the
// returned pointer without checking it for null.
QAccessibleInterface *accessible(QObject *o)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    if (!a)
        qFatal("no accessible interface for %s", qPrintable(o->objectName()));
    return a;
}

// The name of what has the keyboard in the form, as assistive technology sees it.
QString focusedName(QWidget &form)
{
    // The form's own interface reports which descendant has the keyboard. When nothing in the form
    // has focus, the result is an empty name rather than a crash, so tabChain reports a wrong stop
    // instead of aborting.
    QAccessibleInterface *focused = accessible(&form)->focusChild();
    return focused ? focused->text(QAccessible::Name) : QString();
}

} // namespace

// init builds a fresh FormSet before each test and cleanup destroys it afterwards. No checked box,
// typed text or open form carries from one test to the next.
class FormsAccessTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormSet> forms;

    // These references point into the current FormSet. They are valid only between init and
    // cleanup.
    QWidget &entry() { return forms->ingresoForm(); }
    QWidget &adv() { return forms->advertenciaForm(); }
    QWidget &receipt() { return forms->haberesForm(); }
    QWidget &err() { return forms->errorForm(); }
    // Maps the form names used in the data tables to forms. The match is exact, so "Haberes" must
    // keep its capital. Any unmatched name, "ingreso" among them, gives the data-entry form.
    QWidget &form(const QString &name)
    {
        if (name == QLatin1String("advertencia"))
            return adv();
        if (name == QLatin1String("Haberes"))
            return receipt();
        if (name == QLatin1String("error"))
            return err();
        return entry();
    }
    // Clicks with a real mouse event at the control's position, so the form's handlers react as
    // they would to a person clicking.
    void click(QWidget &f, const char *name) { QTest::mouseClick(ctl(f, QLatin1String(name)), Qt::LeftButton); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void names_data();
    void names();
    void everyInputIsNamed();
    void codeBoxFollowsItsCaption();
    void tabChain_data();
    void tabChain();
    void arrowsChooseWithinAnOptionGroup();
    void assistiveTechnologyClicks_data();
    void assistiveTechnologyClicks();
    void receiptReadsRowByRow();
};

// Runs once, before any FormSet exists. The comparison fails the run at once if the system locale
// did not take the pinned one, since the captions and amounts checked below depend on it. The
// look, the Spanish Qt texts and accessibility are installed here, so every form built later in
// init has them.
void FormsAccessTest::initTestCase()
{
    const QString pinned = pagarel::test::pinTestLocale();
    QCOMPARE(QLocale::system().name(), pinned);
    installLook();
    pagarel::installQtSpanish();
    installAccessibility();
}

void FormsAccessTest::init()
{
    // The tests need a mapped window: focus, key events and accessible focus all depend on it. The
    // wait fails the test if the entry form is never exposed.
    forms = std::make_unique<FormSet>();
    forms->ingresoForm().showInFront();
    QVERIFY(QTest::qWaitForWindowExposed(&entry()));
}

void FormsAccessTest::cleanup()
{
    forms.reset();
}

// One row per control: its accessible name and role; its description is its tool tip.
void FormsAccessTest::names_data()
{
    // Each row carries the form by its table name, the control by object name, the name a screen
    // reader must hear, and the role it must report.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");

    // The row tag is "form.control", for example "ingreso.cantkm". The name is read as UTF-8
    // because of captions such as "Número".
    const auto row = [](const char *form, const char *control, const char *name, QAccessible::Role role) {
        QTest::addRow("%s.%s", form, control)
            << QString::fromLatin1(form) << QString::fromLatin1(control) << QString::fromUtf8(name) << role;
    };
    // Short names for the roles used below, to keep each row on one line.
    const auto text = QAccessible::EditableText;
    const auto button = QAccessible::Button;
    const auto option = QAccessible::RadioButton;
    const auto check = QAccessible::CheckBox;

    row("ingreso", "Docente", "Apellido y nombre", text);
    row("ingreso", "cargo", "Cargo", option);
    row("ingreso", "horasmedio", "Hs. N. Medio", option);
    row("ingreso", "horassup", "Hs. N. Superior", option);
    row("ingreso", "numerohorasmed", "Número de horas N. Medio", text);
    row("ingreso", "numerohorassup", "Número de horas N. Superior", text);
    row("ingreso", "numhorascod06", "Número de horas con código 06", text);
    row("ingreso", "numhorasincen", "Número de horas con incentivo", text);
    row("ingreso", "numhorascod113", "Número de horas con código 113", text);
    row("ingreso", "opincentivo", "Incentivo", check);
    row("ingreso", "Text1", "Se cobra el incentivo", text);
    row("ingreso", "transporte", "Transporte", check);
    row("ingreso", "cantkm", "cantidad de km semanales", text);
    row("ingreso", "zona", "Ubicación Escuela (Zona)", QAccessible::ComboBox);
    row("ingreso", "inasist", "Inasistencias Just", check);
    row("ingreso", "dinasist", "Días de inasistencias justificadas", text);
    row("ingreso", "hijos", "Hijos", check);
    row("ingreso", "cantidadhijos", "Cantidad de hijos", text);
    row("ingreso", "hijosdisc", "Hijos Diferenc", check);
    row("ingreso", "cantidadhijosdisc", "Cantidad de hijos diferenciados", text);
    row("ingreso", "conyuge", "Conyuge", check);
    row("ingreso", "Iosper", "IOSPER", check);
    row("ingreso", "Osplad", "OSPLAD", check);
    row("ingreso", "VELDOR", "VELDOR", check);
    row("ingreso", "APORTEJUB", "Aporte jubilatorio", check);
    row("ingreso", "cajacomp", "Caja compensadora", check);
    row("ingreso", "Ley4035", "Ley 4035", check);
    row("ingreso", "Seguro3011", "Seguro (3011)", check);
    // The options are named as the scale names the brackets.
    const auto &brackets = pagarel::Scale::september2008().brackets;
    // The options are numbered from 1, so Option1 is brackets[0] and Option3 is brackets[2]. That
    // is why the other tests hear "Entre 2 y 5 años" after choosing Option3.
    for (std::size_t i = 0; i < brackets.size(); ++i) {
        const QByteArray name = "Option" + QByteArray::number(int(i) + 1);
        // Converting to std::string gives a terminated string for c_str(). The row lambda copies
        // it into a QString before the temporary ends with this statement.
        row("ingreso", name.constData(), std::string(brackets[i].name).c_str(), option);
    }
    row("ingreso", "porcantig", "Porcentaje de antigüedad", text);
    row("ingreso", "Command1", "Calcular", button);
    row("ingreso", "Command2", "Salir", button);

    row("advertencia", "codcargo", "Código del cargo", text);
    row("advertencia", "punbas", "Puntos básicos", text);
    row("advertencia", "compbas", "Comp básico", text);
    row("advertencia", "proljor", "Prol. de jornada", text);
    row("advertencia", "jorcom", "Jorn. completa", text);
    row("advertencia", "tardif", "Tarea diferenc.", text);
    row("advertencia", "cargox", "Cargo", QAccessible::ComboBox);
    row("advertencia", "Command1", "Listo", button);
    row("advertencia", "Command2", "Salir sin datos", button);

    row("Haberes", "numcargo", "Código del cargo", text);
    row("Haberes", "punbasicos", "Puntaje", text);
    row("Haberes", "compbas", "Ptos. Comp Básico", text);
    row("Haberes", "proljor", "Prol jorn", text);
    row("Haberes", "jorcom", "Jorn Comp", text);
    row("Haberes", "tardif", "Tarea dif", text);
    row("Haberes", "Text12", "Nota sobre el comentario", text);
    row("Haberes", "Text11", "Poné tu comentario", text);
    row("Haberes", "Volver", "Volver", button);
    row("Haberes", "Imprimir", "Imprimir", button);
    row("Haberes", "Salir", "Salir", button);
    row("Haberes", "Text1", "Nota sobre la impresión", text);
    row("Haberes", "Text10", "Fecha y hora del recibo", text);
    row("Haberes", "movedor", "Desplazamiento del recibo", QAccessible::ScrollBar);

    // The error form's message is a label, reported as static text, not an input.
    row("error", "Label1", "No seleccionaste cargo ni horas", QAccessible::StaticText);
    row("error", "Aceptar", "Aceptar", button);
}

void FormsAccessTest::names()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    // The receipt's controls take their captions from the receipt shown, so one is put in first.
    // With the twelve-row fixture, numcargo reads "Código del cargo".
    if (form == QLatin1String("Haberes"))
        forms->haberesForm().ShowReceipt(fx::twelveRowReceipt());
    QWidget *w = ctl(this->form(form), control);
    QAccessibleInterface *a = accessible(w);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->role(), role);
    // A control without a tool tip must have an empty description too. Both sides are then empty
    // and the comparison still holds.
    QCOMPARE(a->text(QAccessible::Description), w->toolTip());
}

// Nothing the keyboard can reach goes unnamed, on any form, also a control
// added later without a row above.
void FormsAccessTest::everyInputIsNamed()
{
    // A receipt is shown first so that the receipt form's controls exist in their filled state
    // before they are walked.
    forms->haberesForm().ShowReceipt(fx::twelveRowReceipt());
    for (QWidget *f : {&entry(), &adv(), &receipt(), &err()}) {
        for (QWidget *w : f->findChildren<QWidget *>()) {
            // A widget whose top-level window is not f belongs to a separate window, such as a
            // combo box's popup list.
            if (w->window() != f || qobject_cast<QComboBox *>(w->parentWidget()))
                continue; // popups, and the text part of a combo box, named by the box
            // Only line edits, combo boxes, buttons of any kind and scroll bars count as inputs.
            // Labels, frames and containers are passed over.
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                               qobject_cast<QAbstractButton *>(w) || qobject_cast<QScrollBar *>(w);
            if (!input)
                continue;
            // On failure the message gives "form.control", naming the widget that lacks a name.
            QVERIFY2(!accessible(w)->text(QAccessible::Name).isEmpty(),
                     qPrintable(f->objectName() + QLatin1Char('.') + w->objectName()));
        }
    }
}

// The receipt's code box holds a position code or a number of hours; its
// name is the caption above it.
void FormsAccessTest::codeBoxFollowsItsCaption()
{
    // The same box is checked in both directions: first the hours receipt, then back to the
    // position receipt. A name set only once, when the box is first filled, would fail the second
    // comparison.
    Haberes &h = forms->haberesForm();
    QWidget *box = ctl(h, QStringLiteral("numcargo"));
    h.ShowReceipt(fx::hoursReceipt());
    QCOMPARE(accessible(box)->text(QAccessible::Name), QStringLiteral("Cantidad de horas"));
    h.ShowReceipt(fx::twelveRowReceipt());
    QCOMPARE(accessible(box)->text(QAccessible::Name), QStringLiteral("Código del cargo"));
}

// Tab from the first control round the form, read as a screen reader hears
// it. An option group is one stop (its chosen option, or its first), as for
// radio buttons; the arrows move within it.
void FormsAccessTest::tabChain_data()
{
    // The first entry of a chain is what has focus before any key is pressed. A chain of N names
    // therefore takes N − 1 presses of Tab.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("chain");
    const QStringList deductions = {"IOSPER",   "OSPLAD",       "VELDOR", "Aporte jubilatorio", "Caja compensadora",
                                    "Ley 4035", "Seguro (3011)"};
    // The last name repeats the first, so this row also proves that Tab wraps from the end of the
    // form back to its first control.
    QTest::newRow("advertencia") << "advertencia"
                                 << QStringList{
                                        "Código del cargo", "Cargo",           "Listo",           "Puntos básicos",
                                        "Prol. de jornada", "Jorn. completa",  "Tarea diferenc.", "Salir sin datos",
                                        "Comp básico",      "Código del cargo"};
    // On a fresh form the hour boxes are hidden and nothing is chosen in the seniority group, so
    // that group's one stop is its first option, "Menos de 1 año". The final name checks the wrap
    // back to the first control.
    QTest::newRow("ingreso at start") << "ingreso-start"
                                      << (QStringList{"Apellido y nombre", "Cargo", "Incentivo",
                                                      "Se cobra el incentivo", "Transporte", "Ubicación Escuela (Zona)",
                                                      "Inasistencias Just", "Hijos", "Hijos Diferenc", "Conyuge"} +
                                          deductions +
                                          QStringList{"Menos de 1 año", "Porcentaje de antigüedad", "Calcular", "Salir",
                                                      "Apellido y nombre"});
    // Once "Hs. N. Medio" is chosen, it is the category group's stop in place of "Cargo". The
    // shown hour, km, absence and children boxes join the chain right after the control that shows
    // them. Option3 makes "Entre 2 y 5 años" the seniority stop. This row does not test the wrap.
    QTest::newRow("ingreso with every field shown")
        << "ingreso-all"
        << (QStringList{"Apellido y nombre", "Hs. N. Medio", "Número de horas N. Medio",
                        "Número de horas con código 06", "Número de horas con incentivo",
                        "Número de horas con código 113", "Incentivo", "Se cobra el incentivo", "Transporte",
                        "cantidad de km semanales", "Ubicación Escuela (Zona)", "Inasistencias Just",
                        "Días de inasistencias justificadas", "Hijos", "Cantidad de hijos", "Hijos Diferenc",
                        "Cantidad de hijos diferenciados", "Conyuge"} +
            deductions + QStringList{"Entre 2 y 5 años", "Porcentaje de antigüedad", "Calcular", "Salir"});
}

void FormsAccessTest::tabChain()
{
    QFETCH(QString, state);
    QFETCH(QStringList, chain);
    QWidget *f = &entry();
    QWidget *first = ctl(entry(), QStringLiteral("Docente"));
    // Clicking "Cargo" opens the selection form, so the chain is walked there, starting from the
    // code box.
    if (state == QLatin1String("advertencia")) {
        click(entry(), "cargo");
        f = &adv();
        first = ctl(adv(), QStringLiteral("codcargo"));
    } else if (state == QLatin1String("ingreso-all")) {
        // Each click here either reveals fields or picks an option. For example, "transporte"
        // shows the km box, and "Option3" chooses the 2-to-5-year bracket.
        for (const char *name : {"horasmedio", "transporte", "inasist", "hijos", "hijosdisc", "Option3"})
            click(entry(), name);
    }
    // Keyboard focus goes only to the active window. The test waits for activation before setting
    // focus and sending Tab, so no key is lost to another window.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    first->setFocus(Qt::OtherFocusReason);

    QStringList heard{focusedName(*f)};
    for (int i = 1; i < chain.size(); ++i) {
        // The key is sent to the window, not to a widget, so Qt's own focus chain decides where
        // Tab goes, as it does for a key from the platform.
        QTest::keyClick(f->windowHandle(), Qt::Key_Tab);
        heard << focusedName(*f);
    }
    QCOMPARE(heard, chain);
}

// Within an option group the arrows move to the next option and, as with
// radio buttons, choose it when the group had a choice.
void FormsAccessTest::arrowsChooseWithinAnOptionGroup()
{
    // The click both checks Option3 and focuses it. The wait makes sure the window is active
    // before its focus is read.
    click(entry(), "Option3");
    QVERIFY(QTest::qWaitForWindowActive(&entry()));
    QCOMPARE(focusedName(entry()), QStringLiteral("Entre 2 y 5 años"));
    // Down moves to the next option and, because the group already had a choice, checks it. The
    // bracket becomes 5 to 7 years, and the percentage box shows "30 %".
    QTest::keyClick(entry().windowHandle(), Qt::Key_Down);
    QCOMPARE(focusedName(entry()), QStringLiteral("Entre 5 y 7 años"));
    QVERIFY(ctl<QAbstractButton>(entry(), QStringLiteral("Option4"))->isChecked());
    QCOMPARE(ctl<QLineEdit>(entry(), QStringLiteral("porcantig"))->text(), QStringLiteral("30 %"));
    QAccessibleInterface *option = accessible(ctl(entry(), QStringLiteral("Option4")));
    QVERIFY(option->state().checked);
    QVERIFY(!accessible(ctl(entry(), QStringLiteral("Option3")))->state().checked);
}

// Assistive technology switches an option or a push-button-look check box
// through its one action, which clicks it: the form answers as to a click.
void FormsAccessTest::assistiveTechnologyClicks_data()
{
    // A row whose "shows" is empty checks the percentage instead: Option5 must give "40 %".
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shows"); // a control that the click makes visible
    QTest::newRow("Cargo opens the selection form") << "cargo"
                                                    << "advertencia";
    QTest::newRow("Hs. N. Medio shows the hours") << "horasmedio"
                                                  << "numerohorasmed";
    QTest::newRow("Entre 7 y 10 años sets 40 %") << "Option5"
                                                 << "";
    QTest::newRow("Transporte shows the km box") << "transporte"
                                                 << "cantkm";
}

void FormsAccessTest::assistiveTechnologyClicks()
{
    QFETCH(QString, control);
    QFETCH(QString, shows);
    // Only buttons are taken here: options and push-button-look check boxes, all of which start
    // unchecked on a fresh form.
    auto *button = ctl<QAbstractButton>(entry(), control);
    QAccessibleInterface *a = accessible(button);
    QAccessibleActionInterface *actions = a->actionInterface();
    QVERIFY(actions);
    // The toggle action must come first, since assistive technology usually performs the first
    // action a control lists.
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::toggleAction());
    QVERIFY(!a->state().checked);
    // The spy proves that the accessible action emits clicked exactly once. Handlers connected to
    // clicked therefore run just as they do for a mouse click.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(clicked.count(), 1);
    QVERIFY(button->isChecked());
    QVERIFY(a->state().checked);
    // "advertencia" means a whole form must open. Any other non-empty value names a control of the
    // entry form that must now be visible.
    if (shows == QLatin1String("advertencia"))
        QVERIFY(forms->hasAdvertencia() && adv().isVisible());
    else if (!shows.isEmpty())
        QVERIFY(ctl(entry(), shows)->isVisible());
    else
        QCOMPARE(ctl<QLineEdit>(entry(), QStringLiteral("porcantig"))->text(), QStringLiteral("40 %"));
}

// The receipt frame, child by child as a screen reader walks it: the
// heading, each row's code, detail, concept and amount, then the totals.
// The ruling is made of separators, which readers pass over.
void FormsAccessTest::receiptReadsRowByRow()
{
    // The twelve-row fixture is shown, and the frame named "sosten" is the one a reader walks.
    const pagarel::Receipt r = fx::twelveRowReceipt();
    Haberes &h = forms->haberesForm();
    h.ShowReceipt(r);
    QAccessibleInterface *frame = accessible(ctl(h, QStringLiteral("sosten")));
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Recibo de haberes"));

    QStringList read;
    int separators = 0;
    // Only the frame's direct children are visited, in the order the accessible tree gives them.
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface *child = frame->child(i);
        // Separators are counted and never read, so the ruling does not interleave with the text.
        if (child->role() == QAccessible::Separator) {
            ++separators;
            continue;
        }
        // Children in the invisible state are skipped. That is why a row's detail is expected only
        // where showsDetail is set.
        if (child->state().invisible)
            continue;
        read << child->text(QAccessible::Name);
    }
    // The expected reading is the heading, the employee's name, then for each of the first
    // rowIndex rows its code, optional detail, concept and amount, and then the three totals with
    // their captions.
    QStringList expected{QStringLiteral("Recibo de sueldos de:"), qs(r.docente)};
    for (int p = 0; p < r.rowIndex; ++p) {
        const pagarel::ReceiptRow &row = r.rows[std::size_t(p)];
        expected << qs(row.code);
        if (row.showsDetail)
            expected << qs(row.detail);
        expected << qs(row.conceptText) << qs(row.amountText);
    }
    expected << QStringLiteral("Total Haberes") << qs(r.thaberes) << QStringLiteral("Total descuentos")
             << qs(r.tdescuentos) << QStringLiteral("Liquido a pagar") << qs(r.liquido);
    QCOMPARE(read, expected);
    QCOMPARE(separators, 9 + 27 + 2); // the fixed rules, the row lines and the two side borders
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication before the test object runs. qExec then calls the private slots
    // in the order they are declared.
    QApplication app(argc, argv);
    FormsAccessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_forms_access.moc"
