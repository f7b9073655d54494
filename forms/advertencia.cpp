#include "advertencia.h"

#include "catalogue.h"
#include "formutil.h"
#include "look.h"
#include "plaincombo.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace pagarel::forms
{

namespace
{

using namespace look;

// Colours (background / text), fonts and shapes, in the order of the form.
constexpr Look kHeading{rgb(0x80FF80), kInherited, arial(9, kBold)};
constexpr Look kField{rgb(0xC0FFC0), rgb(0x0000C0), arial(9.75, kBold), Shape::Sunken};
constexpr Look kCommand{rgb(0x00C000), kInherited, arial(12, kBold), Shape::Raised};

// The form itself: its background and the font of every control without one of its own.
constexpr Look kForm{rgb(0xFFC080), kInherited, sansSerif(8.25)};

constexpr ControlLook kLook[] = {
    {"Label2", {rgb(0x00C000), rgb(0x000080), sansSerif(12, kBold)}},
    {"Label1", kHeading},
    {"Label3", kHeading},
    {"Label8", kHeading},
    {"Label5", kHeading},
    {"Label6", kHeading},
    {"Label7", kHeading},
    {"codcargo", kField},
    {"punbas", kField},
    {"compbas", kField},
    {"proljor", kField},
    {"jorcom", kField},
    {"tardif", kField},
    {"Label4", {rgb(0x00C000), rgb(0x0000C0), arial(9.75, kBold)}},
    {"cargox", {rgb(0x80FF80), rgb(0x0000C0), arial(9)}},
    {"Command1", kCommand},
    {"Command2", kCommand},
};

} // namespace

advertencia::advertencia(Flow &flow, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      flow_(flow)
{
    look::setUp(this, ui, kForm, kLook, look::Size::Fixed);

    QStringList names;
    names.reserve(PositionCatalogue::rowCount());
    for (int i = 0; i < PositionCatalogue::rowCount(); ++i)
        names << toQString(PositionCatalogue::rowAt(i).name);
    ui.cargox->addItems(names);
    ui.cargox->setCurrentIndex(-1);
    ui.cargox->setEditText(QString());
    makeTypingChooseNothing(ui.cargox);
    makeListKeysChoose(ui.cargox);
    makeWheelNeedFocus(ui.cargox);
    nameTextPartAfterBox(ui.cargox);

    connect(ui.cargox, &QComboBox::activated, this, &advertencia::cargox_Click);
    connect(ui.codcargo, &QLineEdit::textChanged, this, &advertencia::codcargo_Change);
    ui.codcargo->installEventFilter(this);
    connect(ui.Command1, &QPushButton::clicked, this, &advertencia::Command1_Click);
    connect(ui.Command2, &QPushButton::clicked, this, &advertencia::Command2_Click);

    ui.codcargo->setFocus();
}

pagarel::SelectedCargo advertencia::selectedCargo() const
{
    pagarel::SelectedCargo s;
    s.row = pointsRow_;
    s.codeRow = codigocargoRow_;
    s.codeText = ui.codcargo->text().toStdString();
    s.nameText = ui.cargox->currentText().toStdString();
    s.basicText = ui.punbas->text().toStdString();
    s.complementText = ui.compbas->text().toStdString();
    s.extendedDayText = ui.proljor->text().toStdString();
    s.fullDayText = ui.jorcom->text().toStdString();
    s.tardifText = ui.tardif->text().toStdString();
    return s;
}

void advertencia::showInFront()
{
    bringToFront(this);
    // Coming back to the code field, typing replaces the code instead of adding to it ("0" + "734").
    if (!focusWidget() || focusWidget() == ui.codcargo)
        ui.codcargo->selectAll();
}

void advertencia::focusCodeField()
{
    ui.codcargo->setFocus();
    ui.codcargo->selectAll();
}

void advertencia::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame abandons the choice, as "Salir sin datos" does.
    if (!flow_.ending() && isVisible()) {
        Command2_Click();
        event->ignore();
        return;
    }
    event->accept();
}

void advertencia::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms a position once one is shown; a focused button takes it itself.
    if (!pressOnEnter(event, ui.Command1))
        QWidget::keyPressEvent(event);
}

bool advertencia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.codcargo && event->type() == QEvent::MouseButtonPress)
        codcargo_Click();
    return QWidget::eventFilter(watched, event);
}

void advertencia::cargox_Click(int index)
{
    if (index < 0 || index >= PositionCatalogue::rowCount())
        return;
    const QString code = toQString(PositionCatalogue::rowAt(index).code);
    // The lookup runs even when the code field already holds this code.
    if (ui.codcargo->text() == code)
        codcargo_Change();
    else
        ui.codcargo->setText(code); // runs codcargo_Change
}

void advertencia::codcargo_Change()
{
    // What typing the code does to the form is core's; the form only shows it.
    const pagarel::SelectedCargo s = pagarel::selectionAfterTyping(ui.codcargo->text().toStdString());
    codigocargoRow_ = s.codeRow;

    // Selecting from code raises no "activated", so cargox_Click stays quiet.
    ui.cargox->setCurrentIndex(s.row ? *s.row : -1);
    ui.cargox->setEditText(toQString(s.nameText));

    pointsRow_ = s.row;
    ui.punbas->setText(toQString(s.basicText));
    ui.proljor->setText(toQString(s.extendedDayText));
    ui.jorcom->setText(toQString(s.fullDayText));
    ui.tardif->setText(toQString(s.tardifText));
    ui.compbas->setText(toQString(s.complementText));

    ui.Command1->setEnabled(s.codeRow.has_value());
}

void advertencia::codcargo_Click()
{
    ui.codcargo->setText(QString()); // runs codcargo_Change when there was text
}

void advertencia::Command1_Click()
{
    flow_.positionConfirmed({ui.cargox->currentText(), ui.codcargo->text(), ui.punbas->text(), ui.proljor->text(),
                             ui.jorcom->text(), ui.tardif->text(), ui.compbas->text()});
    hide();
}

void advertencia::Command2_Click()
{
    ui.cargox->setCurrentIndex(-1);
    ui.cargox->setEditText(QString());
    codigocargoRow_.reset();
    for (QLineEdit *field : {ui.punbas, ui.proljor, ui.jorcom, ui.tardif, ui.compbas})
        field->setText(QStringLiteral("0"));
    hide();
    flow_.positionAbandoned();
}

void advertencia::restoreSelection(const pagarel::SelectedCargo &cargo)
{
    ui.codcargo->setText(QString::fromStdString(cargo.codeText)); // runs codcargo_Change
    // Then what was typed over the position's values.
    codigocargoRow_ = cargo.codeRow;
    pointsRow_ = cargo.row;
    ui.cargox->setEditText(QString::fromStdString(cargo.nameText));
    ui.punbas->setText(QString::fromStdString(cargo.basicText));
    ui.compbas->setText(QString::fromStdString(cargo.complementText));
    ui.proljor->setText(QString::fromStdString(cargo.extendedDayText));
    ui.jorcom->setText(QString::fromStdString(cargo.fullDayText));
    ui.tardif->setText(QString::fromStdString(cargo.tardifText));
    Command1_Click();
}

} // namespace pagarel::forms
