#pragma once

// The receipt page drawn straight onto any painter, from a receipt and the
// side panel's boxes. What does not depend on the receipt (frames, scroll
// bar, captions, logo, watermark) comes recorded from the receipt form, in
// paint order; the painter adds the receipt's own texts and rules the way the
// form's labels, text boxes and lines draw them.

#include "receipt.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPicture>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;

namespace pagarel::page
{

// The forms name Arial and MS Sans Serif, which Linux lacks; both map to the
// metric-compatible Liberation Sans, on the screen and on the page alike.
void installFontSubstitutes();

// Twips, the form's unit: 15 to a pixel, 1440 to an inch.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kPixelsPerInch = kTwipsPerInch / kTwipsPerPixel;
int toPixels(int twips);

// A rule (the form's lines) between two points in twips, one pixel wide, in
// the coordinates of whatever `painter` draws on, `origin` being the pixel of
// those coordinates that is (0, 0).
void drawRule(QPainter &painter, const QPoint &origin, int x1, int y1, int x2, int y2, const QColor &colour);

// The receipt's rows, one pitch apart; the totals block follows the last row.
inline constexpr int kRowPitch = 315;

// What moves with the row count, by control name: rules that end below the
// last row, the rules of the totals block and the totals' own labels; at
// `twips` with no rows, one pitch lower for each row.
struct RowFollower {
    const char *name;
    enum What : quint8 {
        Bottom, // a rule's lower end
        Rule,   // a level rule
        Top,    // a label's top
    } what;
    int twips;
};
inline constexpr RowFollower kRowFollowers[] = {
    {"Line1", RowFollower::Bottom, 2350},    {"Line2", RowFollower::Bottom, 2350},
    {"Line3(0)", RowFollower::Bottom, 2350}, {"Line3(1)", RowFollower::Bottom, 2350},
    {"Line5", RowFollower::Bottom, 2350},    {"Line7", RowFollower::Bottom, 2350},
    {"Line6", RowFollower::Rule, 1050},      {"Line15", RowFollower::Rule, 1550},
    {"Line16", RowFollower::Rule, 1950},     {"Line17", RowFollower::Rule, 2350},
    {"Label15", RowFollower::Top, 1250},     {"thaberes", RowFollower::Top, 1250},
    {"Label16", RowFollower::Top, 1650},     {"tdescuentos", RowFollower::Top, 1650},
    {"Label17", RowFollower::Top, 2050},     {"liquido", RowFollower::Top, 2050},
};

// What "Listo" wrote into the receipt's side panel besides what the receipt
// itself carries, and the receipt.
struct PageContent {
    const Receipt *receipt = nullptr;
    QString proljor;
    QString jorcom;
    QString tardif;
    QString compbas;
};

// One control of the receipt form as it looks on paper.
struct PageControl {
    enum class Kind : quint8 {
        Plain, // drawn by its picture only
        Label, // a label: its picture, then its text
        Box,   // a text box: its picture (the frame), then its text
        Rule,  // one of the form's lines
    };
    QString name;
    Kind kind = Kind::Plain;
    bool visible = true;
    QRect rect;         // in the page's pixels
    QRect clip;         // the part of the page its parent shows it in
    QPicture picture;   // its own painting, in its own pixels, without the receipt's texts
    QFont font;         // of its text
    QColor textColour;  // of its text; a rule's colour
    int flags = 0;      // a label's alignment and wrapping, as it draws its text
    QColor fill;        // a label's own background; invalid when it has none
    QRect textArea;     // a box's contents, in its own pixels, where its text goes
    int rightEdge = -1; // an amount's right edge in the page's pixels; its width follows its text
    QRect ends;         // a rule's end points in twips (x1, y1, x2, y2 as left, top, right, bottom)

    // What the receipt does to it, from its name (see prepare()).
    quint8 role = 0;
    qint16 index = -1; // a cell's row; a follower's entry
};

struct PageDecorations {
    QRect area; // the page, in the form's pixels
    std::vector<PageControl> controls;

    QByteArray toData() const;
    static PageDecorations fromData(const QByteArray &data);
    // Tells each control what the receipt does to it, once, so that
    // painting a page compares no names.
    void prepare();
};

// What the receipt does to one control of the receipt form, on the page and
// on the screen alike, found once from the control's name; role 0 for a
// control the receipt leaves as the form has it.
struct ControlSlot {
    quint8 role = 0;
    qint16 index = -1; // a cell's row; a follower's entry
};
ControlSlot controlSlot(const QString &name);

// A control's text and whether it shows, for a receipt and the side panel.
struct ControlFill {
    std::optional<bool> visible; // unset: as the form has it
    std::optional<QString> text; // unset: the control keeps its text
    bool fromPanel = false;      // the text is one of the side panel's values
};
ControlFill controlFill(ControlSlot slot, const PageContent &content);

// Which controls show the receipt rather than the form: the recorder leaves
// their texts out and the painter puts the receipt's in.
bool isContentControl(const QString &name);

// The controls the painter puts the receipt on that `decorations` lacks:
// empty while the form and the painter agree (the recorder refuses otherwise).
QStringList missingControls(const PageDecorations &decorations);

// The receipt form's controls recorded when the program was built, for
// painting the page without the form (pagarel_page_recorded).
const PageDecorations &recordedDecorations();

// Draws the page in the form's pixels.
void paintPage(QPainter &painter, const PageDecorations &decorations, const PageContent &content);

// The page on a sheet of any paged device (a printer, a PDF file) at its
// `resolution`, from the top-left corner of what the device can print; the
// rest of the sheet white. False when the device refused the painting.
bool drawPageOnSheet(QPagedPaintDevice &device, int resolution, const PageDecorations &decorations,
                     const PageContent &content);

// The same page as a one-page PDF document on a sheet of `layout` at `dpi`,
// with its fonts embedded; empty when it could not be drawn. `creator` names
// the program in the document (a print job's names none, as Qt's own print does).
QByteArray pagePdf(const PageDecorations &decorations, const PageContent &content, const QPageLayout &layout, int dpi,
                   const QString &title, const QString &creator = {});

// Many pages, each its own one-page document as pagePdf() makes it; the
// fonts are prepared once for all of them. Empty when any could not be drawn.
std::vector<QByteArray> pagePdfs(const PageDecorations &decorations, const std::vector<PageContent> &contents,
                                 const QPageLayout &layout, int dpi, const QString &title, const QString &creator = {});

} // namespace pagarel::page
