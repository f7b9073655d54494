#include "haberes.h"

#include "explain.h"
#include "formutil.h"
#include "framewatch.h"
#include "linewidget.h"
#include "look.h"
#include "ui_haberes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <string_view>

namespace pagarel::forms
{

namespace
{

constexpr int kTwipsPerPixel = LineWidget::kTwipsPerPixel;

int px(int twips)
{
    return LineWidget::toPixels(twips);
}

using namespace look;

// Colours (background / text), fonts and shapes, in the order of the form.
// Labels in the frame have no background: the frame's colour shows through.
constexpr Look kText{kInherited, kInherited, sansSerif(9.75)};
constexpr Look kTotal{kInherited, kInherited, sansSerif(9.75, kBold)};
constexpr Look kBoxCaption{desktop(QPalette::HighlightedText), kInherited, sansSerif(9.75)};
constexpr Look kWhiteBox{rgb(0xFFFFFF), desktop(QPalette::WindowText), sansSerif(9.75)};

// The form itself: its background and the font of every control without one of its own.
constexpr Look kForm{rgb(0x008080), kInherited, sansSerif(8.25)};

constexpr ControlLook kLook[] = {
    {"sosten", {rgb(0xC0FFC0), kInherited, kFormFont, Shape::Sheet}},
    {"Label18", kText},
    {"docente", kText},
    {"Label15", kText},
    {"thaberes", kTotal},
    {"Label16", kText},
    {"tdescuentos", kTotal},
    {"Label17", kText},
    {"liquido", kTotal},
    {"Label3", {rgb(0xFFFFFF), rgb(0x000000), arial(12, kBold)}},
    {"carsel", {rgb(0xFFFFFF), kInherited, sansSerif(9.75)}},
    {"Label11", kBoxCaption},
    {"numcargo", kText},
    {"Label12", kBoxCaption},
    {"punbasicos", kWhiteBox},
    {"Label2", kBoxCaption},
    {"compbas", kWhiteBox},
    {"Label14", kBoxCaption},
    {"proljor", kText},
    {"Label20", kBoxCaption},
    {"jorcom", kText},
    {"Label21", kBoxCaption},
    {"tardif", kText},
    {"Volver", {rgb(0x00FF00), kInherited, sansSerif(9.75, kBold), Shape::Outset}},
    {"Imprimir", {rgb(0x00C000), kInherited, sansSerif(9.75, kBold), Shape::Outset}},
    {"Salir", {rgb(0x008000), kInherited, sansSerif(9.75, kBold), Shape::Outset}},
    {"Text10", kText},
    // The watermark column, lightest to darkest twice from the top.
    {"Text3", {kInherited, rgb(0xE0E0E0), narrow(8.25)}},
    {"Text2", {kInherited, rgb(0xC0C0C0), narrow(8.25)}},
    {"Text5", {kInherited, rgb(0x808080), narrow(8.25)}},
    {"Text4", {kInherited, rgb(0x404040), narrow(8.25)}},
    {"Text7", {kInherited, rgb(0xE0E0E0), narrow(8.25)}},
    {"Text9", {kInherited, rgb(0xC0C0C0), narrow(8.25)}},
    {"Text6", {kInherited, rgb(0x808080), narrow(8.25)}},
    {"Text8", {kInherited, rgb(0x404040), narrow(8.25)}},
};

// The row slots of the table, one row pitch apart.
constexpr int kSlotTop = 735;
constexpr int kRowPitch = page::kRowPitch;
constexpr int kRowLineTop = 1050;
constexpr int kTableLeft = 300;
constexpr int kTableRight = 6570;

// The control arrays of the frame, all built from this one table. Element i
// of array `cod` is the child named "cod(i)", and so on for every array:
// cod(0)..cod(26), Label10(0)..Label10(26), Label19(0)..Label19(26),
// Label1(0)..Label1(53) (earnings cells 0-26, deductions cells 27-53),
// Line8(0)..Line8(26), Line3(0) and Line3(1).
struct CellColumn {
    const char *array;
    int left;  // twips; for amounts, the fixed right edge instead
    int width; // twips; 0 for amounts, whose width follows the text
    int height;
    Qt::Alignment alignment;
    bool amountFont; // false: the form's default font
    bool visibleAtStart;
};

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;

const CellColumn kCode{"cod", 510, 495, 300, kRight, false, false};
const CellColumn kDetail{"Label10", 1140, 495, 300, kRight, false, true};
const CellColumn kConcept{"Label19", 1770, 2355, 300, kLeft, false, false};
const CellColumn kEarnings{"Label1", 5250, 0, 240, kRight, true, true};
const CellColumn kDeductions{"Label1", 6450, 0, 240, kRight, true, true};

struct LineSpec {
    const char *name;
    int x1, y1, x2, y2;
};
// The table's outer borders; their lower ends follow the row count.
const LineSpec kLine3[2] = {{"Line3(0)", kTableRight, 735, kTableRight, 7365},
                            {"Line3(1)", kTableLeft, 735, kTableLeft, 7365}};

QString elementName(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QLabel *makeCell(QWidget *frame, const CellColumn &column, int index, int slot)
{
    auto *cell = new QLabel(frame);
    cell->setObjectName(elementName(column.array, index));
    const int top = kSlotTop + kRowPitch * slot;
    if (column.width > 0) {
        cell->setGeometry(px(column.left), px(top), px(column.width), px(column.height));
    } else {
        cell->setProperty("rightEdgeTwips", column.left);
        cell->setGeometry(px(column.left), px(top), 0, px(column.height));
    }
    cell->setAlignment(column.alignment);
    if (column.amountFont)
        dress(cell, kText);
    cell->setVisible(column.visibleAtStart);
    return cell;
}

} // namespace

Haberes::Haberes(Flow &flow, QWidget *parent)
    : QWidget(parent), flow_(flow), ui_(std::make_unique<Ui::Haberes>()), hooks_(systemPrintHooks())
{
    look::setUp(this, *ui_, kForm, kLook, look::Size::Resizable);
    // Closing the receipt never ends the program; it goes back to data entry.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControlArrays();
    ensurePolished();
    placeFrame();
    setUpExport();
    // A frame the window manager changes alone changes the outer height too.
    frameWatch_ = std::make_unique<FrameWatch>(this, [this] { Form_Resize(); });

    // A drag of the thumb is one change, on release, as an arrow or track click is;
    // the frame grows on every change, so it must not grow with every pixel.
    ui_->movedor->setTracking(false);
    connect(ui_->movedor, &QScrollBar::valueChanged, this, &Haberes::movedor_Change);
    connect(ui_->Imprimir, &QPushButton::clicked, this, &Haberes::Imprimir_Click);
    connect(ui_->Volver, &QPushButton::clicked, this, &Haberes::Volver_Click);
    connect(ui_->Salir, &QPushButton::clicked, this, &Haberes::Salir_Click);
}

Haberes::~Haberes() = default;

void Haberes::buildControlArrays()
{
    QWidget *frame = ui_->sosten;
    for (int i = 0; i < kSlots; ++i) {
        cod_[i] = makeCell(frame, kCode, i, i);
        Label10_[i] = makeCell(frame, kDetail, i, i);
        Label19_[i] = makeCell(frame, kConcept, i, i);
        Label1_[i] = makeCell(frame, kEarnings, i, i);
        Label1_[i + kSlots] = makeCell(frame, kDeductions, i + kSlots, i);

        auto *line = new LineWidget(frame);
        line->setObjectName(elementName("Line8", i));
        const int y = kRowLineTop + kRowPitch * i;
        line->setEnds(kTableLeft, y, kTableRight, y);
        Line8_[i] = line;
    }
    for (int i = 0; i < 2; ++i) {
        auto *line = new LineWidget(frame);
        line->setObjectName(QLatin1String(kLine3[i].name));
        line->setEnds(kLine3[i].x1, kLine3[i].y1, kLine3[i].x2, kLine3[i].y2);
        line->lower();
        Line3_[i] = line;
    }
    // A screen reader reads the frame in the order of its children: the
    // heading, the rows (each code, detail, concept, amount), then the totals,
    // which the layout file lists before the rows.
    for (QWidget *w : std::initializer_list<QWidget *>{ui_->Label15, ui_->thaberes, ui_->Label16, ui_->tdescuentos,
                                                       ui_->Label17, ui_->liquido})
        w->raise();
    // What the receipt does to each of the form's controls, found once.
    for (QWidget *w : findChildren<QWidget *>())
        if (const page::ControlSlot slot = page::controlSlot(w->objectName()); slot.role != 0)
            receiptControls_.emplace_back(w, slot);
}

void Haberes::setPositionBoxes(const QString &numcargo, const QString &punbasicos, const QString &proljor,
                               const QString &jorcom, const QString &tardif, const QString &compbas)
{
    ui_->numcargo->setText(numcargo);
    ui_->punbasicos->setText(punbasicos);
    ui_->proljor->setText(proljor);
    ui_->jorcom->setText(jorcom);
    ui_->tardif->setText(tardif);
    ui_->compbas->setText(compbas);
}

void Haberes::ShowReceipt(const pagarel::Receipt &receipt)
{
    shown_ = receipt;
    flow_.receiptShown(receipt);
    // What shows where, as on the page.
    const page::PageContent content = pageContent();
    for (const auto &[control, slot] : receiptControls_) {
        const page::ControlFill fill = page::controlFill(slot, content);
        // The side panel's boxes hold their values already: "Listo" wrote them.
        if (fill.text && !fill.fromPanel) {
            auto *label = qobject_cast<QLabel *>(control);
            if (control == ui_->carsel)
                setCarsel(*fill.text);
            else if (label && label->property("rightEdgeTwips").isValid())
                setAmountText(label, *fill.text);
            else if (label)
                label->setText(*fill.text);
            else if (auto *box = qobject_cast<QLineEdit *>(control))
                box->setText(*fill.text);
        }
        if (fill.visible)
            control->setVisible(*fill.visible);
    }
    // The box is named by the caption above it: a code or a number of hours.
    ui_->numcargo->setAccessibleName(ui_->Label11->text());

    // Pointing at any cell of a row tells how its amount was computed.
    const int n = std::clamp(receipt.rowIndex, 0, pagarel::Receipt::kMaxRows);
    for (int p = 0; p < n; ++p) {
        const pagarel::ReceiptRow &row = receipt.rows[std::size_t(p)];
        QLabel *amount = Label1_[row.column == pagarel::Column::Earnings ? p : p + kSlots];
        const QString how = toQString(pagarel::explainRow(receipt, p));
        for (QLabel *cell : {cod_[p], Label10_[p], Label19_[p], amount}) {
            cell->setToolTip(how);
            cell->setAccessibleDescription(how);
        }
    }

    // Fit the grid and the totals block to the n rows, as the page does.
    const int shift = page::kRowPitch * n;
    for (const page::RowFollower &f : page::kRowFollowers) {
        QWidget *control = findChild<QWidget *>(QLatin1String(f.name));
        Q_ASSERT_X(control, "Haberes::ShowReceipt", f.name);
        if (auto *line = qobject_cast<LineWidget *>(control); line && f.what == page::RowFollower::Bottom) {
            line->setY2(f.twips + shift);
        } else if (line && f.what == page::RowFollower::Rule) {
            line->setY1(f.twips + shift);
            line->setY2(f.twips + shift);
        } else if (auto *label = qobject_cast<QLabel *>(control); label && f.what == page::RowFollower::Top) {
            moveLabelTop(label, f.twips + shift);
        }
    }

    // The totals tell how they were summed.
    struct TotalRow {
        QLabel *amount;
        QLabel *caption;
        pagarel::Total total;
    };
    const TotalRow totals[] = {{ui_->thaberes, ui_->Label15, pagarel::Total::Earnings},
                               {ui_->tdescuentos, ui_->Label16, pagarel::Total::Deductions},
                               {ui_->liquido, ui_->Label17, pagarel::Total::Net}};
    for (const TotalRow &row : totals) {
        const QString sum = toQString(pagarel::explainTotal(receipt, row.total));
        for (QLabel *label : {row.amount, row.caption}) {
            label->setToolTip(sum);
            label->setAccessibleDescription(sum);
        }
    }

    setEnabled(true);
    bringToFront(this);
}

// Amount cells keep their right edge and take the width their text needs.
void Haberes::setAmountText(QLabel *cell, const QString &caption)
{
    cell->setText(caption);
    cell->ensurePolished();
    const int right = px(cell->property("rightEdgeTwips").toInt());
    const int width = caption.isEmpty() ? 0 : cell->sizeHint().width();
    cell->setGeometry(right - width, cell->y(), width, cell->height());
}

// carsel wraps within its width and grows downwards to fit the text. A
// second line covers Label11, so carsel lies above that label, though still
// under the code box, as labels lie under boxes everywhere on the forms.
void Haberes::setCarsel(const QString &caption)
{
    QLabel *label = ui_->carsel;
    label->setText(caption);
    label->ensurePolished();
    const int designHeight = px(300);
    label->resize(label->width(), std::max(designHeight, label->heightForWidth(label->width())));
    label->stackUnder(ui_->numcargo);
}

void Haberes::moveLabelTop(QLabel *label, int topTwips)
{
    label->move(label->x(), px(topTwips));
}

void Haberes::placeFrame()
{
    const qint64 height = (frameHeightTwips_ + kTwipsPerPixel / 2) / kTwipsPerPixel;
    const int heightPx = int(std::min<qint64>(height, QWIDGETSIZE_MAX));
    ui_->sosten->setGeometry(ui_->sosten->x(), px(frameTopTwips_), ui_->sosten->width(), heightPx);
}

void Haberes::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// A window manager frames the window after it is shown: the title bar and
// borders are known when it has moved the window into its frame.
void Haberes::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Form_Resize();
}

void Haberes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Resize();
}

// The scroll bar runs down the whole window: its height is the window's
// outer height less 400 twips, and never below zero on a tiny window.
void Haberes::Form_Resize()
{
    // The window system's own frame, fresh; QWidget::frameGeometry() keeps
    // the frame of the last move or resize.
    const QWindow *window = windowHandle();
    const int outer = window ? window->frameGeometry().height() : frameGeometry().height();
    const int outerTwips = outer * kTwipsPerPixel;
    const int barTwips = std::max(0, outerTwips - 400);
    QScrollBar *bar = ui_->movedor;
    bar->setGeometry(bar->x(), bar->y(), bar->width(), px(barTwips));
}

// Value 100 puts the frame at its design place; each unit above raises the
// receipt one twip. The frame grows by the value on every change, so its
// lower edge never comes up into the window.
void Haberes::movedor_Change(int value)
{
    frameTopTwips_ = 100 - value;
    frameHeightTwips_ += value;
    placeFrame();
}

void Haberes::Volver_Click()
{
    setEnabled(false);
    hide();
    flow_.back();
}

void Haberes::Salir_Click()
{
    flow_.exit();
}

void Haberes::closeEvent(QCloseEvent *event)
{
    // The window's close box does what "Volver" does; the form stays for the
    // next receipt. While the program ends, closing is all there is to do.
    if (!flow_.ending())
        Volver_Click();
    event->accept();
}

} // namespace pagarel::forms
