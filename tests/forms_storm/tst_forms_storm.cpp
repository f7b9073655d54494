// A seeded random storm of user actions over the four forms: clicks on every
// button, option and check box, hostile texts typed or pasted into every box,
// names and codes chosen, Enter, scrolling and window closes. After every
// action the forms must still hold what the user entered (a model of the
// entry rules says what that is); after every "Calcular" the receipt form must
// show exactly the engine's receipt for the data read back from the forms.
//
// PAGAREL_STORM_SEED replays a run; PAGAREL_STORM_ACTIONS sets its length.

#include "advertencia.h"
#include "catalogue.h"
#include "error.h"
#include "form_controls.h"
#include "formset.h"
#include "haberes.h"
#include "ingreso.h"
#include "paycalculator.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <optional>
#include <random>

using namespace pagarel;
using namespace pagarel::forms;

using pagarel::test::qs;

namespace
{

// Returns texts of up to 60 characters whole and cuts longer ones to their first 40 plus the full
// length, so failure messages stay readable; a 10000-character paste shows as 40 characters
// followed by "…(10000 caracteres)".
QString shortText(const QString &s)
{
    return s.size() <= 60 ? s : s.left(40) + QStringLiteral("…(%1 caracteres)").arg(s.size());
}

// Hour boxes that choosing "Cargo" resets to "0" in the model; choosing one hours category resets
// only the other category's box.
const char *const kHourFields[] = {"numerohorasmed", "numerohorassup", "numhorascod06", "numhorasincen",
                                   "numhorascod113"};
// These three boxes are shown together whenever an hours category is chosen and hidden when
// "Cargo" is, as tracked by Model::extraHoursShown.
const char *const kExtraHourFields[] = {"numhorascod06", "numhorasincen", "numhorascod113"};
// Every check box of the entry form; each gets a click hook that updates the model, and
// verifyModel compares each box's state with the model after every action.
const char *const kChecks[] = {"opincentivo", "transporte", "inasist",   "hijos",    "hijosdisc", "conyuge",   "Iosper",
                               "Osplad",      "VELDOR",     "APORTEJUB", "cajacomp", "Ley4035",   "Seguro3011"};
// Check box → the count field it shows, hides and resets.
const std::pair<const char *, const char *> kCountFields[] = {
    {"transporte", "cantkm"}, {"inasist", "dinasist"}, {"hijos", "cantidadhijos"}, {"hijosdisc", "cantidadhijosdisc"}};
// Line edits of the entry form whose text verifyModel compares with Model::text after every
// action; the Model constructor gives each its starting value.
const char *const kEntryTexts[] = {"Docente",       "numerohorasmed",    "numerohorassup", "numhorascod06",
                                   "numhorasincen", "numhorascod113",    "cantkm",         "dinasist",
                                   "cantidadhijos", "cantidadhijosdisc", "porcantig",      "Text1"};
// Display labels of the chosen position on the entry form; they must be visible after "Listo" and
// hidden after an hours category or "Volver".
const char *const kPositionLabels[] = {"cargoselect",   "codcartit",     "codcarval",    "puncartit",    "puncarval",
                                       "punproljortit", "punproljorval", "punjorcomtit", "punjorcomval", "puntardiftit",
                                       "puntardifval",  "puncompbastit", "puncompbasval"};
// Point fields of the selection form, in the order a lookup fills them.
const char *const kPointFields[] = {"punbas", "compbas", "proljor", "jorcom", "tardif"};

// The values double as indexes: verifyModel checks the category button at index i of {"cargo",
// "horasmedio", "horassup"} against category == i + 1, so this order must match that list.
enum Choice { NoChoice, CargoChoice, Medio, Superior };

// What the user has entered, as the entry rules say the forms must hold it.
struct Model {
    // Keyed by control name; holds the exact text each entry box must show, including the "0"
    // resets the entry rules apply.
    QHash<QString, QString> text; // line edits of ingreso
    QHash<QString, bool> checked; // check boxes of ingreso
    // One of the Choice values; NoChoice stands for no category button being checked.
    int category = NoChoice;
    // Seniority option number from 1 to 12, or 0 while no option has been clicked; it indexes the
    // scale brackets as bracket - 1.
    int bracket = 0;
    int percent = 0;
    // Index in the zona combo box, or -1 when nothing was chosen or the user typed into its
    // editable box.
    int zona = -1;
    bool extraHoursShown = false;

    // The selection form, once it exists.
    QString codcargo = QStringLiteral("0");
    QString nameText;
    QHash<QString, QString> points;
    // Catalogue rows from the last lookup; salirSinDatosModel clears only codeRow, so the two can
    // differ afterwards.
    std::optional<int> row, codeRow;
    // Mirrors whether "Listo" is enabled; a lookup enables it only for a code found in the
    // catalogue.
    bool listoEnabled = true;

    // The receipt form, once it exists.
    QString comment;
    // Expected height of the receipt frame in twips; it starts at 12000 and grows by every value
    // the scroll bar reports, so moving it to 30 and then to 50 adds 80.
    qint64 frameHeight = 12000;

    // Starting state of a fresh program run: every entry box holds "0" except the teacher's name
    // (empty), the seniority percent ("0 %") and Text1 ("Si"), which goes with "opincentivo"
    // starting checked.
    Model()
    {
        for (const char *f : kEntryTexts)
            text[QLatin1String(f)] = QStringLiteral("0");
        text[QStringLiteral("Docente")] = QString();
        text[QStringLiteral("porcantig")] = QStringLiteral("0 %");
        text[QStringLiteral("Text1")] = QStringLiteral("Si");
        for (const char *c : kChecks)
            checked[QLatin1String(c)] = false;
        checked[QStringLiteral("opincentivo")] = true;
        for (const char *p : kPointFields)
            points[QLatin1String(p)] = QString();
    }

    // The code lookup of the selection form.
    void lookup()
    {
        // Both row and codeRow take the code lookup's result; an unknown code leaves them empty
        // and blanks the name and every point field.
        const std::optional<int> r = PositionCatalogue::findByCode(codcargo.toStdString());
        row = codeRow = r;
        const CargoRecord *rec = r ? &PositionCatalogue::rowAt(*r) : nullptr;
        nameText = rec ? qs(rec->name) : QString();
        points[QStringLiteral("punbas")] = rec ? qs(rec->basicPoints) : QString();
        points[QStringLiteral("compbas")] = rec ? qs(rec->complementPoints) : QString();
        points[QStringLiteral("proljor")] = rec ? qs(rec->extendedDayPoints) : QString();
        points[QStringLiteral("jorcom")] = rec ? qs(rec->fullDayPoints) : QString();
        points[QStringLiteral("tardif")] = rec ? qs(rec->tardifPoints) : QString();
        listoEnabled = r.has_value();
    }
};

// Drives the forms through random user actions and keeps a Model of what they must show; signal
// hooks update the model as the forms react, and verifyModel compares the two after each action.
class Storm : public QObject
{
    Q_OBJECT

public:
    // The generator is seeded once here, so the same seed replays the same sequence of choices as
    // long as the forms respond the same way.
    Storm(quint64 seed, long actions) : rng_(seed), seed_(seed), actions_(actions) {}

    // Runs the storm; an empty result means every check held.
    QString run()
    {
        // Creates the forms and hooks them before the first action.
        start();
        // Only possible actions count towards the total; an action that act() rejects is redrawn
        // without advancing done_.
        for (done_ = 0; done_ < actions_ && failure_.isEmpty();) {
            if (!act())
                continue;
            ++done_;
            if (!failure_.isEmpty())
                break;
            // A failure inside the action itself skips this comparison, so the first recorded
            // failure is the one reported.
            verifyModel();
            if (done_ % 64 == 0)
                QCoreApplication::processEvents(); // paints and deferred deletions, under the sanitizers too
        }
        // Destroys the forms before returning, while the Storm and its hooks still exist.
        forms_.reset();
        return failure_;
    }

    long receipts() const { return receipts_; }
    long refusals() const { return refusals_; }
    long noCategory() const { return noCategory_; }
    long restarts() const { return restarts_; }

private:
    // ---- bookkeeping ------------------------------------------------------
    void fail(const QString &what)
    {
        // Keeps only the first failure, tagged with the seed, the action number and the last
        // action, which is enough to replay and locate it.
        if (failure_.isEmpty())
            failure_ = QStringLiteral("semilla %1, acción %2 (%3): %4").arg(seed_).arg(done_).arg(lastAction_, what);
    }
    // Returns its condition so callers can stop a chain of checks, as afterCalcular does with
    // missing cells.
    bool check(bool ok, const QString &what)
    {
        if (!ok)
            fail(what);
        return ok;
    }
    void checkEqual(const QString &actual, const QString &expected, const QString &what)
    {
        if (actual != expected)
            fail(QStringLiteral("%1: se ve «%2», se esperaba «%3»").arg(what, shortText(actual), shortText(expected)));
    }

    // Uniform over 0 to n - 1, drawn from the seeded generator; pick(3) yields 0, 1 or 2.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <class A> int pickIn(const A &a) { return pick(static_cast<int>(std::size(a))); }
    // True for percent of the 100 equally likely values, so chance(80) holds four times in five
    // and chance(2) once in fifty.
    bool chance(int percent) { return pick(100) < percent; }

    // Controls by their names, looked up once per form.
    template <class T> T *child(QWidget *form, const QString &name)
    {
        // The cache key pairs the form with the name, because forms reuse names such as "Command1"
        // and "compbas".
        const auto key = qMakePair(static_cast<QObject *>(form), name);
        // A QPointer entry reads null once its control is destroyed, which sends the lookup back
        // to findChild.
        if (const QPointer<QObject> cached = controls_.value(key))
            return qobject_cast<T *>(cached.data());
        // A missing control is recorded as a failure; the caller receives null and skips its own
        // step.
        T *w = form->findChild<T *>(name);
        if (!w)
            fail(QStringLiteral("no hay un control %1 en %2").arg(name, form->objectName()));
        else
            controls_.insert(key, w);
        return w;
    }
    // Same lookup and cache as child, but a missing control is not a failure; used for controls
    // that may be absent, such as the refusal box.
    template <class T> T *optionalChild(QWidget *form, const QString &name)
    {
        const auto key = qMakePair(static_cast<QObject *>(form), name);
        if (const QPointer<QObject> cached = controls_.value(key))
            return qobject_cast<T *>(cached.data());
        T *w = form->findChild<T *>(name);
        if (w)
            controls_.insert(key, w);
        return w;
    }
    // Lets callers pass C string names.
    template <class T> T *child(QWidget *form, const char *name) { return child<T>(form, QLatin1String(name)); }

    // ---- start and end of a program run ----------------------------------
    void start()
    {
        // Each program run gets a new FormSet, a fresh model and cleared hook flags, so no state
        // carries over from an ended run.
        forms_ = std::make_unique<FormSet>();
        model_ = Model();
        hooked_ = {};
        // Only the entry form is shown and hooked now; the other forms are hooked by hookLateForms
        // once they exist.
        ingreso &ing = forms_->ingresoForm();
        ing.show();
        hookIngreso();
    }

    void hookIngreso()
    {
        ingreso &ing = forms_->ingresoForm();
        // "pressed" comes before "clicked", so beforeCalcular photographs the receipt before any
        // click handler runs, and afterCalcular runs after any handler the form connected earlier
        // to "clicked", because Qt calls slots in connection order.
        if (auto *calc = child<QAbstractButton>(&ing, "Command1")) {
            connect(calc, &QAbstractButton::pressed, this, &Storm::beforeCalcular);
            connect(calc, &QAbstractButton::clicked, this, &Storm::afterCalcular);
        }
        for (const char *c : {"cargo", "horasmedio", "horassup"})
            if (auto *b = child<QAbstractButton>(&ing, c))
                connect(b, &QAbstractButton::clicked, this, [this, c] { categoryClicked(QLatin1String(c)); });
        // Each seniority option sets the bracket, the percent taken from the same scale the engine
        // uses, and the shown percent text; with a percent of 20 the box must read "20 %".
        for (int i = 1; i <= 12; ++i)
            if (auto *b = child<QAbstractButton>(&ing, QStringLiteral("Option%1").arg(i)))
                connect(b, &QAbstractButton::clicked, this, [this, i] {
                    model_.bracket = i;
                    model_.percent = Scale::september2008().brackets[i - 1].percent;
                    model_.text[QStringLiteral("porcantig")] = QStringLiteral("%1 %").arg(model_.percent);
                });
        for (const char *c : kChecks)
            if (auto *b = child<QAbstractButton>(&ing, c))
                connect(b, &QAbstractButton::clicked, this, [this, c](bool on) { checkClicked(QLatin1String(c), on); });
        // A choice in the zona list sets the index; typing into its editable box voids it to -1.
        if (auto *zona = child<QComboBox>(&ing, "zona")) {
            connect(zona, &QComboBox::activated, this, [this](int i) { model_.zona = i; });
            if (zona->lineEdit())
                connect(zona->lineEdit(), &QLineEdit::textEdited, this, [this] { model_.zona = -1; });
        }
    }

    // Hooks the forms that are created on first use, once each.
    void hookLateForms()
    {
        // The selection and receipt forms appear on first use; the hooked_ flags keep each from
        // being connected twice, which would run its hooks twice per signal.
        if (forms_->hasAdvertencia() && !hooked_.advertencia) {
            hooked_.advertencia = true;
            advertencia &adv = forms_->advertenciaForm();
            if (auto *listo = child<QAbstractButton>(&adv, "Command1"))
                connect(listo, &QAbstractButton::clicked, this, &Storm::afterListo);
            if (auto *salir = child<QAbstractButton>(&adv, "Command2"))
                connect(salir, &QAbstractButton::clicked, this, &Storm::afterSalirSinDatos);
            if (auto *cargox = child<QComboBox>(&adv, "cargox"))
                connect(cargox, &QComboBox::activated, this, [this](int i) {
                    if (i < 0 || i >= PositionCatalogue::rowCount())
                        return;
                    model_.codcargo = qs(PositionCatalogue::rowAt(i).code);
                    model_.lookup();
                });
        }
        if (forms_->hasHaberes() && !hooked_.haberes) {
            hooked_.haberes = true;
            Haberes &hab = forms_->haberesForm();
            // The model takes the frame height the new receipt reports, and the check requires it
            // to be the 12000 the Model starts with.
            model_.frameHeight = hab.frameHeightTwips();
            check(model_.frameHeight == 12000, QStringLiteral("el marco del recibo no nace con 12000 twips de alto"));
            if (auto *volver = child<QAbstractButton>(&hab, "Volver"))
                connect(volver, &QAbstractButton::clicked, this, &Storm::afterVolver);
            if (auto *movedor = child<QScrollBar>(&hab, "movedor"))
                connect(movedor, &QScrollBar::valueChanged, this, [this](int v) { model_.frameHeight += v; });
            Haberes::PrintHooks hooks;
            const QString pdf = printDir_.filePath(QStringLiteral("recibo.pdf"));
            // Printing goes to a PDF inside the temporary directory, so no real printer or dialog
            // is touched during the storm.
            hooks.defaultPrinter = [pdf] {
                auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdf);
                return printer;
            };
            // Answers the request for a PDF path with an empty string instead of opening a dialog.
            hooks.askPdfPath = [](QWidget *, const QString &) { return QString(); };
            hab.setPrintHooks(hooks);
        }
    }

    // The program ended (window close of the main form, or Enter on a focused
    // "Salir"): every form must be gone from the screen. The next program run
    // starts afresh.
    void programEnded()
    {
        // Every form that exists must be hidden once the program has ended.
        ingreso &ing = forms_->ingresoForm();
        check(!ing.isVisible(), QStringLiteral("el programa terminó pero «Ingreso de datos» sigue a la vista"));
        if (forms_->hasAdvertencia())
            check(!forms_->advertenciaForm().isVisible(), QStringLiteral("al terminar sigue a la vista la selección"));
        if (forms_->hasHaberes())
            check(!forms_->haberesForm().isVisible(), QStringLiteral("al terminar sigue a la vista el recibo"));
        if (forms_->hasError())
            check(!forms_->errorForm().isVisible(), QStringLiteral("al terminar sigue a la vista el aviso de error"));
        // Counts the restart, destroys the forms and clears the control cache, whose keys point at
        // forms that no longer exist, before a new run begins.
        ++restarts_;
        forms_.reset();
        controls_.clear();
        start();
    }

    // ---- texts people type -----------------------------------------------
    QString randomText()
    {
        // Decimal numbers use the system locale's separator; case 7 deliberately uses the other
        // one.
        const QString sep = QLocale::system().decimalPoint();
        // Mostly what a teacher types; now and then something hostile.
        if (chance(80)) {
            switch (pick(4)) {
            case 0:
                return QString::number(pick(41));
            case 1:
                return QString::number(pick(40)) + sep + QString::number(pick(10));
            case 2:
                return QStringLiteral("0");
            default:
                return QString::number(pick(2000));
            }
        }
        // The remaining fifth spreads over empty text, negatives, words, mixed separators, unusual
        // characters, very long texts, catalogue codes and a personal name.
        switch (pick(20)) {
        case 0:
            return QString();
        case 1:
        case 2:
        case 3:
        case 4:
            return QString::number(pick(41));
        case 5:
        case 6:
            return QString::number(pick(400)) + sep + QString::number(pick(100));
        case 7:
            return QString::number(pick(40)) + (sep == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",")) +
                   QString::number(pick(10));
        case 8:
            return QStringLiteral("-") + QString::number(pick(50));
        case 9: {
            static const QString letters[] = {QStringLiteral("abc"), QStringLiteral("doce"), QStringLiteral("Ñandú"),
                                              QStringLiteral("x1"),  QStringLiteral("1e5"),  QStringLiteral("inf"),
                                              QStringLiteral("nan"), QStringLiteral("0x10")};
            return letters[pick(8)];
        }
        case 10: {
            static const QString seps[] = {QStringLiteral(","),       QStringLiteral("."),   QStringLiteral("1.234,5"),
                                           QStringLiteral("1,234.5"), QStringLiteral(" 7 "), QStringLiteral("  "),
                                           QStringLiteral("12,,5"),   QStringLiteral("+")};
            return seps[pick(8)];
        }
        case 11: {
            static const QString odd[] = {
                QStringLiteral("😀"),       QStringLiteral("12😀"),     QStringLiteral("👩‍👩‍👧"),
                QStringLiteral("١٢"),      QStringLiteral("１２"),    QStringLiteral("−5"),
                QStringLiteral("e\u0301"), QStringLiteral("\u202e12")};
            return odd[pick(8)];
        }
        case 12: {
            // Sizes of 10000, 10000, 10000 (one digit, the separator and 9998 digits), 5000 and
            // 40000 characters, well past what a user would type.
            static const QString huge[] = {QString(10000, QLatin1Char('9')), QString(10000, QLatin1Char('x')),
                                           QStringLiteral("1") + sep + QString(9998, QLatin1Char('5')),
                                           QString(5000, QChar(0x00f1)), QString(40000, QLatin1Char('7'))};
            return huge[pick(5)];
        }
        case 13:
        case 14:
            return qs(PositionCatalogue::rowAt(pick(PositionCatalogue::rowCount())).code);
        case 15:
            return QStringLiteral("0");
        case 16:
            return QString::number(pick(4000));
        case 17:
            return QStringLiteral("Pérez, María José");
        default:
            return QString::number(pick(100)) + sep + QStringLiteral("5");
        }
    }

    // Types or pastes text into a line edit the way a user does: select all
    // and replace, or add at the end. Returns what the box must then hold.
    QString typeInto(QLineEdit *edit, const QString &typed)
    {
        const QString before = edit->text();
        // Four in five times the whole text is selected with Ctrl+A and replaced; otherwise the
        // cursor goes to the end and the text is appended.
        const bool replace = chance(80);
        edit->setFocus();
        if (replace)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(edit, Qt::Key_End);
        // Short printable ASCII is typed key by key; anything longer or with other characters goes
        // through the clipboard and a paste, as a user would enter it.
        bool plain = typed.size() <= 24;
        for (QChar c : typed)
            plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
        // Empty text with replacement deletes the selection with Backspace; empty text appended
        // changes nothing.
        if (typed.isEmpty()) {
            if (replace)
                QTest::keyClick(edit, Qt::Key_Backspace);
        } else if (plain) {
            QTest::keyClicks(edit, typed);
        } else {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keySequence(edit, QKeySequence::Paste);
        }
        // A read-only box keeps its text whatever was typed.
        if (edit->isReadOnly())
            return before;
        // The expected text ignores validators and masks and only applies maxLength; appending
        // "999" to "12345678" in a box with maxLength 10 gives "1234567899".
        const QString base = replace ? QString() : before;
        return base + typed.left(qMax<qsizetype>(0, edit->maxLength() - base.size()));
    }

    // ---- actions ---------------------------------------------------------
    // One user action; false when the chosen action was not possible now.
    bool act()
    {
        // Late forms are hooked first so their signals reach the model during this action.
        hookLateForms();
        ingreso &ing = forms_->ingresoForm();
        advertencia *adv = forms_->hasAdvertencia() ? &forms_->advertenciaForm() : nullptr;
        Haberes *hab = forms_->hasHaberes() ? &forms_->haberesForm() : nullptr;
        error *err = forms_->hasError() ? &forms_->errorForm() : nullptr;
        const bool advShown = adv && adv->isVisible();
        // The receipt counts as open only while visible and enabled, since "Volver" leaves it
        // hidden and disabled.
        const bool habShown = hab && hab->isVisible() && hab->isEnabled();
        // The invalid-data notice is looked up by name as a child of the entry form and may not
        // exist yet.
        QMessageBox *refusal = optionalChild<QMessageBox>(&ing, QStringLiteral("refusal"));

        // Out of 1000: 230 typing into the entry form, 70 category, 40 seniority, 100 check boxes,
        // 40 zona, 80 "Calcular", 40 Enter, 180 selection form, 120 receipt, 30 error notice, 40
        // invalid-data notice and 30 closing a window.
        const int roll = pick(1000);
        if (roll < 230)
            return typeIntoEntry(ing);
        if (roll < 300)
            return clickButton(&ing, std::array{"cargo", "horasmedio", "horassup"}[pick(3)]);
        if (roll < 340)
            return clickButton(&ing, QStringLiteral("Option%1").arg(1 + pick(12)));
        if (roll < 440)
            return clickButton(&ing, kChecks[pickIn(kChecks)]);
        if (roll < 480)
            return zonaAction(ing);
        if (roll < 560)
            return clickButton(&ing, "Command1");
        if (roll < 600)
            return pressEnter(ing, adv, hab, err, refusal);
        // Actions meant for a form that is not open count as impossible and are redrawn.
        if (roll < 780)
            return advShown && advertenciaAction(*adv);
        if (roll < 900)
            return habShown && haberesAction(*hab);
        if (roll < 930) {
            if (!err || !err->isVisible())
                return false;
            lastAction_ = QStringLiteral("«Aceptar» en el aviso de error");
            // The error notice is dismissed by its button seven times in ten, otherwise by Escape
            // or Return; each way must hide it.
            if (chance(70))
                QTest::mouseClick(child<QAbstractButton>(err, "Aceptar"), Qt::LeftButton);
            else
                QTest::keyClick(err, chance(50) ? Qt::Key_Escape : Qt::Key_Return);
            return check(!err->isVisible(), QStringLiteral("«Aceptar» no cerró el aviso de error"));
        }
        if (roll < 970) {
            if (!refusal || !refusal->isVisible())
                return false;
            lastAction_ = QStringLiteral("«OK» en el aviso de dato no válido");
            QTest::mouseClick(refusal->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        }
        return closeSomething(ing, adv, hab, err, refusal);
    }

    bool typeIntoEntry(ingreso &ing)
    {
        const char *name = kEntryTexts[pickIn(kEntryTexts)];
        auto *edit = child<QLineEdit>(&ing, name);
        if (!edit || !edit->isVisibleTo(&ing) || !edit->isEnabled())
            return false;
        // Half the time the teacher's name box gets a realistic name; other boxes always get
        // randomText.
        const QString typed = QLatin1String(name) == QLatin1String("Docente") && chance(50)
                                  ? QStringLiteral("Gómez, Ana ") + QString::number(pick(100))
                                  : randomText();
        lastAction_ = QStringLiteral("escribir «%1» en %2").arg(shortText(typed), QLatin1String(name));
        const QString expected = typeInto(edit, typed);
        // Where a validator or input mask decides what stays, the model adopts what the box shows,
        // so later actions are still checked against it.
        if (edit->validator() || !edit->inputMask().isEmpty())
            model_.text[QLatin1String(name)] = edit->text();
        else
            model_.text[QLatin1String(name)] = expected;
        return true;
    }

    bool clickButton(QWidget *form, const QString &name)
    {
        auto *b = child<QAbstractButton>(form, name);
        // Hidden or disabled buttons, or a hidden form, make the click impossible instead of
        // counting it.
        if (!b || !b->isVisibleTo(form) || !b->isEnabled() || !form->isVisible())
            return false;
        lastAction_ = QStringLiteral("clic en %1 («%2»)").arg(name, b->text());
        // A check box or an option button takes the click on its mark.
        QPoint at = b->rect().center();
        // initFrom gives the style the widget's rectangle and state, so subElementRect returns the
        // mark's rectangle in the widget's own coordinates.
        QStyleOptionButton opt;
        opt.initFrom(b);
        if (qobject_cast<QCheckBox *>(b))
            at = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b).center();
        else if (qobject_cast<QRadioButton *>(b))
            at = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b).center();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    bool clickButton(QWidget *form, const char *name) { return clickButton(form, QLatin1String(name)); }

    bool zonaAction(ingreso &ing)
    {
        auto *zona = child<QComboBox>(&ing, "zona");
        if (!zona)
            return false;
        switch (pick(4)) {
        case 0: {
            // Picks an index over the current entries of the list.
            const int i = pick(zona->count());
            lastAction_ = QStringLiteral("elegir la zona %1").arg(i);
            // What choosing from the open list does.
            zona->setCurrentIndex(i);
            emit zona->activated(i);
            return true;
        }
        case 1:
            lastAction_ = QStringLiteral("flecha en la zona");
            zona->setFocus();
            // An arrow key reaches the model only through the activated hook connected in
            // hookIngreso.
            QTest::keyClick(zona, chance(50) ? Qt::Key_Down : Qt::Key_Up);
            return true;
        default:
            // Typing needs an editable combo box; its textEdited hook sets the model's zona to -1.
            if (!zona->lineEdit())
                return false;
            lastAction_ = QStringLiteral("escribir en la zona");
            // The returned text is not kept, since the model tracks the zona index and not this
            // text.
            typeInto(zona->lineEdit(), randomText());
            return true;
        }
    }

    bool pressEnter(ingreso &ing, advertencia *adv, Haberes *hab, error *err, QMessageBox *refusal)
    {
        // Missing forms are null and, like hidden or disabled ones, make the action impossible.
        QWidget *forms[] = {&ing, adv, hab, err, refusal};
        QWidget *form = forms[pick(5)];
        if (!form || !form->isVisible() || !form->isEnabled())
            return false;
        // Enter goes to the focused control, or to the form itself when nothing in it has focus.
        QWidget *target = form->focusWidget() ? form->focusWidget() : form;
        // A user never presses Enter on "Salir" on purpose.
        if (target->objectName() == QLatin1String("Salir") || (form == &ing && target->objectName() == "Command2"))
            return false;
        lastAction_ = QStringLiteral("Enter en %1 (foco en %2)").arg(form->objectName(), target->objectName());
        QTest::keyClick(target, Qt::Key_Return);
        return true;
    }

    // Nine equally likely actions: three type a code, one clicks the code box, one picks a name,
    // one types a name, one types a point value, one clicks "Listo" and one clicks "Salir sin
    // datos".
    bool advertenciaAction(advertencia &adv)
    {
        switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
            auto *code = child<QLineEdit>(&adv, "codcargo");
            if (!code)
                return false;
            // Six times in ten the code is a real catalogue code, so lookups often succeed.
            const QString typed =
                chance(60) ? qs(PositionCatalogue::rowAt(pick(PositionCatalogue::rowCount())).code) : randomText();
            lastAction_ = QStringLiteral("escribir el código «%1»").arg(shortText(typed));
            const QString before = model_.codcargo;
            const QString expected = typeInto(code, typed);
            model_.codcargo = expected;
            // A changed code runs the same lookup the form performs, refilling name, points and
            // rows.
            if (expected != before) {
                model_.lookup();
            } else if (!typed.isEmpty()) {
                // Typing the same text again may or may not count as a change:
                // retyped over a selection it does, added to a full field it does
                // not. The name box tells which, since a lookup rewrites it.
                Model looked = model_;
                // Runs the lookup on a copy; only when the form's code row, basic points and name
                // all match the copy is it adopted as the model.
                looked.lookup();
                if (adv.selectedCargo().codeRow == looked.codeRow &&
                    child<QLineEdit>(&adv, "punbas")->text() == looked.points[QStringLiteral("punbas")] &&
                    child<QComboBox>(&adv, "cargox")->currentText() == looked.nameText)
                    model_ = looked;
            }
            return true;
        }
        case 3: {
            auto *code = child<QLineEdit>(&adv, "codcargo");
            if (!code)
                return false;
            lastAction_ = QStringLiteral("clic en el campo del código");
            // The model expects a click on the code box to empty it, and a box that held text to
            // run the lookup for the empty code.
            QTest::mouseClick(code, Qt::LeftButton);
            if (!model_.codcargo.isEmpty()) {
                model_.codcargo.clear();
                model_.lookup();
            }
            return true;
        }
        case 4: {
            auto *cargox = child<QComboBox>(&adv, "cargox");
            if (!cargox)
                return false;
            // The combo box may list more entries than the catalogue; the activated hook ignores
            // indexes past the last catalogue row.
            const int i = pick(cargox->count());
            lastAction_ = QStringLiteral("elegir el cargo «%1»").arg(cargox->itemText(i));
            cargox->setCurrentIndex(i);
            emit cargox->activated(i);
            return true;
        }
        case 5: {
            auto *cargox = child<QComboBox>(&adv, "cargox");
            if (!cargox || !cargox->lineEdit())
                return false;
            const QString typed =
                chance(50) ? QStringLiteral("Cargo inventado ") + QString::number(pick(9)) : randomText();
            lastAction_ = QStringLiteral("escribir el nombre «%1»").arg(shortText(typed));
            // A typed name changes only the name text, without a lookup.
            model_.nameText = typeInto(cargox->lineEdit(), typed);
            return true;
        }
        case 6: {
            const char *name = kPointFields[pick(5)];
            auto *edit = child<QLineEdit>(&adv, name);
            if (!edit)
                return false;
            const QString typed = randomText();
            lastAction_ = QStringLiteral("escribir «%1» en %2").arg(shortText(typed), QLatin1String(name));
            model_.points[QLatin1String(name)] = typeInto(edit, typed);
            return true;
        }
        case 7:
            return clickButton(&adv, "Command1");
        default:
            return clickButton(&adv, "Command2");
        }
    }

    bool haberesAction(Haberes &hab)
    {
        // Eleven equally likely actions: three "Volver", three scrolls, three comments, one
        // attempt on a read-only box and one rare print.
        switch (pick(11)) {
        case 0:
        case 1:
        case 2:
            return clickButton(&hab, "Volver");
        case 3:
        case 4:
        case 5: {
            auto *movedor = child<QScrollBar>(&hab, "movedor");
            if (!movedor)
                return false;
            lastAction_ = QStringLiteral("mover la barra de desplazamiento");
            if (chance(50)) {
                static const QAbstractSlider::SliderAction moves[] = {
                    QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub,
                    QAbstractSlider::SliderPageStepAdd,   QAbstractSlider::SliderPageStepSub,
                    QAbstractSlider::SliderToMinimum,     QAbstractSlider::SliderToMaximum};
                // Step, page and end moves exercise the scroll bar's own limits.
                movedor->triggerAction(moves[pick(6)]);
            } else {
                // Chooses any position from minimum to maximum, both included.
                movedor->setSliderPosition(movedor->minimum() + pick(movedor->maximum() - movedor->minimum() + 1));
            }
            return true;
        }
        case 6:
        case 7:
        case 8: {
            auto *comment = child<QLineEdit>(&hab, "Text11");
            if (!comment)
                return false;
            const QString typed = chance(50) ? QStringLiteral("Revisar el código 113") : randomText();
            lastAction_ = QStringLiteral("escribir el comentario «%1»").arg(shortText(typed));
            model_.comment = typeInto(comment, typed);
            return true;
        }
        case 9: {
            // The header and note boxes are read-only: typing changes nothing.
            static const char *const boxes[] = {"numcargo", "punbasicos", "compbas", "proljor", "jorcom",
                                                "tardif",   "Text10",     "Text12",  "Text1"};
            const char *name = boxes[pickIn(boxes)];
            auto *edit = child<QLineEdit>(&hab, name);
            if (!edit || !edit->isVisibleTo(&hab))
                return false;
            const QString before = edit->text();
            lastAction_ = QStringLiteral("escribir en %1 del recibo").arg(QLatin1String(name));
            // typeInto returns the unchanged text for a read-only box, and the check then confirms
            // the box really kept it.
            typeInto(edit, QStringLiteral("99"));
            checkEqual(edit->text(), before, QStringLiteral("%1 del recibo admite escritura").arg(QLatin1String(name)));
            return true;
        }
        default: {
            // Printing runs on only 5 in 100 draws of this case, so that PDF output stays rare
            // across a long run.
            if (!chance(5) || !clickButton(&hab, "Imprimir"))
                return false;
            // Printing leaves the form as it found it.
            for (const char *shown : {"Volver", "Imprimir", "Salir", "Text1", "Text12"})
                if (auto *w = child<QWidget>(&hab, shown))
                    check(w->isVisibleTo(&hab), QStringLiteral("tras imprimir falta %1").arg(QLatin1String(shown)));
            for (int i = 2; i <= 9; ++i)
                if (auto *w = child<QWidget>(&hab, QStringLiteral("Text%1").arg(i)))
                    check(!w->isVisibleTo(&hab), QStringLiteral("tras imprimir sigue a la vista Text%1").arg(i));
            return true;
        }
        }
    }

    bool closeSomething(ingreso &ing, advertencia *adv, Haberes *hab, error *err, QMessageBox *refusal)
    {
        // Five equally likely closes, each of a form that must be open; the main window needs a
        // further 2 in 100 chance, so a program run normally lasts many actions.
        switch (pick(5)) {
        case 0:
            if (!adv || !adv->isVisible())
                return false;
            lastAction_ = QStringLiteral("cerrar la ventana de selección");
            adv->close();
            // Closing it abandons the choice, as "Salir sin datos" does.
            salirSinDatosModel();
            return true;
        case 1:
            if (!hab || !hab->isVisible())
                return false;
            lastAction_ = QStringLiteral("cerrar la ventana del recibo");
            hab->close();
            // The close box does what "Volver" does.
            afterVolver();
            return true;
        case 2:
            if (!err || !err->isVisible())
                return false;
            lastAction_ = QStringLiteral("cerrar el aviso de error");
            err->close();
            return check(!err->isVisible(), QStringLiteral("el aviso de error no se cerró"));
        case 3:
            if (!refusal || !refusal->isVisible())
                return false;
            lastAction_ = QStringLiteral("cerrar el aviso de dato no válido");
            // The invalid-data notice holds no model state, so closing it needs no model update.
            refusal->close();
            return true;
        default:
            if (!chance(2))
                return false;
            lastAction_ = QStringLiteral("cerrar la ventana principal");
            ing.close();
            // forms_->ending() must report the end right away; verifyModel then checks and
            // restarts the program.
            check(forms_->ending(), QStringLiteral("cerrar la ventana principal no terminó el programa"));
            return true;
        }
    }

    // ---- what the entry rules do -----------------------------------------
    void categoryClicked(const QString &name)
    {
        // Runs after the form's own click handling; hooking first covers a selection form created
        // by this very click.
        ingreso &ing = forms_->ingresoForm();
        hookLateForms();
        if (name == QLatin1String("cargo")) {
            model_.category = CargoChoice;
            // Choosing "Cargo" resets all five hour boxes and hides the three extra ones; the
            // selection form must open.
            for (const char *f : kHourFields)
                model_.text[QLatin1String(f)] = QStringLiteral("0");
            model_.extraHoursShown = false;
            check(forms_->hasAdvertencia() && forms_->advertenciaForm().isVisible(),
                  QStringLiteral("«Cargo» no mostró la selección de cargo"));
        } else {
            const bool medio = name == QLatin1String("horasmedio");
            model_.category = medio ? Medio : Superior;
            // The hours category not chosen has its box reset to "0"; the chosen one keeps its
            // text.
            model_.text[QLatin1String(medio ? "numerohorassup" : "numerohorasmed")] = QStringLiteral("0");
            model_.extraHoursShown = true;
            check(!forms_->hasAdvertencia() || !forms_->advertenciaForm().isVisible(),
                  QStringLiteral("una categoría de horas dejó abierta la selección de cargo"));
            for (const char *l : kPositionLabels)
                if (auto *label = child<QLabel>(&ing, l))
                    check(!label->isVisibleTo(&ing), QStringLiteral("%1 sigue a la vista").arg(QLatin1String(l)));
        }
    }

    // Clicking a check box records its new state; "opincentivo" also drives the Si/No text of
    // Text1.
    void checkClicked(const QString &name, bool on)
    {
        model_.checked[name] = on;
        if (name == QLatin1String("opincentivo"))
            model_.text[QStringLiteral("Text1")] = on ? QStringLiteral("Si") : QStringLiteral("No");
        // Unchecking a box that owns a count field resets that field to "0"; checking it leaves
        // the count unchanged.
        for (const auto &[box, field] : kCountFields)
            if (name == QLatin1String(box) && !on)
                model_.text[QLatin1String(field)] = QStringLiteral("0");
    }

    void afterListo()
    {
        hookLateForms();
        ingreso &ing = forms_->ingresoForm();
        // The model's code is what "Listo" accepts; it is shown both on the entry form and on the
        // receipt.
        const QString code = model_.codcargo;
        // An empty code, or one that reads as 0, switches "Cargo" off.
        static const QRegularExpression zero(QStringLiteral("^\\s*[+-]?0*([.,]0*)?\\s*$"));
        static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]*([.,][0-9]*)?\\s*$"));
        // Reads as zero when blank or made of optional sign, zeros and one separator with at least
        // one '0': "0", " 00,0 " and "-0." qualify, but "." and "+" do not, since they hold no
        // '0'.
        const bool readsZero =
            code.trimmed().isEmpty() || (zero.match(code).hasMatch() && code.contains(QLatin1Char('0')));
        // Any other text of digits, sign and one separator, such as "12" or ".", reads as a
        // number; "0x0" and words read as neither.
        const bool readsOther = number.match(code).hasMatch() && !readsZero;
        auto *cargo = child<QAbstractButton>(&ing, "cargo");
        if (readsZero && model_.category == CargoChoice)
            model_.category = NoChoice;
        else if (!readsZero && !readsOther && cargo && model_.category == CargoChoice && !cargo->isChecked())
            model_.category = NoChoice; // a text such as "0x0": either reading will do
        // The display labels show the accepted position.
        const std::pair<const char *, QString> shown[] = {
            {"cargoselect", model_.nameText},
            {"codcarval", code},
            {"puncarval", model_.points[QStringLiteral("punbas")]},
            {"punproljorval", model_.points[QStringLiteral("proljor")]},
            {"punjorcomval", model_.points[QStringLiteral("jorcom")]},
            {"puntardifval", model_.points[QStringLiteral("tardif")]},
            {"puncompbasval", model_.points[QStringLiteral("compbas")]},
        };
        // Each position label must show its value and be visible.
        for (const auto &[name, value] : shown)
            if (auto *label = child<QLabel>(&ing, name)) {
                checkEqual(label->text(), value, QStringLiteral("«Listo»: %1").arg(QLatin1String(name)));
                check(label->isVisibleTo(&ing), QStringLiteral("«Listo» no mostró %1").arg(QLatin1String(name)));
            }
        // And the receipt's position boxes too.
        Haberes &hab = forms_->haberesForm();
        const std::pair<const char *, QString> boxes[] = {
            {"numcargo", code},
            {"punbasicos", model_.points[QStringLiteral("punbas")]},
            {"proljor", model_.points[QStringLiteral("proljor")]},
            {"jorcom", model_.points[QStringLiteral("jorcom")]},
            {"tardif", model_.points[QStringLiteral("tardif")]},
            {"compbas", model_.points[QStringLiteral("compbas")]},
        };
        // The receipt's position boxes must hold the same values the labels show.
        for (const auto &[name, value] : boxes)
            if (auto *box = child<QLineEdit>(&hab, name))
                checkEqual(box->text(), value, QStringLiteral("«Listo»: %1 del recibo").arg(QLatin1String(name)));
        check(!forms_->advertenciaForm().isVisible(), QStringLiteral("«Listo» no ocultó la selección"));
    }

    void salirSinDatosModel()
    {
        // Clears the name, the code row and the points, leaving the code text and row as they
        // were; a Cargo category is dropped.
        model_.nameText.clear();
        model_.codeRow.reset();
        for (const char *p : kPointFields)
            model_.points[QLatin1String(p)] = QStringLiteral("0");
        if (model_.category == CargoChoice)
            model_.category = NoChoice;
        check(!forms_->advertenciaForm().isVisible(), QStringLiteral("la selección sigue a la vista"));
    }
    void afterSalirSinDatos() { salirSinDatosModel(); }

    // "Volver" and the receipt's close box both return to the entry form with no category chosen.
    void afterVolver()
    {
        ingreso &ing = forms_->ingresoForm();
        Haberes &hab = forms_->haberesForm();
        model_.category = NoChoice;
        check(!hab.isVisible() && !hab.isEnabled(), QStringLiteral("«Volver» no ocultó y deshabilitó el recibo"));
        for (const char *l : kPositionLabels)
            if (auto *label = child<QLabel>(&ing, l))
                check(!label->isVisibleTo(&ing), QStringLiteral("«Volver» dejó a la vista %1").arg(QLatin1String(l)));
    }

    // ---- "Calcular" --------------------------------------------------------
    struct Cells {
        // One entry per receipt cell, as "name=text", or "name oculto" for a hidden label; the
        // default equality compares the whole list in order.
        QStringList texts;
        bool operator==(const Cells &) const = default;
    };

    Cells haberesCells()
    {
        Cells c;
        // With no receipt form yet, the snapshot is an empty list, so two snapshots taken before
        // the receipt exists compare equal.
        if (!forms_->hasHaberes())
            return c;
        Haberes &hab = forms_->haberesForm();
        auto add = [&](const QString &name) {
            if (auto *l = optionalChild<QLabel>(&hab, name))
                c.texts << name + (l->isVisibleTo(&hab) ? QStringLiteral("=") + l->text() : QStringLiteral(" oculto"));
            else if (auto *e = optionalChild<QLineEdit>(&hab, name))
                c.texts << name + QStringLiteral("=") + e->text();
        };
        // 27 rows each with a code, a detail and a concept cell.
        for (int i = 0; i < 27; ++i)
            for (const char *a : {"cod", "Label10", "Label19"})
                add(QStringLiteral("%1(%2)").arg(QLatin1String(a)).arg(i));
        // Label1(0) to Label1(26) are the earnings column and Label1(27) to Label1(53) the
        // deductions column of the same 27 rows.
        for (int i = 0; i < 54; ++i)
            add(QStringLiteral("Label1(%1)").arg(i));
        for (const char *n :
             {"thaberes", "tdescuentos", "liquido", "docente", "Label11", "numcargo", "punbasicos", "carsel", "Text10"})
            add(QLatin1String(n));
        return c;
    }

    // Taken on "pressed", before the click's handlers run, so a refused calculation can be shown
    // to leave the receipt unchanged.
    void beforeCalcular() { cellsBefore_ = haberesCells(); }

    PayInput modelInput() const
    {
        PayInput in;
        // Maps the model's Choice to the engine's Category; NoChoice becomes Category::None.
        in.category = model_.category == CargoChoice ? Category::Cargo
                      : model_.category == Medio     ? Category::HsMedio
                      : model_.category == Superior  ? Category::HsSuperior
                                                     : Category::None;
        // value() returns an empty text or false for a name not in the model, as the engine would
        // see an empty box or an unchecked one.
        auto t = [this](const char *f) { return model_.text.value(QLatin1String(f)).toStdString(); };
        auto c = [this](const char *f) { return model_.checked.value(QLatin1String(f)); };
        in.numerohorasmed = t("numerohorasmed");
        in.numerohorassup = t("numerohorassup");
        in.numhorascod06 = t("numhorascod06");
        in.numhorasincen = t("numhorasincen");
        in.numhorascod113 = t("numhorascod113");
        in.seniorityBracket = model_.bracket;
        in.seniorityPercent = model_.percent;
        in.porcantig = t("porcantig");
        in.zona = model_.zona;
        in.opincentivo = c("opincentivo");
        in.transporte = c("transporte");
        in.cantkm = t("cantkm");
        in.hijos = c("hijos");
        in.cantidadhijos = t("cantidadhijos");
        in.hijosdisc = c("hijosdisc");
        in.cantidadhijosdisc = t("cantidadhijosdisc");
        in.conyuge = c("conyuge");
        in.dinasist = t("dinasist");
        in.Iosper = c("Iosper");
        in.Osplad = c("Osplad");
        in.APORTEJUB = c("APORTEJUB");
        in.Ley4035 = c("Ley4035");
        in.VELDOR = c("VELDOR");
        in.cajacomp = c("cajacomp");
        in.Seguro3011 = c("Seguro3011");
        in.Docente = t("Docente");
        return in;
    }

    // Builds the selection the engine reads, from the model's code, name, points and catalogue
    // rows.
    SelectedCargo modelCargo() const
    {
        SelectedCargo s;
        s.row = model_.row;
        s.codeRow = model_.codeRow;
        s.codeText = model_.codcargo.toStdString();
        s.nameText = model_.nameText.toStdString();
        s.basicText = model_.points.value(QStringLiteral("punbas")).toStdString();
        s.complementText = model_.points.value(QStringLiteral("compbas")).toStdString();
        s.extendedDayText = model_.points.value(QStringLiteral("proljor")).toStdString();
        s.fullDayText = model_.points.value(QStringLiteral("jorcom")).toStdString();
        s.tardifText = model_.points.value(QStringLiteral("tardif")).toStdString();
        return s;
    }

    void afterCalcular()
    {
        hookLateForms();
        // Checks the forms against the model first, so the model can stand in for what the user
        // entered; any mismatch stops here before receipts are compared.
        verifyModel();
        if (!failure_.isEmpty())
            return;
        ingreso &ing = forms_->ingresoForm();
        const PayInput in = modelInput();
        // The form's own reading must agree with the model on category, seniority and zona before
        // the engine's result is compared.
        const PayInput read = ing.payInput();
        check(read.category == in.category && read.seniorityBracket == in.seniorityBracket &&
                  read.seniorityPercent == in.seniorityPercent && read.zona == in.zona,
              QStringLiteral("el formulario entrega otra categoría, antigüedad o zona que las elegidas"));
        // Only the "Cargo" category passes a position to the engine; the others get an empty
        // selection.
        const SelectedCargo cargo = in.category == Category::Cargo ? modelCargo() : SelectedCargo{};

        // The engine uses the system decimal separator, the same one randomText types.
        const PayCalculator calc(QLocale::system().decimalPoint().toStdString());
        const PayOutcome outcome = calc.run(in, cargo);
        // Without a category, the error notice must appear and the receipt must keep every cell as
        // photographed on "pressed".
        if (std::holds_alternative<NoCategory>(outcome)) {
            ++noCategory_;
            check(forms_->hasError() && forms_->errorForm().isVisible(),
                  QStringLiteral("«Calcular» sin categoría no mostró el aviso de error"));
            check(haberesCells() == cellsBefore_, QStringLiteral("«Calcular» sin categoría cambió el recibo"));
            return;
        }
        // A refused input must show the invalid-data notice with the engine's exact message and
        // leave the receipt untouched.
        if (const auto *r = std::get_if<Refusal>(&outcome)) {
            ++refusals_;
            auto *box = ing.findChild<QMessageBox *>(QStringLiteral("refusal"));
            check(box && box->isVisible(), QStringLiteral("no se avisó el dato no válido de %1").arg(qs(r->field)));
            if (box)
                checkEqual(box->text(), QString::fromStdString(r->message), QStringLiteral("aviso de dato no válido"));
            check(haberesCells() == cellsBefore_, QStringLiteral("un cálculo rechazado cambió el recibo"));
            return;
        }
        ++receipts_;
        const Receipt &receipt = std::get<Receipt>(outcome);
        check(forms_->hasHaberes(), QStringLiteral("no hay formulario de recibo tras «Calcular»"));
        hookLateForms();
        Haberes &hab = forms_->haberesForm();
        check(hab.isVisible() && hab.isEnabled(), QStringLiteral("el recibo no quedó a la vista y habilitado"));
        auto label = [&](const QString &name) { return optionalChild<QLabel>(&hab, name); };
        auto cell = [&](const char *array, int i) {
            return label(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i));
        };
        // Stops at the first failure, since later rows would only repeat it.
        for (int p = 0; p < 27 && failure_.isEmpty(); ++p) {
            QLabel *cod = cell("cod", p), *detail = cell("Label10", p), *conceptCell = cell("Label19", p);
            QLabel *earn = cell("Label1", p), *ded = cell("Label1", p + 27);
            if (!check(cod && detail && conceptCell && earn && ded,
                       QStringLiteral("faltan celdas de la fila %1").arg(p)))
                return;
            const QString where = QStringLiteral("fila %1").arg(p);
            // Rows at and past receipt.rowIndex are unused, and all five of their cells must be
            // hidden.
            if (p >= receipt.rowIndex) {
                for (QLabel *l : {cod, detail, conceptCell, earn, ded})
                    check(!l->isVisibleTo(&hab),
                          QStringLiteral("%1 a la vista sin fila: %2").arg(where, l->objectName()));
                continue;
            }
            const ReceiptRow &row = receipt.rows[static_cast<std::size_t>(p)];
            check(cod->isVisibleTo(&hab) && conceptCell->isVisibleTo(&hab), QStringLiteral("%1 oculta").arg(where));
            checkEqual(cod->text(), qs(row.code), where + QStringLiteral(" código"));
            checkEqual(conceptCell->text(), qs(row.conceptText), where + QStringLiteral(" concepto"));
            // Code 1010 is the one row whose detail cell stays hidden; every other used row shows
            // its detail.
            if (row.code == "1010")
                check(!detail->isVisibleTo(&hab), QStringLiteral("el detalle de 1010 está a la vista"));
            else if (check(detail->isVisibleTo(&hab), where + QStringLiteral(" detalle oculto")))
                checkEqual(detail->text(), qs(row.detail), where + QStringLiteral(" detalle"));
            // The amount appears in exactly one column: earnings or deductions, as the row says,
            // with the other column hidden.
            QLabel *shown = row.column == Column::Earnings ? earn : ded;
            QLabel *other = row.column == Column::Earnings ? ded : earn;
            check(shown->isVisibleTo(&hab) && !other->isVisibleTo(&hab),
                  where + QStringLiteral(" columna del importe"));
            checkEqual(shown->text(), qs(row.amountText), where + QStringLiteral(" importe"));
        }
        // Reads a receipt field that may be either a label or a line edit; a name matching neither
        // is a failure.
        auto text = [&](const char *name) -> QString {
            if (auto *l = optionalChild<QLabel>(&hab, QLatin1String(name)))
                return l->text();
            if (auto *e = optionalChild<QLineEdit>(&hab, QLatin1String(name)))
                return e->text();
            fail(QStringLiteral("no hay un control %1 en el recibo").arg(QLatin1String(name)));
            return {};
        };
        checkEqual(text("thaberes"), qs(receipt.thaberes), QStringLiteral("thaberes"));
        checkEqual(text("tdescuentos"), qs(receipt.tdescuentos), QStringLiteral("tdescuentos"));
        checkEqual(text("liquido"), qs(receipt.liquido), QStringLiteral("liquido"));
        checkEqual(text("docente"), qs(receipt.docente), QStringLiteral("docente"));
        checkEqual(text("Label11"), qs(receipt.Label11), QStringLiteral("Label11"));
        checkEqual(text("numcargo"), qs(receipt.numcargo), QStringLiteral("numcargo"));
        checkEqual(text("punbasicos"), qs(receipt.punbasicos), QStringLiteral("punbasicos"));
        checkEqual(text("carsel"), qs(receipt.carsel), QStringLiteral("carsel"));
        // Text10 is only required to be non-empty, since the engine's receipt gives no value to
        // compare it with.
        check(!text("Text10").isEmpty(), QStringLiteral("Text10 sin fecha"));
        // Points panel widgets must be visible exactly when the receipt says the panel is shown.
        for (const char *panel : {"Label2", "Label14", "Label20", "Label21", "compbas", "proljor", "jorcom", "tardif"})
            if (auto *w = optionalChild<QWidget>(&hab, QLatin1String(panel)))
                check(w->isVisibleTo(&hab) == receipt.panelShown,
                      QStringLiteral("panel de puntos: %1").arg(QLatin1String(panel)));
    }

    // ---- after every action -------------------------------------------------
    void verifyModel()
    {
        // Only the main window's close and Enter on a focused control may end the program; any
        // other last action ending it is a failure.
        if (forms_->ending()) {
            // Only the main window's close, or Enter on a focused "Salir", end the program.
            check(lastAction_.startsWith(QStringLiteral("cerrar la ventana principal")) ||
                      lastAction_.startsWith(QStringLiteral("Enter")),
                  QStringLiteral("el programa terminó"));
            // Restarts only while no failure is recorded, so a failing run keeps its forms until
            // run() destroys them.
            if (failure_.isEmpty())
                programEnded();
            return;
        }
        hookLateForms();
        ingreso &ing = forms_->ingresoForm();
        check(ing.isVisible(), QStringLiteral("«Ingreso de datos» no está a la vista"));
        for (const char *f : kEntryTexts)
            if (auto *e = child<QLineEdit>(&ing, f))
                checkEqual(e->text(), model_.text.value(QLatin1String(f)), QLatin1String(f));
        for (const char *c : kChecks)
            if (auto *b = child<QAbstractButton>(&ing, c))
                check(b->isChecked() == model_.checked.value(QLatin1String(c)),
                      QStringLiteral("%1 está %2")
                          .arg(QLatin1String(c),
                               b->isChecked() ? QLatin1String("marcado") : QLatin1String("sin marcar")));
        // Indexes 0 to 2 match the Choice values 1 to 3.
        const char *categories[] = {"cargo", "horasmedio", "horassup"};
        for (int i = 0; i < 3; ++i)
            if (auto *b = child<QAbstractButton>(&ing, categories[i]))
                check(b->isChecked() == (model_.category == i + 1),
                      QStringLiteral("categoría %1 %2")
                          .arg(QLatin1String(categories[i]),
                               b->isChecked() ? QLatin1String("elegida") : QLatin1String("sin elegir")));
        for (int i = 1; i <= 12; ++i)
            if (auto *b = child<QAbstractButton>(&ing, QStringLiteral("Option%1").arg(i)))
                check(b->isChecked() == (model_.bracket == i), QStringLiteral("Option%1").arg(i));
        // Zona and seniority percent are read through the form's own input, as the engine would
        // receive them.
        const PayInput read = ing.payInput();
        check(read.zona == model_.zona, QStringLiteral("zona %1, se esperaba %2").arg(read.zona).arg(model_.zona));
        check(read.seniorityPercent == model_.percent, QStringLiteral("porcentaje de antigüedad"));
        // Each count field is visible exactly while its check box is checked.
        for (const auto &[box, field] : kCountFields)
            if (auto *e = child<QLineEdit>(&ing, field))
                check(e->isVisibleTo(&ing) == model_.checked.value(QLatin1String(box)),
                      QStringLiteral("%1 %2").arg(QLatin1String(field), e->isVisibleTo(&ing)
                                                                            ? QLatin1String("a la vista")
                                                                            : QLatin1String("oculto")));
        // Only the chosen hours category shows its hour box; "Cargo" and no category show neither.
        if (auto *e = child<QLineEdit>(&ing, "numerohorasmed"))
            check(e->isVisibleTo(&ing) == (model_.category == Medio), QStringLiteral("numerohorasmed a la vista o no"));
        if (auto *e = child<QLineEdit>(&ing, "numerohorassup"))
            check(e->isVisibleTo(&ing) == (model_.category == Superior),
                  QStringLiteral("numerohorassup a la vista o no"));
        for (const char *f : kExtraHourFields)
            if (auto *e = child<QLineEdit>(&ing, f))
                check(e->isVisibleTo(&ing) == model_.extraHoursShown,
                      QStringLiteral("%1 a la vista o no").arg(QLatin1String(f)));

        if (forms_->hasAdvertencia()) {
            advertencia &adv = forms_->advertenciaForm();
            if (auto *e = child<QLineEdit>(&adv, "codcargo"))
                checkEqual(e->text(), model_.codcargo, QStringLiteral("codcargo"));
            if (auto *c = child<QComboBox>(&adv, "cargox"))
                checkEqual(c->currentText(), model_.nameText, QStringLiteral("cargox"));
            for (const char *p : kPointFields)
                if (auto *e = child<QLineEdit>(&adv, p))
                    checkEqual(e->text(), model_.points.value(QLatin1String(p)), QLatin1String(p));
            // The selection form's catalogue rows must match the model's rows from the last
            // lookup.
            const SelectedCargo s = adv.selectedCargo();
            check(s.row == model_.row && s.codeRow == model_.codeRow,
                  QStringLiteral("filas del catálogo de la selección"));
            if (auto *listo = child<QAbstractButton>(&adv, "Command1"))
                check(listo->isEnabled() == model_.listoEnabled, QStringLiteral("«Listo» habilitado o no"));
        }
        if (forms_->hasHaberes()) {
            Haberes &hab = forms_->haberesForm();
            if (auto *e = child<QLineEdit>(&hab, "Text11"))
                checkEqual(e->text(), model_.comment, QStringLiteral("comentario Text11"));
            if (auto *movedor = child<QScrollBar>(&hab, "movedor")) {
                // The frame's top follows the scroll bar: with the bar at 250 it must sit at 100 -
                // 250 = -150 twips.
                check(hab.frameTopTwips() == 100 - movedor->value(),
                      QStringLiteral("el marco está en %1 twips con la barra en %2")
                          .arg(hab.frameTopTwips())
                          .arg(movedor->value()));
                check(hab.frameHeightTwips() == model_.frameHeight,
                      QStringLiteral("el marco mide %1 twips, se esperaban %2")
                          .arg(hab.frameHeightTwips())
                          .arg(model_.frameHeight));
            }
        }
    }

    // 64-bit Mersenne Twister seeded from the seed, which fixes every draw of pick and chance.
    std::mt19937_64 rng_;
    quint64 seed_;
    long actions_;
    long done_ = 0;
    std::unique_ptr<FormSet> forms_;
    Model model_;
    // Whether the selection and receipt forms are already hooked; start resets both flags for each
    // program run.
    struct {
        bool advertencia = false;
        bool haberes = false;
    } hooked_;
    // Snapshot of the receipt cells taken on "pressed" of "Calcular".
    Cells cellsBefore_;
    // Short text of the action in progress, used in failure messages and to tell why the program
    // ended.
    QString lastAction_ = QStringLiteral("inicio");
    QString failure_;
    // Holds the printed PDF; QTemporaryDir removes the directory and its contents when destroyed.
    QTemporaryDir printDir_;
    // Cache of controls by form and name; QPointer values turn null when their control is
    // destroyed.
    QHash<QPair<QObject *, QString>, QPointer<QObject>> controls_;
    long receipts_ = 0, refusals_ = 0, noCategory_ = 0, restarts_ = 0;
};

} // namespace

// Handler that was active before quietHandler, set in initTestCase; every message not dropped goes
// on to it.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform says so on every raise(); thousands of times here.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings starting with this text are dropped; all other messages and types pass on
    // unchanged.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

class FormsStorm : public QObject
{
    Q_OBJECT

private slots:
    // Installs the filter once before the storm runs and keeps the previous handler to forward to.
    void initTestCase() { previousHandler = qInstallMessageHandler(quietHandler); }

    void storm()
    {
        bool ok = false;
        // A seed given in the environment replays that run exactly; otherwise two random_device
        // draws form a fresh 64-bit seed.
        quint64 seed = qEnvironmentVariable("PAGAREL_STORM_SEED").toULongLong(&ok);
        if (!ok)
            seed = std::random_device{}() ^ (quint64(std::random_device{}()) << 32);
        // An unset, non-numeric or non-positive length falls back to PAGAREL_STORM_DEFAULT_ACTIONS
        // and then to 50000.
        long actions = qEnvironmentVariableIntValue("PAGAREL_STORM_ACTIONS", &ok);
        if (!ok || actions <= 0) {
            actions = qEnvironmentVariableIntValue("PAGAREL_STORM_DEFAULT_ACTIONS", &ok);
            if (!ok || actions <= 0)
                actions = 50000;
        }
        // Logs the seed and length before the run, so even a crash can be replayed.
        qInfo("tormenta: PAGAREL_STORM_SEED=%llu PAGAREL_STORM_ACTIONS=%ld, configuración regional %s",
              static_cast<unsigned long long>(seed), actions, qPrintable(QLocale::system().name()));
        Storm storm(seed, actions);
        const QString failure = storm.run();
        qInfo("tormenta: %ld recibos, %ld rechazos, %ld sin categoría, %ld reinicios", storm.receipts(),
              storm.refusals(), storm.noCategory(), storm.restarts());
        // The failure message carries the seed needed to replay the run.
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure + QStringLiteral("\nPara repetirla: PAGAREL_STORM_SEED=%1").arg(seed)));
    }
};

// Creates the application object the widgets need and runs the test slots.
QTEST_MAIN(FormsStorm)
#include "tst_forms_storm.moc"
