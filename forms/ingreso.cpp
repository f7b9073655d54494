/*
 * Sets up the ingreso window. It applies the per-control looks, wires the option buttons, toggles
 * and commands, and shows or hides dependent fields as choices change. payInput and restoreInput
 * both walk pagarel::kInputFields and find each field's control by object name, so both follow
 * that table's order and kinds. A field is set to "0" as it hides, because payInput reads every
 * line edit whether visible or not. The form calls flow_ for category clicks, calculation, exit
 * and position focus, and it shows refusals in one reused non-modal box.
 */
#include "ingreso.h"

#include "fields.h"
#include "formutil.h"
#include "look.h"
#include "paycalculator.h"
#include "plaincombo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace pagarel::forms
{

namespace
{

using namespace look;

// Colours (background / text), fonts and shapes, in the order of the form.
constexpr Look kField{rgb(0xC0FFC0), rgb(0x0000C0), arial(9, kBold), Shape::Sunken};
constexpr Look kCategory{rgb(0xFF8000), rgb(0x0000FF), arial(9.75, kBold), Shape::Raised};
constexpr Look kPositionTitle{rgb(0x00FF00), rgb(0x000080), arial(8.25)};
constexpr Look kPositionValue{rgb(0xC0FFC0), rgb(0x0000C0), arial(9.75)};
constexpr Look kMainHoursCaption{rgb(0x00FF00), rgb(0x0000C0), arial(8.25, kBold)};
constexpr Look kHoursCaption{rgb(0xC0FFC0), rgb(0x0000C0), sansSerif(8.25)};
constexpr Look kOrangeToggle{rgb(0xFF8000), rgb(0x000080), arial(9, kBold), Shape::Raised};
constexpr Look kFamilyTick{rgb(0xC0FFC0), rgb(0x0000C0), arial(8.25, kBold)};
constexpr Look kDeduction{rgb(0x80FF80), rgb(0x000080), arial(9), Shape::Raised};
constexpr Look kBracket{rgb(0x80FF80), rgb(0x000080), arial(8.25), Shape::Raised};
constexpr Look kCommand{rgb(0xFF8000), kInherited, arial(12, kBold), Shape::Raised};
constexpr Look kCredit{rgb(0x000080), rgb(0xFFFFFF), sansSerif(9.75, kBold)};

// The form itself: its background and the font of every control without one of its own.
constexpr Look kForm{rgb(0xC04000), kInherited, arial(8.25)};

// Each entry pairs a control's object name with its look and is handed to look::setUp. Several
// controls share one of the named looks above, so changing a named look restyles every control
// that uses it.
constexpr ControlLook kLook[] = {
    {"Label5", {rgb(0xC0FFC0), rgb(0x0000C0), arial(9.75, kBold)}},
    {"Docente", {rgb(0xC0FFC0), rgb(0x000080), sansSerif(9.75), Shape::Sunken}},
    {"Label9", {rgb(0xFFFFFF), rgb(0x0000FF), arial(12, kBold)}},
    {"Label10", {rgb(0xFFFFFF), rgb(0x0000FF), arial(12, kBold)}},
    {"Frame2", {rgb(0x00FF00), rgb(0x0000FF), sansSerif(8.25), Shape::Framed}},
    {"cargo", kCategory},
    {"horasmedio", kCategory},
    {"horassup", kCategory},
    {"cargoselect", {rgb(0xC0FFFF), rgb(0x000080), arial(9.75)}},
    {"codcartit", kPositionTitle},
    {"codcarval", kPositionValue},
    {"puncartit", kPositionTitle},
    {"puncarval", kPositionValue},
    {"puncompbastit", kPositionTitle},
    {"puncompbasval", kPositionValue},
    {"punproljortit", kPositionTitle},
    {"punproljorval", kPositionValue},
    {"punjorcomtit", kPositionTitle},
    {"punjorcomval", kPositionValue},
    {"puntardiftit", kPositionTitle},
    {"puntardifval", kPositionValue},
    {"numerohorasmed", kField},
    {"Label3", kMainHoursCaption},
    {"numerohorassup", kField},
    {"Label4", kMainHoursCaption},
    {"numhorascod06", kField},
    {"Label2", kHoursCaption},
    {"numhorasincen", kField},
    {"Label7", kHoursCaption},
    {"numhorascod113", kField},
    {"Label6", kHoursCaption},
    {"opincentivo", {rgb(0x00FF00), rgb(0x000080), arial(9.75, kBold), Shape::Raised}},
    {"Text1", kField},
    {"transporte", kOrangeToggle},
    {"cantkm", kField},
    {"mensajekm", {rgb(0xC0FFC0), rgb(0x0000C0), arial(9)}},
    {"zona", {rgb(0xC0FFC0), rgb(0x0000C0), arial(8.25, kBold)}},
    {"inasist", kOrangeToggle},
    {"dinasist", kField},
    {"Shape1", {kInherited, rgb(0xFF8000), kFormFont}},
    {"hijos", kFamilyTick},
    {"cantidadhijos", kField},
    {"hijosdisc", kFamilyTick},
    {"cantidadhijosdisc", kField},
    {"conyuge", kFamilyTick},
    {"Frame3", {rgb(0xFF8000), rgb(0x0000FF), arial(9.75), Shape::Framed}},
    {"Iosper", kDeduction},
    {"Osplad", kDeduction},
    {"VELDOR", kDeduction},
    {"APORTEJUB", kDeduction},
    {"cajacomp", kDeduction},
    {"Ley4035", kDeduction},
    {"Seguro3011", kDeduction},
    {"Frame1", {rgb(0xFF8000), rgb(0x0000C0), arial(9.75), Shape::Framed}},
    {"Option1", kBracket},
    {"Option2", kBracket},
    {"Option3", kBracket},
    {"Option4", kBracket},
    {"Option5", kBracket},
    {"Option6", kBracket},
    {"Option7", kBracket},
    {"Option8", kBracket},
    {"Option9", kBracket},
    {"Option10", kBracket},
    {"Option11", kBracket},
    {"Option12", kBracket},
    {"porcantig", {rgb(0xC0FFC0), rgb(0x0000C0), arial(9.75, kBold), Shape::Sunken}},
    {"Command1", kCommand},
    {"Command2", kCommand},
    {"Label1", kCredit},
    {"Label8", kCredit},
};

// The text hidden numeric fields are reset to. restoreInput also compares against it to decide
// whether inasist starts checked.
const QString kZero = QStringLiteral("0");
const QString kNoZone = QStringLiteral("Ubicación Escuela (Zona)"); // the zone box's text with none chosen

// A field's control on this form, by its object name.
QString controlName(const pagarel::FieldInfo &f)
{
    // The name is passed with its explicit size, so it need not end in a null.
    return QString::fromUtf8(f.control.data(), static_cast<qsizetype>(f.control.size()));
}

// Hiding alone would leave the old value for payInput to read. The zero replaces it.
void hideAndZero(QLineEdit *field)
{
    field->hide();
    field->setText(kZero);
}

// Switching an option off from code: an exclusive group refuses to leave
// its checked button unchecked, so it is opened for the moment.
void switchOff(QButtonGroup *group, QAbstractButton *button)
{
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

ingreso::ingreso(Flow &flow, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      flow_(flow)
{
    look::setUp(this, ui, kForm, kLook, look::Size::Fixed);

    // Index -1 leaves no zone selected, so the edit text can show the placeholder instead of an
    // item.
    ui.zona->setCurrentIndex(-1);
    ui.zona->setEditText(kNoZone);
    makeTypingChooseNothing(ui.zona);
    makeWheelNeedFocus(ui.zona);
    nameTextPartAfterBox(ui.zona);
    // activated fires only on a user pick, so zonaIndex_ follows real choices. Any typing in the
    // edit part resets it to -1, which payInput then reports as no zone.
    connect(ui.zona, &QComboBox::activated, this, [this](int index) { zonaIndex_ = index; });
    connect(ui.zona->lineEdit(), &QLineEdit::textEdited, this, [this] { zonaIndex_ = -1; });

    // Option buttons run their handler on every user click, also on the one already on.
    connect(ui.cargo, &QPushButton::clicked, this, &ingreso::cargo_Click);
    connect(ui.horasmedio, &QPushButton::clicked, this, &ingreso::horasmedio_Click);
    connect(ui.horassup, &QPushButton::clicked, this, &ingreso::horassup_Click);
    QPushButton *options[] = {ui.Option1, ui.Option2, ui.Option3, ui.Option4,  ui.Option5,  ui.Option6,
                              ui.Option7, ui.Option8, ui.Option9, ui.Option10, ui.Option11, ui.Option12};
    // The group ids run from 1 to 12, so checkedId() gives the bracket number directly (Option1 is
    // bracket 1) and gives -1 when none is checked.
    for (int i = 0; i < 12; ++i) {
        ui.antiguedad->setId(options[i], i + 1);
        connect(options[i], &QPushButton::clicked, this, [this, i] { Option_Click(i + 1); });
    }

    // Check boxes run theirs whenever they change between on and off.
    connect(ui.opincentivo, &QPushButton::toggled, this, &ingreso::opincentivo_Click);
    connect(ui.transporte, &QPushButton::toggled, this, &ingreso::transporte_Click);
    connect(ui.inasist, &QPushButton::toggled, this, &ingreso::inasist_Click);
    connect(ui.hijos, &QCheckBox::toggled, this, &ingreso::hijos_Click);
    connect(ui.hijosdisc, &QCheckBox::toggled, this, &ingreso::hijosdisc_Click);

    connect(ui.Command1, &QPushButton::clicked, this, &ingreso::Command1_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &ingreso::Command2_Click);

    ui.Docente->setFocus();
}

// Reads each field in table order through the member pointer its kind supplies. Row fields have no
// control here and are skipped. With no category button on, in.category keeps the default it has
// in PayInput.
pagarel::PayInput ingreso::payInput() const
{
    using pagarel::FieldKind;
    pagarel::PayInput in;
    for (const pagarel::FieldInfo &f : pagarel::kInputFields) {
        switch (f.kind) {
        case FieldKind::Category:
            if (ui.cargo->isChecked())
                in.category = Category::Cargo;
            else if (ui.horasmedio->isChecked())
                in.category = Category::HsMedio;
            else if (ui.horassup->isChecked())
                in.category = Category::HsSuperior;
            break;
        case FieldKind::Flag:
            in.*f.flag = findChild<QAbstractButton *>(controlName(f))->isChecked();
            break;
        case FieldKind::Number:
        case FieldKind::Name:
        case FieldKind::Text:
            in.*f.text = findChild<QLineEdit *>(controlName(f))->text().toStdString();
            break;
        case FieldKind::Whole:
            // The bracket from its group of options; the zone as last chosen (typing chooses none).
            in.*f.whole = f.control.empty() ? qMax(0, ui.antiguedad->checkedId()) : zonaIndex_;
            break;
        case FieldKind::Row:
            break;
        }
    }
    return in;
}

// Shows or hides the thirteen position labels together. showPosition turns them on. The hours
// categories, restoreCategory and returnFromReceipt turn them off.
void ingreso::setPositionDisplayVisible(bool visible)
{
    for (QLabel *label :
         {ui.cargoselect, ui.codcartit, ui.codcarval, ui.puncartit, ui.puncarval, ui.punproljortit, ui.punproljorval,
          ui.punjorcomtit, ui.punjorcomval, ui.puntardiftit, ui.puntardifval, ui.puncompbastit, ui.puncompbasval})
        label->setVisible(visible);
}

// The three extra hour counts and their captions, shown only for the two hours categories.
void ingreso::setExtraHourFieldsVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui.Label2, ui.Label7, ui.Label6, ui.numhorascod06,
                                                       ui.numhorasincen, ui.numhorascod113})
        w->setVisible(visible);
}

void ingreso::showPosition(const PositionTexts &texts)
{
    ui.cargoselect->setText(texts.name);
    // The name label grows to its text, from a fixed left edge.
    ui.cargoselect->resize(ui.cargoselect->sizeHint().width(), ui.cargoselect->height());
    ui.codcarval->setText(texts.code);
    ui.puncarval->setText(texts.basic);
    ui.punproljorval->setText(texts.extendedDay);
    ui.punjorcomval->setText(texts.fullDay);
    ui.puntardifval->setText(texts.tardif);
    ui.puncompbasval->setText(texts.complement);
    setPositionDisplayVisible(true);
}

void ingreso::switchCargoOff()
{
    // Unchecks cargo even though it sits in the exclusive categoria group, which leaves no
    // category chosen.
    switchOff(ui.categoria, ui.cargo);
}

void ingreso::showInFront()
{
    bringToFront(this);
}

// Clears every category so the next choice starts fresh, and hides the position labels and both
// main hours fields with their captions. The extra hour fields and all entered texts are left as
// they are.
void ingreso::returnFromReceipt()
{
    for (QAbstractButton *b : ui.categoria->buttons())
        switchOff(ui.categoria, b);
    setPositionDisplayVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.numerohorasmed, ui.numerohorassup, ui.Label3, ui.Label4})
        w->hide();
    showInFront();
}

void ingreso::closeEvent(QCloseEvent *event)
{
    // The main window's frame closes the program, as "Salir" does.
    flow_.exit();
    event->accept();
}

void ingreso::keyPressEvent(QKeyEvent *event)
{
    // "Calcular" is the default button: Enter in any field presses it. Fields
    // and option buttons pass Enter on to the form; "Calcular" and "Salir"
    // take it themselves when they have the focus.
    if (!pressOnEnter(event, ui.Command1))
        QWidget::keyPressEvent(event);
}

// flow_ is told of every click, including one that leaves cargo off. Only when cargo is on are the
// hours fields hidden and five hours counts set to zero: the three extra ones and both main ones.
void ingreso::cargo_Click()
{
    flow_.cargoClicked(ui.cargo->isChecked());
    if (!ui.cargo->isChecked())
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{ui.numerohorasmed, ui.Label3})
        w->hide();
    setExtraHourFieldsVisible(false);
    for (QLineEdit *field : {ui.numhorascod06, ui.numhorasincen, ui.numhorascod113, ui.numerohorasmed})
        field->setText(kZero);
    ui.Label4->hide();
    hideAndZero(ui.numerohorassup);
}

// Runs only when horasmedio ends checked. It shows the medio count and the extra hour fields and
// zeroes the superior count, so at most one main hours count carries a value.
void ingreso::horasmedio_Click()
{
    if (!ui.horasmedio->isChecked())
        return;
    ui.numerohorasmed->show();
    ui.Label3->show();
    setExtraHourFieldsVisible(true);
    flow_.hoursChosen();
    setPositionDisplayVisible(false);
    ui.Label4->hide();
    hideAndZero(ui.numerohorassup);
}

// Mirror of horasmedio_Click: the superior count is shown and the medio count is hidden and
// zeroed.
void ingreso::horassup_Click()
{
    if (!ui.horassup->isChecked())
        return;
    ui.numerohorassup->show();
    ui.Label4->show();
    setExtraHourFieldsVisible(true);
    flow_.hoursChosen();
    hideAndZero(ui.numerohorasmed);
    ui.Label3->hide();
    setPositionDisplayVisible(false);
}

void ingreso::opincentivo_Click()
{
    // Text1 mirrors the incentive toggle as "Si" or "No". Because this handler runs on toggled, a
    // setChecked from restoreInput updates the text too.
    ui.Text1->setText(ui.opincentivo->isChecked() ? QStringLiteral("Si") : QStringLiteral("No"));
}

// Unchecking zeroes the kilometre count as it hides. Checking shows the count with whatever text
// it holds.
void ingreso::transporte_Click()
{
    if (ui.transporte->isChecked()) {
        ui.mensajekm->show();
        ui.cantkm->show();
    } else {
        hideAndZero(ui.cantkm);
        ui.mensajekm->hide();
    }
}

// Same pattern as transporte: dinasist appears with the box and is zeroed as it hides.
void ingreso::inasist_Click()
{
    if (ui.inasist->isChecked())
        ui.dinasist->show();
    else
        hideAndZero(ui.dinasist);
}

// The same pattern for the children count.
void ingreso::hijos_Click()
{
    if (ui.hijos->isChecked())
        ui.cantidadhijos->show();
    else
        hideAndZero(ui.cantidadhijos);
}

// The same pattern for the disabled children count.
void ingreso::hijosdisc_Click()
{
    if (ui.hijosdisc->isChecked())
        ui.cantidadhijosdisc->show();
    else
        hideAndZero(ui.cantidadhijosdisc);
}

void ingreso::Option_Click(int bracket)
{
    // Takes the percent from the september2008 scale for a bracket from 1 to 12. The percent is
    // kept both as porcantig's text and in seniorityPercent_, narrowed to std::uint8_t.
    const int percent = pagarel::Scale::september2008().seniorityPercent(bracket);
    ui.porcantig->setText(QStringLiteral("%1 %").arg(percent));
    seniorityPercent_ = static_cast<std::uint8_t>(percent);
}

void ingreso::Command1_Click()
{
    flow_.calculate();
}

void ingreso::Command2_Click()
{
    flow_.exit();
}

QLineEdit *ingreso::fieldEdit(pagarel::Field field) const
{
    // Fields shown on the selection form have no line edit here, so null is returned for them. All
    // other fields are found by their control name.
    if (pagarel::onSelectionForm(field))
        return nullptr;
    return findChild<QLineEdit *>(controlName(pagarel::fieldInfo(field)));
}

void ingreso::showRefusal(const pagarel::Refusal &refusal)
{
    // The entered data stays as it is; the user corrects the named field and
    // presses "Calcular" again.
    if (refusal.fieldId && pagarel::onSelectionForm(*refusal.fieldId)) {
        // A point value of the position: the code field is where it is chosen.
        flow_.focusPositionCode();
    } else if (QLineEdit *edit = refusal.fieldId ? fieldEdit(*refusal.fieldId) : nullptr) {
        edit->setFocus();
        edit->selectAll();
    }

    // The box is created on first use and then reused with only its text changed, so repeated
    // refusals do not pile up windows.
    if (!refusal_) {
        refusal_ =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Dato no válido"), QString(), QMessageBox::Ok, this);
        refusal_->setObjectName(QStringLiteral("refusal"));
        refusal_->setWindowModality(Qt::NonModal);
    }
    refusal_->setText(toQString(refusal.message));
    bringToFront(refusal_);
}

void ingreso::restoreInput(const pagarel::PayInput &in)
{
    // The category, bracket, zone and boxes first, in the form's order: their
    // handlers show or hide the fields; then the texts.
    using pagarel::FieldKind;
    for (const pagarel::FieldInfo &f : pagarel::kInputFields) {
        switch (f.kind) {
        case FieldKind::Category:
            restoreCategory(in.category);
            break;
        case FieldKind::Whole:
            // No control of its own: the bracket's group of options.
            if (f.control.empty())
                restoreBracket(in.*f.whole);
            else
                restoreZone(findChild<QComboBox *>(controlName(f)), in.*f.whole);
            break;
        case FieldKind::Flag:
            findChild<QAbstractButton *>(controlName(f))->setChecked(in.*f.flag);
            break;
        case FieldKind::Number:
        case FieldKind::Name:
        case FieldKind::Text:
        case FieldKind::Row:
            break;
        }
    }
    // inasist is not stored but derived: it is checked when dinasist holds anything other than
    // empty or "0". Its handler then shows dinasist before the text loop fills it in.
    ui.inasist->setChecked(in.dinasist != kZero.toStdString() && !in.dinasist.empty());
    // Texts come last because the toggle handlers above may have zeroed fields as they hid them.
    // This loop writes the saved values over those zeros.
    for (const pagarel::FieldInfo &f : pagarel::kInputFields)
        if (f.kind == FieldKind::Number || f.kind == FieldKind::Name || f.kind == FieldKind::Text)
            findChild<QLineEdit *>(controlName(f))->setText(QString::fromStdString(in.*f.text));
}

void ingreso::restoreCategory(Category category)
{
    // Every category is switched off first, so restoring None leaves none checked.
    for (QAbstractButton *b : ui.categoria->buttons())
        switchOff(ui.categoria, b);
    setPositionDisplayVisible(false);
    switch (category) {
    case Category::Cargo:
        // cargo_Click is not run here, so flow_ is not told and the hours counts are not zeroed.
        // restoreInput's text loop sets those counts afterwards.
        ui.cargo->setChecked(true);
        for (QWidget *w : std::initializer_list<QWidget *>{ui.numerohorasmed, ui.Label3, ui.Label4, ui.numerohorassup})
            w->hide();
        setExtraHourFieldsVisible(false);
        break;
    case Category::HsMedio:
        ui.horasmedio->setChecked(true);
        // setChecked does not emit clicked, so the handler is called directly to show the matching
        // fields.
        horasmedio_Click();
        break;
    case Category::HsSuperior:
        ui.horassup->setChecked(true);
        horassup_Click();
        break;
    case Category::None:
        for (QWidget *w : std::initializer_list<QWidget *>{ui.numerohorasmed, ui.numerohorassup, ui.Label3, ui.Label4})
            w->hide();
        break;
    }
}

void ingreso::restoreBracket(int bracket)
{
    // button() returns null for an id outside 1 to 12, such as the 0 payInput gives when no option
    // is checked. In that case all options go off and the percent shows "0 %".
    if (QAbstractButton *option = ui.antiguedad->button(bracket)) {
        option->setChecked(true);
        Option_Click(bracket);
    } else {
        for (QAbstractButton *b : ui.antiguedad->buttons())
            switchOff(ui.antiguedad, b);
        seniorityPercent_ = 0;
        ui.porcantig->setText(QStringLiteral("0 %"));
    }
}

void ingreso::restoreZone(QComboBox *box, int zone)
{
    // The index is stored directly because setCurrentIndex does not emit activated. A zone of -1
    // clears the selection and puts back the placeholder text.
    zonaIndex_ = zone;
    box->setCurrentIndex(zone);
    if (zone < 0)
        box->setEditText(kNoZone);
}

} // namespace pagarel::forms
