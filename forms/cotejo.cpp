/*
 * Sets a receipt Pagarel calculated beside the real paper receipt the user types, line by line and
 * for the three totals, and helps search for data that give the paper. Each receipt row gets a
 * Line, a row of widgets in the grid; lines only the paper has carry row -1, and the three totals
 * always sit below them. setReceipt rebuilds the lines for a new receipt and keeps what was typed,
 * and setPaper fills them from a loaded paper. paper() reads the typed amounts and records where
 * each came from, and showComparison relies on that record, so it must follow a paper() read of
 * the same lines. The owner acts through hooks_ (save, open, search, cancel, apply, paperChanged),
 * each checked for being set before it is called.
 */
#include "cotejo.h"

#include "explain.h"
#include "formutil.h"
#include "look.h"
#include "recibo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace pagarel::forms
{

namespace
{

using namespace look;

// Each look gives a background, a text colour, a font and, for boxes and buttons, a shape.
constexpr Look kForm{rgb(0x008080), kInherited, sansSerif(8.25)};
constexpr Look kSheet{rgb(0xC0FFC0), rgb(0x000000), sansSerif(9.75)};
constexpr Look kSummary{rgb(0xFFFFFF), rgb(0x000000), sansSerif(9.75, kBold)};
constexpr Look kHeading{kInherited, kInherited, sansSerif(9.75, kBold)};
constexpr Look kWhiteBox{rgb(0xFFFFFF), rgb(0x000000), sansSerif(9.75), Shape::Sunken};
constexpr Look kButton{rgb(0xC0C0C0), rgb(0x000000), sansSerif(8.25), Shape::Outset};
constexpr Look kSearchState{kInherited, rgb(0xFFFFFF), sansSerif(9.75, kBold)};
constexpr Look kCandidates{rgb(0xFFFFE0), rgb(0x000000), sansSerif(9.75)};

// Keyed by object name: the constructor names each control before look::apply reads this table, so
// renaming one loses its look. Cells made later for lines and totals are dressed one by one
// instead.
constexpr ControlLook kLook[] = {
    {"resumen", kSummary},           {"hojaCotejo", kSheet},       {"codigoNuevo", kWhiteBox},
    {"importeNuevo", kWhiteBox},     {"agregarLinea", kButton},    {"guardarCotejo", kButton},
    {"abrirCotejo", kButton},        {"buscarDatos", kButton},     {"estadoBusqueda", kSearchState},
    {"hojaCandidatos", kCandidates}, {"problemaCotejo", kSummary},
};

// The candidates' area: at most this tall, so that the lines stay in sight.
constexpr int kCandidateAreaHeight = 230;
// A search that ends sooner shows no progress bar: most take a few milliseconds.
constexpr int kBusyAfterMs = 300;

// The one button switches between these two captions, and the same text is its accessible name, as
// searching_ changes.
constexpr const char *kSearchText = "Buscar datos que den este recibo";
constexpr const char *kCancelText = "Cancelar búsqueda";

// The grid's columns.
enum Col { kCode, kConcept, kCalculated, kReal, kAbsent, kDifference, kState, kCause, kCols };

// Indexed by Col, so the headings follow the order of the grid's columns.
constexpr const char *kHeadings[kCols] = {"Código",  "Concepto",   "Pagarel", "Recibo real",
                                          "Ausente", "Diferencia", "Estado",  "Causa"};

// Index t is shared by totals_, by the Total value cast in setReceipt and by the paper's thaberes,
// tdescuentos, liquido order; each key builds the total's object names, such as "real_thaberes".
constexpr const char *kTotalNames[3] = {"Total Haberes", "Total descuentos", "Liquido a pagar"};
constexpr const char *kTotalKeys[3] = {"thaberes", "tdescuentos", "liquido"};

// No amount shows a dash; otherwise "$ " and the money's text with the system locale's decimal
// point.
QString amountText(const std::optional<Money> &m)
{
    if (!m)
        return QStringLiteral("—");
    return QStringLiteral("$ ") + toQString(m->text(QLocale::system().decimalPoint().toStdString()));
}

// The state as a symbol and a word, so that it never rests on colour.
QString stateText(LineState state)
{
    switch (state) {
    case LineState::Coincide:
        return QStringLiteral("✓ coincide");
    case LineState::Difiere:
        return QStringLiteral("✗ difiere");
    case LineState::Falta:
        return QStringLiteral("− falta en el recibo real");
    case LineState::NoCalculado:
        return QStringLiteral("? no calculado");
    }
    // Reached only for a value outside the four states listed.
    return {};
}

// Read-only cell: NoTextInteraction keeps the mouse from selecting its text.
QLabel *cell(QWidget *parent, const QString &text, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// "010", "010 y 188", "010, 029 y 188".
QString codeList(const QStringList &codes)
{
    // Zero or one code joins to "" or the code itself; for {"010","029","188"} the first two join
    // as "010, 029" and " y 188" is added.
    if (codes.size() < 2)
        return codes.join(QString());
    return codes.mid(0, codes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + codes.back();
}

} // namespace

// One grid row's widgets, all children of sheet_; deleteLine deletes them and lines_ owns the
// struct, so a Line reference stays valid while lines_ grows.
struct Cotejo::Line {
    QString code;
    int row = -1; // the receipt's row, or -1 for a line only the paper has
    QLabel *codeLabel = nullptr;
    QLabel *conceptCell = nullptr;
    QLabel *calculated = nullptr;
    QLineEdit *real = nullptr;
    QCheckBox *absent = nullptr;
    QLabel *difference = nullptr;
    QLabel *state = nullptr;
    QLabel *cause = nullptr;
};

Cotejo::Cotejo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cotejo"));
    setWindowTitle(QStringLiteral("Cotejo con el recibo real"));
    look::dress(this, kForm);
    // Qt's quit-on-last-window rule does not count this window, so it never keeps the program
    // running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *outer = new QVBoxLayout(this);
    summary_ = cell(this, QStringLiteral("Escriba los importes del recibo real."), QStringLiteral("resumen"));
    summary_->setAutoFillBackground(true);
    summary_->setMargin(4);
    summary_->setWordWrap(true);
    summary_->setAccessibleName(QStringLiteral("Resumen del cotejo"));
    outer->addWidget(summary_);

    // Hidden until showProblem gets a text.
    problem_ = cell(this, QString(), QStringLiteral("problemaCotejo"));
    problem_->setAutoFillBackground(true);
    problem_->setWordWrap(true);
    problem_->setMargin(4);
    problem_->setAccessibleName(QStringLiteral("Aviso"));
    problem_->hide();
    outer->addWidget(problem_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("desplazaCotejo"));
    scroll_->setWidgetResizable(true);
    // Made without a parent; setWidget makes the scroll area its owner.
    sheet_ = new QWidget;
    sheet_->setObjectName(QStringLiteral("hojaCotejo"));
    sheet_->setAutoFillBackground(true);
    grid_ = new QGridLayout(sheet_);
    grid_->setHorizontalSpacing(10);
    scroll_->setWidget(sheet_);
    outer->addWidget(scroll_, 1);

    auto *addRow = new QHBoxLayout;
    auto *addCaption = new QLabel(QStringLiteral("Línea que sólo tiene el recibo real:"), this);
    newCode_ = new QLineEdit(this);
    newCode_->setObjectName(QStringLiteral("codigoNuevo"));
    newCode_->setPlaceholderText(QStringLiteral("Código"));
    // Four characters, as addPaperLine accepts codes of one to four digits.
    newCode_->setMaxLength(4);
    newCode_->setAccessibleName(QStringLiteral("Código de la línea nueva"));
    newAmount_ = new QLineEdit(this);
    newAmount_->setObjectName(QStringLiteral("importeNuevo"));
    newAmount_->setPlaceholderText(QStringLiteral("Importe"));
    newAmount_->setAccessibleName(QStringLiteral("Importe de la línea nueva"));
    addButton_ = new QPushButton(QStringLiteral("&Agregar línea"), this);
    addButton_->setObjectName(QStringLiteral("agregarLinea"));
    addButton_->setAccessibleDescription(QStringLiteral("Agrega al cotejo una línea del recibo real"));
    // Ties the caption to the code box, which assistive technology reads as the box's label.
    addCaption->setBuddy(newCode_);
    addRow->addWidget(addCaption);
    addRow->addWidget(newCode_);
    addRow->addWidget(newAmount_);
    addRow->addWidget(addButton_);
    addRow->addStretch(1);
    auto *save = new QPushButton(QStringLiteral("&Guardar cotejo…"), this);
    save->setObjectName(QStringLiteral("guardarCotejo"));
    auto *open = new QPushButton(QStringLiteral("A&brir cotejo…"), this);
    open->setObjectName(QStringLiteral("abrirCotejo"));
    addRow->addWidget(save);
    addRow->addWidget(open);
    outer->addLayout(addRow);

    auto *searchRow = new QHBoxLayout;
    searchButton_ = new QPushButton(QString::fromUtf8(kSearchText), this);
    searchButton_->setObjectName(QStringLiteral("buscarDatos"));
    searchButton_->setAccessibleName(QString::fromUtf8(kSearchText));
    searchButton_->setAccessibleDescription(
        QStringLiteral("Busca con qué datos Pagarel da los importes escritos del recibo real (Ctrl+F)"));
    // Stays hidden until busyDelay_ fires while a search is still running.
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("progresoBusqueda"));
    busy_->setRange(0, 0); // no end known: a busy bar
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(160);
    busy_->setAccessibleName(QStringLiteral("Buscando datos"));
    busy_->hide();
    searchState_ = cell(this, QString(), QStringLiteral("estadoBusqueda"));
    searchState_->setWordWrap(true);
    searchState_->setAccessibleName(QStringLiteral("Estado de la búsqueda"));
    searchRow->addWidget(searchButton_);
    searchRow->addWidget(busy_);
    searchRow->addWidget(searchState_, 1);
    outer->addLayout(searchRow);

    // Hidden until showCandidates has at least one candidate to show.
    candidateArea_ = new QScrollArea(this);
    candidateArea_->setObjectName(QStringLiteral("desplazaCandidatos"));
    candidateArea_->setWidgetResizable(true);
    candidateArea_->setMaximumHeight(kCandidateAreaHeight);
    candidateArea_->setAccessibleName(QStringLiteral("Candidatos"));
    candidateSheet_ = new QWidget;
    candidateSheet_->setObjectName(QStringLiteral("hojaCandidatos"));
    candidateSheet_->setAutoFillBackground(true);
    candidateList_ = new QVBoxLayout(candidateSheet_);
    candidateArea_->setWidget(candidateSheet_);
    candidateArea_->hide();
    outer->addWidget(candidateArea_);

    // Started by showSearching and stopped by clearSearch; on timeout the bar is shown only if
    // searching_ still holds, so a search ending within kBusyAfterMs never shows it.
    busyDelay_ = new QTimer(this);
    busyDelay_->setObjectName(QStringLiteral("demoraBarra"));
    busyDelay_->setSingleShot(true);
    busyDelay_->setInterval(kBusyAfterMs);
    connect(busyDelay_, &QTimer::timeout, this, [this] { busy_->setVisible(searching_); });

    // After every named control exists; the grid's cells are made later.
    look::apply(this, kLook);

    // Enter in the code box moves to the amount box; Enter there, or the button, adds the line.
    connect(addButton_, &QPushButton::clicked, this, &Cotejo::addPaperLine);
    connect(newAmount_, &QLineEdit::returnPressed, this, &Cotejo::addPaperLine);
    connect(newCode_, &QLineEdit::returnPressed, newAmount_, qOverload<>(&QWidget::setFocus));
    // Until the owner sets a hook, these buttons do nothing; the destructor clears them all.
    connect(save, &QPushButton::clicked, this, [this] {
        if (hooks_.save)
            hooks_.save();
    });
    connect(open, &QPushButton::clicked, this, [this] {
        if (hooks_.open)
            hooks_.open();
    });
    // The standard save and open keys click the buttons, so they run the same hooks.
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, save, &QPushButton::click);
    auto *openKey = new QShortcut(QKeySequence::Open, this);
    connect(openKey, &QShortcut::activated, open, &QPushButton::click);
    connect(searchButton_, &QPushButton::clicked, this, &Cotejo::searchClicked);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    // As if the button were reached and pressed: the answer's "Aplicar" then takes the keyboard.
    connect(findKey, &QShortcut::activated, this, [this] {
        searchButton_->setFocus(Qt::ShortcutFocusReason);
        searchButton_->click();
    });

    // The totals' widgets are made once and kept; layOutLines places them under the lines each
    // time, leaving the Concepto and Ausente columns empty for them.
    for (int t = 0; t < 3; ++t) {
        TotalLine &total = totals_[t];
        const QString key = QLatin1String(kTotalKeys[t]);
        total.caption = cell(sheet_, QLatin1String(kTotalNames[t]), QStringLiteral("nombre_") + key);
        total.calculated = cell(sheet_, QString(), QStringLiteral("calculado_") + key);
        total.real = new QLineEdit(sheet_);
        total.real->setObjectName(QStringLiteral("real_") + key);
        total.real->setAccessibleName(QStringLiteral("Importe real de ") + QLatin1String(kTotalNames[t]));
        dress(total.real, kWhiteBox);
        total.difference = cell(sheet_, QString(), QStringLiteral("diferencia_") + key);
        total.state = cell(sheet_, QString(), QStringLiteral("estado_") + key);
        total.cause = cell(sheet_, QString(), QStringLiteral("causa_") + key);
        total.cause->setWordWrap(true);
        dress(total.caption, kHeading);
        // editingFinished comes on Enter and on losing the focus, and each asks for a new
        // comparison through changed().
        connect(total.real, &QLineEdit::editingFinished, this, &Cotejo::changed);
        connect(total.real, &QLineEdit::returnPressed, this, [this, edit = total.real] { focusBelow(edit); });
    }
    // Headings take row 0; layOutLines starts the lines at row 1.
    for (int c = 0; c < kCols; ++c) {
        QLabel *heading = cell(sheet_, QString::fromUtf8(kHeadings[c]), QStringLiteral("titulo_%1").arg(c));
        dress(heading, kHeading);
        grid_->addWidget(heading, 0, c);
    }
    // The Causa column takes the spare width, as its texts wrap.
    grid_->setColumnStretch(kCause, 1);
    resize(1000, 620);
}

Cotejo::~Cotejo()
{
    // Losing the focus on the way out must not ask for a comparison, nor call
    // this form's slots once it is only a QWidget being taken apart.
    hooks_ = {};
    // findChildren searches recursively, so the boxes inside sheet_ are reached too.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->disconnect(this);
}

// Deletes the widgets only; the Line struct itself lives until lines_ drops it.
void Cotejo::deleteLine(Line &line)
{
    for (QWidget *w : std::initializer_list<QWidget *>{line.codeLabel, line.conceptCell, line.calculated, line.real,
                                                       line.absent, line.difference, line.state, line.cause}) {
        // A focused box that goes reports an edit: not one the user made.
        w->blockSignals(true);
        delete w;
    }
}

void Cotejo::clearLines()
{
    for (const auto &line : lines_)
        deleteLine(*line);
    lines_.clear();
}

// Names follow the line's place at the time; the widgets stay out of the grid until layOutLines,
// which also renames them. A ticked "Ausente" disables the amount and asks for a new comparison.
Cotejo::Line &Cotejo::addLine(const QString &code, const QString &conceptName, bool added)
{
    auto line = std::make_unique<Line>();
    const int i = static_cast<int>(lines_.size());
    const QString suffix = QString::number(i);
    line->code = code;
    line->codeLabel = cell(sheet_, code, QStringLiteral("codigo_") + suffix);
    line->conceptCell = cell(sheet_, conceptName, QStringLiteral("concepto_") + suffix);
    line->calculated = cell(sheet_, QString(), QStringLiteral("calculado_") + suffix);
    line->calculated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->real = new QLineEdit(sheet_);
    line->real->setObjectName(QStringLiteral("real_") + suffix);
    dress(line->real, kWhiteBox);
    line->real->setAccessibleName(QStringLiteral("Importe real de ") + code +
                                  (conceptName.isEmpty() ? QString() : QStringLiteral(" ") + conceptName));
    line->absent = new QCheckBox(sheet_);
    line->absent->setObjectName(QStringLiteral("ausente_") + suffix);
    line->absent->setAccessibleName(QStringLiteral("%1 no está en el recibo real").arg(code));
    // Lines only the paper has cannot be absent from it, so their box is hidden.
    line->absent->setVisible(!added);
    line->difference = cell(sheet_, QString(), QStringLiteral("diferencia_") + suffix);
    line->difference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->state = cell(sheet_, QString(), QStringLiteral("estado_") + suffix);
    line->cause = cell(sheet_, QString(), QStringLiteral("causa_") + suffix);
    line->cause->setWordWrap(true);

    connect(line->real, &QLineEdit::editingFinished, this, &Cotejo::changed);
    connect(line->real, &QLineEdit::returnPressed, this, [this, edit = line->real] { focusBelow(edit); });
    connect(line->absent, &QCheckBox::toggled, this, [this, edit = line->real](bool on) {
        edit->setEnabled(!on);
        changed();
    });
    lines_.push_back(std::move(line));
    return *lines_.back();
}

void Cotejo::layOutLines()
{
    int r = 1;
    for (const auto &line : lines_) {
        // Names follow the place: lines come and go in the middle.
        const QString suffix = QString::number(r - 1);
        line->codeLabel->setObjectName(QStringLiteral("codigo_") + suffix);
        line->conceptCell->setObjectName(QStringLiteral("concepto_") + suffix);
        line->calculated->setObjectName(QStringLiteral("calculado_") + suffix);
        line->real->setObjectName(QStringLiteral("real_") + suffix);
        line->absent->setObjectName(QStringLiteral("ausente_") + suffix);
        line->difference->setObjectName(QStringLiteral("diferencia_") + suffix);
        line->state->setObjectName(QStringLiteral("estado_") + suffix);
        line->cause->setObjectName(QStringLiteral("causa_") + suffix);
        QWidget *const row[kCols] = {line->codeLabel, line->conceptCell, line->calculated, line->real,
                                     line->absent,    line->difference,  line->state,      line->cause};
        for (int c = 0; c < kCols; ++c) {
            grid_->addWidget(row[c], r, c);
            // Widgets added to an already visible sheet are not shown on their own; the next line
            // then hides "Ausente" again on lines only the paper has.
            row[c]->show();
        }
        line->absent->setVisible(line->row >= 0);
        ++r;
    }
    // Totals follow the last line, so their rows move whenever lines come or go.
    for (TotalLine &total : totals_) {
        QWidget *const row[kCols] = {total.caption, nullptr,          total.calculated, total.real,
                                     nullptr,       total.difference, total.state,      total.cause};
        for (int c = 0; c < kCols; ++c)
            if (row[c])
                grid_->addWidget(row[c], r, c);
        ++r;
    }
    // A stretching row under the totals keeps the rows packed at the top of the sheet.
    grid_->setRowStretch(r, 1);
    // Reading and typing order: down the column of amounts, then the totals.
    QWidget *previous = nullptr;
    for (QLineEdit *edit : amountEdits()) {
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
    }
}

// The lines' amount boxes in grid order, then the totals': the order of Tab and of Enter.
std::vector<QLineEdit *> Cotejo::amountEdits() const
{
    std::vector<QLineEdit *> edits;
    for (const auto &line : lines_)
        edits.push_back(line->real);
    for (const TotalLine &total : totals_)
        edits.push_back(total.real);
    return edits;
}

// Enter moves to the next enabled amount, skipping boxes disabled by "Ausente"; after the last
// total it goes to the new line's code box. A box not in the list changes nothing.
void Cotejo::focusBelow(QLineEdit *edit)
{
    const std::vector<QLineEdit *> edits = amountEdits();
    auto it = std::find(edits.begin(), edits.end(), edit);
    if (it == edits.end())
        return;
    for (++it; it != edits.end(); ++it) {
        if ((*it)->isEnabled()) {
            (*it)->setFocus(Qt::TabFocusReason);
            (*it)->selectAll();
            scroll_->ensureWidgetVisible(*it);
            return;
        }
    }
    newCode_->setFocus(Qt::TabFocusReason);
}

// Rebuilds the lines for a new receipt and keeps what was typed: each row takes back the first
// untaken line of its code, lines that went keep their amount as paper lines, and their "Ausente"
// marks wait in goneAbsent_ for the row's return.
void Cotejo::setReceipt(const pagarel::Receipt &receipt)
{
    // The lines as they are, in the paper's order: what was typed on each.
    struct Kept {
        QString code;
        QString text;
        bool absent;
        bool added;
        int row = -1; // the new receipt's row that takes it, or -1
    };
    // Snapshot taken before the widgets go; an "Ausente" mark counts only on a row line, and row
    // -1 marks a line the paper added.
    std::vector<Kept> kept;
    for (const auto &line : lines_)
        kept.push_back({line->code, line->real->text(), line->absent->isChecked() && line->row >= 0, line->row < 0});
    QString keptTotals[3];
    for (int t = 0; t < 3; ++t)
        keptTotals[t] = totals_[t].real->text();

    // Each row takes the first line of its code, whether Pagarel's or the
    // paper's own: an amount typed for a row that went and came back returns
    // to the row rather than standing twice.
    std::vector<int> takes(static_cast<std::size_t>(std::max(receipt.rowIndex, 0)), -1);
    std::vector<GoneAbsent> goneAbsent = std::move(goneAbsent_);
    goneAbsent_.clear();
    std::vector<int> absentAgain(takes.size(), -1);
    for (int r = 0; r < receipt.rowIndex; ++r) {
        const QString code = toQString(receipt.rows[static_cast<std::size_t>(r)].code);
        // k.row < 0 means not taken yet, so two kept "010" lines go to the first two "010" rows in
        // order.
        auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) { return k.row < 0 && k.code == code; });
        if (it != kept.end()) {
            it->row = r;
            takes[static_cast<std::size_t>(r)] = static_cast<int>(it - kept.begin());
            continue;
        }
        // A row with no kept line takes the first untaken mark of its code saved from an earlier
        // receipt.
        auto gone = std::find_if(goneAbsent.begin(), goneAbsent.end(),
                                 [&](const GoneAbsent &g) { return !g.taken && g.code == code; });
        if (gone != goneAbsent.end()) {
            gone->taken = true;
            absentAgain[static_cast<std::size_t>(r)] = static_cast<int>(gone - goneAbsent.begin());
        }
    }
    // Marks still untaken wait for a later receipt, together with those of the rows that go now.
    for (GoneAbsent &g : goneAbsent)
        if (!g.taken)
            goneAbsent_.push_back(std::move(g));
    // A row that went leaves what was typed on it: an amount as a line only the
    // paper has, in its place; an "Ausente" mark for when the row comes back.
    // An empty line leaves nothing.
    std::vector<bool> stays(kept.size(), false);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        Kept &line = kept[k];
        if (line.row >= 0)
            continue;
        if (line.absent)
            goneAbsent_.push_back({line.code, line.text});
        else if (line.added || !line.text.trimmed().isEmpty())
            stays[k] = true;
    }

    // The old boxes are about to be deleted; if the focus was in this form it goes to the first
    // line afterwards.
    QWidget *focused = QApplication::focusWidget();
    const bool hadFocus = focused && isAncestorOf(focused);
    clearLines();
    receipt_ = receipt;
    // A kept line that stays comes back as a paper line, even one that was a row before, with its
    // typed text.
    const auto keepLine = [&](std::size_t k) {
        Line &line = addLine(kept[k].code, QString(), true);
        line.real->setText(kept[k].text);
    };
    // Walks kept once, forward only, so lines that stay keep their place among the rows that take
    // lines back.
    std::size_t next = 0; // the next kept line to place
    for (int r = 0; r < receipt.rowIndex; ++r) {
        // The paper's own lines that stood before this row's line stay before it.
        const int from = takes[static_cast<std::size_t>(r)];
        // For kept [010 row, 999 paper, 020 row] and new rows 010, 020: row 010 takes 0 and places
        // nothing before it; row 020 takes 2 and places 999 first. A row new to this receipt moves
        // no line.
        if (from >= 0) {
            for (; next < static_cast<std::size_t>(from); ++next)
                if (stays[next]) {
                    keepLine(next);
                    stays[next] = false;
                }
        }
        const ReceiptRow &row = receipt.rows[static_cast<std::size_t>(r)];
        Line &line = addLine(toQString(row.code), toQString(row.conceptText), false);
        line.row = r;
        line.calculated->setText(toQString(row.amountText.view()));
        const QString explanation = toQString(explainRow(receipt, r));
        line.calculated->setToolTip(explanation);
        line.conceptCell->setToolTip(explanation);
        line.real->setToolTip(explanation);
        // Ticking the box here must not run changed() once per line; paperChanged is called once
        // at the end.
        const QSignalBlocker block(line.absent);
        if (from >= 0) {
            line.real->setText(kept[static_cast<std::size_t>(from)].text);
            line.absent->setChecked(kept[static_cast<std::size_t>(from)].absent);
        } else if (const int g = absentAgain[static_cast<std::size_t>(r)]; g >= 0) {
            line.real->setText(goneAbsent[static_cast<std::size_t>(g)].text);
            line.absent->setChecked(true);
        }
        line.real->setEnabled(!line.absent->isChecked());
    }
    // Lines that stood after the last taken row go at the end, in their order.
    for (std::size_t k = 0; k < kept.size(); ++k)
        if (stays[k])
            keepLine(k);
    // Typed totals stay as they were; only their explanations follow the new receipt.
    for (int t = 0; t < 3; ++t) {
        totals_[t].real->setText(keptTotals[t]);
        totals_[t].calculated->setToolTip(toQString(explainTotal(receipt, static_cast<Total>(t))));
    }
    layOutLines();
    if (hadFocus && !lines_.empty())
        lines_.front()->real->setFocus();
    if (hooks_.paperChanged)
        hooks_.paperChanged();
}

// Replaces every typed amount and "Ausente" mark by a loaded paper: row lines take their paper
// lines by code, rows the paper lacks are marked absent, and the paper's other lines become paper
// lines in the paper's order.
void Cotejo::setPaper(const pagarel::RealReceipt &paper)
{
    // In the locale's form, with two decimals, as the paper prints them.
    const auto typed = [](Money m) {
        const QLocale locale = QLocale::system();
        const qint64 raw = m.raw();
        const qint64 centavos = (raw < 0 ? -raw : raw) / 100;
        return (raw < 0 ? QStringLiteral("-") : QString()) + locale.toString(centavos / 100) + locale.decimalPoint() +
               QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
    };
    // The paper says which lines are absent: marks of rows gone are of before.
    goneAbsent_.clear();
    // heldBy[i] is the index in rows of the row line showing paper line i, or -1.
    std::vector<int> heldBy(paper.lines.size(), -1); // the row line that shows each paper line
    std::vector<std::unique_ptr<Line>> rows;
    // The added lines of before go; the paper brings its own.
    for (auto &line : lines_) {
        if (line->row >= 0) {
            rows.push_back(std::move(line));
        } else {
            deleteLine(*line);
        }
    }
    lines_.clear();
    // Each row line takes the first paper line of its code not yet held, so paper 010, 010 pair in
    // order with rows 010, 010; none left means absent with an empty, disabled box.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Line &line = *rows[r];
        const QSignalBlocker block(line.absent);
        std::size_t i = 0;
        while (i < paper.lines.size() && (heldBy[i] >= 0 || toQString(paper.lines[i].code) != line.code))
            ++i;
        if (i < paper.lines.size()) {
            heldBy[i] = static_cast<int>(r);
            line.real->setText(typed(paper.lines[i].amount));
            line.absent->setChecked(false);
            line.real->setEnabled(true);
        } else {
            line.real->clear();
            line.absent->setChecked(true);
            line.real->setEnabled(false);
        }
    }
    // The paper's own lines in the paper's order: each before the row line
    // that shows the paper line after it, or at the end.
    std::vector<std::vector<std::size_t>> before(rows.size() + 1);
    for (std::size_t i = 0; i < paper.lines.size(); ++i) {
        if (heldBy[i] >= 0)
            continue;
        std::size_t j = i + 1;
        while (j < paper.lines.size() && heldBy[j] < 0)
            ++j;
        // For paper [999, 010, 888] and one row 010: heldBy is [-1, 0, -1], 999 goes before row 0
        // and 888 to the end, giving 999, 010, 888.
        before[j < paper.lines.size() ? static_cast<std::size_t>(heldBy[j]) : rows.size()].push_back(i);
    }
    for (std::size_t r = 0; r <= rows.size(); ++r) {
        for (std::size_t i : before[r]) {
            Line &line = addLine(toQString(paper.lines[i].code), QString(), true);
            line.real->setText(typed(paper.lines[i].amount));
        }
        if (r < rows.size())
            lines_.push_back(std::move(rows[r]));
    }
    // A total the paper lacks empties its box.
    const std::optional<Money> *const totals[3] = {&paper.thaberes, &paper.tdescuentos, &paper.liquido};
    for (int t = 0; t < 3; ++t)
        totals_[t].real->setText(*totals[t] ? typed(**totals[t]) : QString());
    layOutLines();
    if (hooks_.paperChanged)
        hooks_.paperChanged();
}

// Adds a line only the paper has, from the code and amount boxes; a bad code or amount shows why
// and puts the focus back on the box to fix.
void Cotejo::addPaperLine()
{
    const QString code = newCode_->text().trimmed();
    const bool digits = !code.isEmpty() && code.size() <= 4 &&
                        std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
    if (!digits) {
        showProblem(QStringLiteral("El código de la línea nueva debe tener de 1 a 4 cifras, como \"010\"."));
        newCode_->setFocus();
        return;
    }
    Money amount;
    QString why;
    // An empty box gives no reason, so a plain request for the amount is shown.
    if (readTyped(newAmount_, amount, why) != Typed::Amount) {
        showProblem(why.isEmpty() ? QStringLiteral("Escriba el importe de la línea nueva.") : why);
        newAmount_->setFocus();
        return;
    }
    problem_->hide();
    // As the paper prints it: at least three digits.
    const QString printed = code.rightJustified(3, QLatin1Char('0'));
    Line &line = addLine(printed, QString(), true);
    // The amount is kept as typed, not rewritten in the locale's form.
    line.real->setText(newAmount_->text());
    newCode_->clear();
    newAmount_->clear();
    layOutLines();
    newCode_->setFocus();
    changed();
}

// Empty after trimming is Empty, with why untouched; otherwise the text is read with the system
// locale's decimal point and group separator. Only Amount sets amount, and Unreadable sets why
// with its first letter raised.
Cotejo::Typed Cotejo::readTyped(const QLineEdit *edit, Money &amount, QString &why) const
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return Typed::Empty;
    const QLocale locale = QLocale::system();
    std::string reason;
    const auto m = pagarel::cli::readPrintedAmount(text.toStdString(), locale.decimalPoint().toStdString(),
                                                   locale.groupSeparator().toStdString(), reason);
    if (!m) {
        why = toQString(reason);
        if (!why.isEmpty())
            why[0] = why[0].toUpper();
        return Typed::Unreadable;
    }
    amount = *m;
    return Typed::Amount;
}

// Only row lines not marked absent and lines with a readable amount go in; empty or unreadable
// totals stay unset. paperLines_, changed from a const method and so mutable, records for each
// paper line its index in lines_.
pagarel::RealReceipt Cotejo::paper() const
{
    pagarel::RealReceipt paper;
    paperLines_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line &line = *lines_[i];
        if (line.absent->isChecked() && line.row >= 0)
            continue;
        Money amount;
        QString why;
        if (readTyped(line.real, amount, why) != Typed::Amount)
            continue;
        paper.lines.push_back({line.code.toStdString(), amount});
        paperLines_.push_back(static_cast<int>(i));
    }
    std::optional<Money> *const totals[3] = {&paper.thaberes, &paper.tdescuentos, &paper.liquido};
    for (int t = 0; t < 3; ++t) {
        Money amount;
        QString why;
        if (readTyped(totals_[t].real, amount, why) == Typed::Amount)
            *totals[t] = amount;
    }
    return paper;
}

void Cotejo::changed()
{
    if (hooks_.paperChanged)
        hooks_.paperChanged();
}

// The state and cause are also the amount box's accessible description, so a screen reader on the
// box hears them.
void Cotejo::showLineState(Line &line, const QString &symbolText, const QString &description)
{
    line.state->setText(symbolText);
    line.state->setAccessibleName(QStringLiteral("Estado de ") + line.code);
    line.state->setAccessibleDescription(symbolText);
    line.cause->setText(description);
    line.real->setAccessibleDescription(symbolText +
                                        (description.isEmpty() ? QString() : QStringLiteral(": ") + description));
}

// Shows each compared line on its Line: through paperLines_ by paper index, otherwise by receipt
// row for lines that sent no amount, such as absent ones.
void Cotejo::showComparison(const pagarel::Comparison &comparison)
{
    // paper() was read for this comparison: paperLines_ maps its lines back.
    std::vector<const ComparedLine *> byLine(lines_.size(), nullptr);
    for (const ComparedLine &c : comparison.lines) {
        int at = -1;
        if (c.paper >= 0 && static_cast<std::size_t>(c.paper) < paperLines_.size())
            at = paperLines_[static_cast<std::size_t>(c.paper)];
        else if (c.row >= 0)
            for (std::size_t i = 0; i < lines_.size(); ++i)
                if (lines_[i]->row == c.row)
                    at = static_cast<int>(i);
        if (at >= 0)
            byLine[static_cast<std::size_t>(at)] = &c;
    }

    int agree = 0;
    int pending = 0;
    QStringList differ;
    QStringList missing;
    QStringList notComputed;
    QStringList unreadable;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line &line = *lines_[i];
        Money amount;
        QString why;
        const Typed typed = readTyped(line.real, amount, why);
        const bool absent = line.absent->isChecked() && line.row >= 0;
        const ComparedLine *c = byLine[i];
        // These lines were left out of paper(), so their state comes from the typed text, not from
        // the comparison.
        if (!absent && typed == Typed::Unreadable) {
            line.difference->clear();
            showLineState(line, QStringLiteral("⚠ importe no válido"), why);
            unreadable << line.code;
            continue;
        }
        if (!absent && typed == Typed::Empty) {
            line.difference->clear();
            showLineState(line, QStringLiteral("… sin importe"), QString());
            ++pending;
            continue;
        }
        // A line with no compared line keeps what it showed.
        if (!c)
            continue;
        // Row lines keep the receipt's concept and amount; only lines the paper added take them
        // from the comparison.
        if (line.row < 0)
            line.conceptCell->setText(toQString(c->conceptText));
        if (c->calculated && line.row < 0)
            line.calculated->setText(amountText(c->calculated));
        line.difference->setText(c->difference ? amountText(c->difference) : QString());
        showLineState(line, stateText(c->state), toQString(c->cause));
        switch (c->state) {
        case LineState::Coincide:
            ++agree;
            break;
        case LineState::Difiere:
            differ << line.code;
            break;
        case LineState::Falta:
            missing << line.code;
            break;
        case LineState::NoCalculado:
            notComputed << line.code;
            break;
        }
    }
    // A total without a real amount shows no state or cause, whatever the comparison says.
    for (int t = 0; t < 3; ++t) {
        const ComparedTotal &c = comparison.totals[t];
        TotalLine &total = totals_[t];
        total.calculated->setText(amountText(c.calculated));
        total.difference->setText(c.difference ? amountText(c.difference) : QString());
        const bool typed = c.real.has_value();
        total.state->setText(typed ? stateText(c.state) : QStringLiteral("… sin importe"));
        total.cause->setText(typed ? toQString(c.cause) : QString());
        total.real->setAccessibleDescription(total.state->text());
    }

    // The count covers every line, pending and unreadable ones too: "3 de 5 líneas coinciden;
    // difiere 010; 1 línea sin importe".
    const int count = static_cast<int>(lines_.size());
    QString s = count == 1 ? QStringLiteral("%1 de 1 línea coincide").arg(agree)
                           : QStringLiteral("%1 de %2 líneas coinciden").arg(agree).arg(count);
    QStringList parts;
    if (!differ.isEmpty())
        parts << (differ.size() == 1 ? QStringLiteral("difiere ") : QStringLiteral("difieren ")) + codeList(differ);
    if (!missing.isEmpty())
        parts << (missing.size() == 1 ? QStringLiteral("falta en el recibo real ")
                                      : QStringLiteral("faltan en el recibo real ")) +
                     codeList(missing);
    if (!notComputed.isEmpty())
        parts << QStringLiteral("no calculado por Pagarel: ") + codeList(notComputed);
    if (!unreadable.isEmpty())
        parts << QStringLiteral("importe no válido en ") + codeList(unreadable);
    if (pending > 0)
        parts << (pending == 1 ? QStringLiteral("1 línea sin importe")
                               : QStringLiteral("%1 líneas sin importe").arg(pending));
    if (!parts.isEmpty())
        s += QStringLiteral("; ") + parts.join(QStringLiteral("; "));
    // Only differing and uncalculated lines carry a cause to read.
    if (!differ.isEmpty() || !notComputed.isEmpty())
        s += QStringLiteral(": ver causas");
    summary_->setText(s);
    summary_->setAccessibleDescription(s);
}

// An empty text hides the notice.
void Cotejo::showProblem(const QString &text)
{
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

// Codes of lines the paper should have, row lines not marked absent and every paper line, whose
// amount is empty or unreadable.
QStringList Cotejo::linesWithoutAmount() const
{
    QStringList codes;
    for (const auto &line : lines_) {
        if (line->absent->isChecked() && line->row >= 0)
            continue;
        Money amount;
        QString why;
        if (readTyped(line->real, amount, why) != Typed::Amount)
            codes << line->code;
    }
    return codes;
}

// While searching_ holds, the button cancels; otherwise a search starts only with a receipt, an
// amount or mark on each line, and every total empty or readable.
void Cotejo::searchClicked()
{
    if (searching_) {
        if (hooks_.cancelSearch)
            hooks_.cancelSearch();
        return;
    }
    // An empty line would be searched as one the paper lacks: ask for it instead.
    const QStringList missing = linesWithoutAmount();
    if (!receipt_ || lines_.empty()) {
        showSearchState(QStringLiteral("Calcule un recibo y escriba sus importes reales antes de buscar."));
        return;
    }
    if (!missing.isEmpty()) {
        clearCandidates();
        showSearchState(
            QStringLiteral("Para buscar, cada línea necesita su importe del recibo real o la marca de ausente: ") +
            (missing.size() == 1 ? QStringLiteral("falta el de ") : QStringLiteral("faltan los de ")) +
            codeList(missing) + QStringLiteral("."));
        return;
    }
    // An unreadable total would be searched as one the paper lacks, and "Aplicar" would lose it.
    QStringList badTotals;
    for (int t = 0; t < 3; ++t) {
        Money amount;
        QString why;
        if (readTyped(totals_[t].real, amount, why) == Typed::Unreadable)
            badTotals << QLatin1String(kTotalNames[t]);
    }
    if (!badTotals.isEmpty()) {
        clearCandidates();
        showSearchState(QStringLiteral("Para buscar, corrija el importe no válido de ") + codeList(badTotals) +
                        QStringLiteral(" o déjelo vacío."));
        return;
    }
    if (hooks_.search)
        hooks_.search();
}

void Cotejo::showSearchState(const QString &text)
{
    searchState_->setText(text);
    searchState_->setAccessibleDescription(text);
}

// takeAt(0) until empty also takes the stretch showCandidates added, whose widget() is null.
void Cotejo::clearCandidates()
{
    // A focused "Aplicar" that goes would leave the keyboard nowhere.
    const bool hadFocus = candidateSheet_->isAncestorOf(QApplication::focusWidget());
    while (QLayoutItem *item = candidateList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    candidateArea_->hide();
    if (hadFocus)
        searchButton_->setFocus(Qt::OtherFocusReason);
}

// The button becomes the cancel button; the busy bar waits for busyDelay_.
void Cotejo::showSearching()
{
    searching_ = true;
    clearCandidates();
    searchButton_->setText(QString::fromUtf8(kCancelText));
    searchButton_->setAccessibleName(QString::fromUtf8(kCancelText));
    showSearchState(QStringLiteral("Buscando datos que den este recibo…"));
    busyDelay_->start();
}

// Back to the search button, candidates gone and note shown; showCandidates calls it with no note.
void Cotejo::clearSearch(const QString &note)
{
    searching_ = false;
    busyDelay_->stop();
    busy_->hide();
    searchButton_->setText(QString::fromUtf8(kSearchText));
    searchButton_->setAccessibleName(QString::fromUtf8(kSearchText));
    clearCandidates();
    showSearchState(note);
}

// The focus returns to the search button, as the "Aplicar" pressed is deleted with the candidates.
void Cotejo::showApplied(const QString &note)
{
    clearSearch(note);
    searchButton_->setFocus(Qt::OtherFocusReason);
}

void Cotejo::showSearchCancelled()
{
    clearSearch(QStringLiteral("Búsqueda cancelada."));
}

// The focus is checked before the candidates are rebuilt. Each candidate frame lists its matching,
// its changes and the codes still differing; only candidates with changes get an "Aplicar", which
// passes its index in result.candidates to the apply hook.
void Cotejo::showCandidates(const pagarel::SearchResult &result)
{
    const bool hadFocus = QApplication::focusWidget() == searchButton_;
    clearSearch();
    const int count = static_cast<int>(result.candidates.size());
    if (result.found)
        showSearchState(count == 1 ? QStringLiteral("Estos datos dan este recibo:")
                                   : QStringLiteral("Estos %1 juegos de datos dan este recibo, el primero con "
                                                    "menos cambios:")
                                         .arg(count));
    else
        showSearchState(toQString(result.message) +
                        (count > 0 ? QStringLiteral(". Los más cercanos:") : QStringLiteral(".")));
    QPushButton *first = nullptr;
    for (int i = 0; i < count; ++i) {
        const pagarel::SearchCandidate &c = result.candidates[static_cast<std::size_t>(i)];
        const pagarel::Matching &m = c.matching;
        QStringList text;
        if (m.reproduces())
            text << QStringLiteral("%1. Da todas las líneas del recibo real").arg(i + 1);
        else
            text << QStringLiteral("%1. Coinciden %2 de %3 líneas; diferencia total %4")
                        .arg(i + 1)
                        .arg(m.coinciden)
                        .arg(m.lines)
                        .arg(amountText(m.difference));
        QStringList changes;
        for (const pagarel::InputChange &change : c.changes)
            changes << toQString(change.text());
        if (changes.isEmpty())
            text << QStringLiteral("Sin cambios: los datos ingresados.");
        text << changes;
        if (!m.reproduces()) {
            QStringList codes;
            for (const std::string &code : m.differing)
                codes << toQString(code);
            text << (codes.size() == 1 ? QStringLiteral("Difiere todavía: ") : QStringLiteral("Difieren todavía: ")) +
                        codeList(codes);
        }
        auto *frame = new QFrame(candidateSheet_);
        frame->setObjectName(QStringLiteral("candidato_%1").arg(i));
        frame->setFrameShape(QFrame::StyledPanel);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(4, 2, 4, 2);
        QLabel *label = cell(frame, text.join(QLatin1Char('\n')), QStringLiteral("textoCandidato_%1").arg(i));
        label->setWordWrap(true);
        label->setAccessibleName(QStringLiteral("Candidato %1").arg(i + 1));
        label->setAccessibleDescription(text.join(QStringLiteral("; ")));
        row->addWidget(label, 1);
        if (!changes.isEmpty()) {
            auto *apply = new QPushButton(QStringLiteral("Aplicar"), frame);
            apply->setObjectName(QStringLiteral("aplicar_%1").arg(i));
            apply->setAccessibleName(QStringLiteral("Aplicar el candidato %1").arg(i + 1));
            apply->setAccessibleDescription(QStringLiteral("Pone estos datos en el ingreso de datos y recalcula: ") +
                                            changes.join(QStringLiteral("; ")));
            dress(apply, kButton);
            row->addWidget(apply, 0, Qt::AlignTop);
            connect(apply, &QPushButton::clicked, this, [this, i] {
                if (hooks_.apply)
                    hooks_.apply(i);
            });
            if (!first)
                first = apply;
        }
        candidateList_->addWidget(frame);
    }
    // Keeps the frames at the top when few candidates leave space below.
    candidateList_->addStretch(1);
    candidateArea_->setVisible(count > 0);
    // Tab from the search goes down the candidates' "Aplicar" buttons.
    QWidget *previous = searchButton_;
    for (QPushButton *apply : candidateSheet_->findChildren<QPushButton *>()) {
        setTabOrder(previous, apply);
        previous = apply;
    }
    // Whoever pressed the button with the keyboard goes on to the first "Aplicar".
    if (hadFocus && first)
        first->setFocus(Qt::OtherFocusReason);
}

// A spontaneous hide comes from the window system, as in minimising; hide() or a close is not.
void Cotejo::hideEvent(QHideEvent *event)
{
    // Closing the form ends its search; minimising does not.
    if (!event->spontaneous() && searching_ && hooks_.cancelSearch)
        hooks_.cancelSearch();
    QWidget::hideEvent(event);
}

// The focus goes to the first amount only when it is not already in this form.
void Cotejo::showInFront()
{
    bringToFront(this);
    if (!lines_.empty() && !isAncestorOf(QApplication::focusWidget())) {
        lines_.front()->real->setFocus();
        lines_.front()->real->selectAll();
    }
}

} // namespace pagarel::forms
