#include "receiptpage.h"

#include "sheet.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pagarel::page
{

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

int toPixels(int twips)
{
    return qRound(twips / double(kTwipsPerPixel));
}

// The widget spans the end points' pixels; the line runs through their
// centres with square caps, so a straight one is exactly one pixel thick.
void drawRule(QPainter &painter, const QPoint &origin, int x1, int y1, int x2, int y2, const QColor &colour)
{
    QPen pen(colour);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const QPointF a(toPixels(x1) - origin.x() + 0.5, toPixels(y1) - origin.y() + 0.5);
    const QPointF b(toPixels(x2) - origin.x() + 0.5, toPixels(y2) - origin.y() + 0.5);
    painter.drawLine(a, b);
}

namespace
{

constexpr quint32 kDataMagic = 0x50414731; // "PAG1"

QDataStream &operator<<(QDataStream &out, const PageControl &c)
{
    out << c.name << quint8(c.kind) << c.visible << c.rect << c.clip << c.picture << c.font << c.textColour
        << qint32(c.flags) << c.fill << c.textArea << qint32(c.rightEdge) << c.ends;
    return out;
}

QDataStream &operator>>(QDataStream &in, PageControl &c)
{
    quint8 kind = 0;
    qint32 flags = 0;
    qint32 rightEdge = -1;
    in >> c.name >> kind >> c.visible >> c.rect >> c.clip >> c.picture >> c.font >> c.textColour >> flags >> c.fill >>
        c.textArea >> rightEdge >> c.ends;
    c.kind = PageControl::Kind(kind);
    c.flags = flags;
    c.rightEdge = rightEdge;
    return in;
}

// "Label1(30)" is element 30 of Label1; -1 when the name is no element of `array`.
int elementOf(const QString &name, QLatin1String array)
{
    if (!name.startsWith(array) || name.size() < array.size() + 3 || name.at(array.size()) != QLatin1Char('(') ||
        !name.endsWith(QLatin1Char(')')))
        return -1;
    bool ok = false;
    const int index = QStringView(name).mid(array.size() + 1, name.size() - array.size() - 2).toInt(&ok);
    return ok ? index : -1;
}

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A form's font is in points at the screen's 96 pixels an inch; so is the
// page, whatever the device's own resolution, so the painter gets it in pixels.
QFont inFormPixels(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font;
    QFont f(font);
    f.setPixelSize(qRound(font.pointSizeF() * kPixelsPerInch / 72.0));
    return f;
}

// The texts and rules the receipt puts on the form, by control, as the
// receipt form shows them.
struct Placement {
    bool visible = true;
    QString text;
    QRect rect;
    QRect ends; // rules
};

struct Layout {
    const PageContent &content;
    int shift; // twips the totals block moves down, one pitch a row
};

// An amount keeps its right edge and takes the width its text needs, as the
// label's own size hint gives it.
int amountWidth(const PageControl &c, const QString &caption)
{
    if (caption.isEmpty())
        return 0;
    const QFontMetrics fm(c.font);
    const int flags = c.flags & ~(Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextForceLeftToRight);
    return fm.boundingRect(0, 0, 2000, 2000, flags, caption).width();
}

// A wrapping label grows downwards to fit its text, never below its design height.
int wrappedHeight(const PageControl &c, const QString &caption)
{
    const QFontMetrics fm(c.font);
    const int flags = c.flags & ~(Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextForceLeftToRight);
    return std::max(c.rect.height(), fm.boundingRect(0, 0, c.rect.width(), 2000, flags, caption).height());
}

enum Role : quint8 {
    None,
    Panel,   // a caption of the side panel
    Follows, // moves with the row count, nothing else
    RowRule,
    Code,
    Detail,
    Concept,
    Earnings,
    Deductions,
    Docente,
    Thaberes,
    Tdescuentos,
    Liquido,
    Label11,
    Carsel,
    Numcargo,
    Punbasicos,
    Compbas,
    Proljor,
    Jorcom,
    Tardif,
    Text10,
};

struct Named {
    QLatin1String name;
    Role role;
};
const Named kNamed[] = {
    {QLatin1String("docente"), Docente},         {QLatin1String("thaberes"), Thaberes},
    {QLatin1String("tdescuentos"), Tdescuentos}, {QLatin1String("liquido"), Liquido},
    {QLatin1String("Label11"), Label11},         {QLatin1String("carsel"), Carsel},
    {QLatin1String("numcargo"), Numcargo},       {QLatin1String("punbasicos"), Punbasicos},
    {QLatin1String("compbas"), Compbas},         {QLatin1String("proljor"), Proljor},
    {QLatin1String("jorcom"), Jorcom},           {QLatin1String("tardif"), Tardif},
    {QLatin1String("Text10"), Text10},           {QLatin1String("Label2"), Panel},
    {QLatin1String("Label14"), Panel},           {QLatin1String("Label20"), Panel},
    {QLatin1String("Label21"), Panel},
};

constexpr int kSlots = Receipt::kMaxRows + 1;

Placement place(const PageControl &c, const Layout &l)
{
    Placement p{c.visible, {}, c.rect, c.ends};
    const ControlFill fill = controlFill({c.role, c.index}, l.content);
    if (fill.visible)
        p.visible = *fill.visible;
    if (fill.text && p.visible)
        p.text = *fill.text;
    if (c.role == Carsel)
        p.rect.setHeight(wrappedHeight(c, p.text));
    if (c.role == Follows || c.role == Thaberes || c.role == Tdescuentos || c.role == Liquido) {
        const RowFollower &f = kRowFollowers[c.index];
        const int at = f.twips + l.shift;
        if (f.what == RowFollower::Bottom) {
            p.ends.setBottom(at);
        } else if (f.what == RowFollower::Rule) {
            p.ends.setTop(at);
            p.ends.setBottom(at);
        } else {
            p.rect.moveTop(toPixels(at));
        }
    }
    if (c.rightEdge >= 0) {
        const int width = amountWidth(c, p.text);
        p.rect = QRect(c.rightEdge - width, p.rect.y(), width, p.rect.height());
    }
    return p;
}

// A control's recorded painting at its place. Playback scales a picture from
// its own resolution to the device's, which the painter's transform already does.
void drawPicture(QPainter &painter, const QTransform &page, const QPoint &at, const QPicture &picture)
{
    if (picture.isNull())
        return;
    const double playback = double(painter.device()->logicalDpiX()) / picture.logicalDpiX();
    painter.setTransform(QTransform::fromScale(1 / playback, 1 / playback) * QTransform::fromTranslate(at.x(), at.y()) *
                         page);
    painter.drawPicture(0, 0, picture);
}

// The recorded page replays each line of text from its baseline, placing
// it by the font's ascent rounded to a pixel, so the glyphs sit higher by
// that rounding than where they were laid out; the page keeps that.
double replayShift(const QFont &font)
{
    return QFontMetricsF(font).ascent() - QFontMetrics(font).ascent();
}

// A label's text as the label draws it: in its rectangle, with its
// alignment, clipped to the label.
void drawLabelText(QPainter &painter, const QTransform &page, const PageControl &c, const Placement &p)
{
    if (p.text.isEmpty())
        return;
    // In the label's own pixels, as the label paints.
    painter.setTransform(QTransform::fromTranslate(p.rect.x(), p.rect.y()) * page);
    const QRect shown = p.rect.intersected(c.clip);
    // A line that fits needs no clip, which costs the PDF a state of its own.
    const QFontMetricsF fm(c.font);
    const bool fits = !(c.flags & Qt::TextWordWrap) && shown == p.rect &&
                      fm.horizontalAdvance(p.text) <= p.rect.width() && fm.height() <= p.rect.height();
    if (!fits)
        painter.setClipRect(shown.translated(-p.rect.topLeft()));
    painter.setFont(inFormPixels(c.font));
    painter.setPen(QPen(c.textColour));
    painter.drawText(QRectF(0, replayShift(c.font), p.rect.width(), p.rect.height()), c.flags, p.text);
    if (!fits)
        painter.setClipping(false);
}

// A text box's text as a read-only one-line box lays it out: one line,
// centred across when it fits, on the box's baseline.
void drawBoxText(QPainter &painter, const QTransform &page, const PageControl &c, const Placement &p)
{
    if (p.text.isEmpty())
        return;
    // In the box's own pixels, as the box paints.
    const QRect &r = c.textArea;
    const QFontMetrics fm(c.font);
    const int fmHeight = std::max(fm.boundingRect(p.text).height(), fm.height());
    const int vscroll = r.y() + (r.height() - fmHeight + 1) / 2;
    constexpr int kHorizontalMargin = 2;
    const QRect lineRect(r.x() + kHorizontalMargin, vscroll, r.width() - 2 * kHorizontalMargin, fmHeight);

    QTextLayout layout(p.text, c.font);
    QTextOption option = layout.textOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();

    const int widthUsed = qRound(line.naturalTextWidth()) + 1;
    int hscroll = 0;
    if (widthUsed <= lineRect.width()) {
        const int h = c.flags & Qt::AlignHorizontal_Mask;
        if (h & Qt::AlignRight)
            hscroll = widthUsed - lineRect.width() + 1;
        else if (h & Qt::AlignHCenter)
            hscroll = (widthUsed - lineRect.width()) / 2;
    } else {
        // Too wide: the box shows the end of the text, where its cursor is.
        const int cix = qRound(line.cursorToX(int(p.text.size())));
        hscroll = std::max(0, cix - lineRect.width() + 1);
    }
    const QPoint topLeft = lineRect.topLeft() - QPoint(hscroll, qRound(line.ascent()) - fm.ascent());
    painter.setTransform(QTransform::fromTranslate(p.rect.x(), p.rect.y()) * page);
    const QRect shown = r.intersected(c.clip.translated(-p.rect.topLeft()));
    const bool fits = widthUsed <= lineRect.width() && shown.contains(lineRect);
    if (!fits)
        painter.setClipRect(shown);
    painter.setPen(QPen(c.textColour));
    layout.draw(&painter, QPointF(topLeft) + QPointF(0, replayShift(c.font)));
    if (!fits)
        painter.setClipping(false);
}

} // namespace

namespace
{

// The role and index of the control named `name`.
std::pair<Role, int> roleOf(const QString &name)
{
    int follower = -1;
    for (std::size_t i = 0; i < std::size(kRowFollowers); ++i)
        if (name == QLatin1String(kRowFollowers[i].name))
            follower = int(i);
    for (const Named &n : kNamed)
        if (name == n.name)
            return {n.role, follower};
    if (follower >= 0)
        return {Follows, follower};
    const std::pair<QLatin1String, Role> cells[] = {
        {QLatin1String("cod"), Code},
        {QLatin1String("Label10"), Detail},
        {QLatin1String("Label19"), Concept},
        {QLatin1String("Line8"), RowRule},
    };
    for (const auto &[array, role] : cells)
        if (const int i = elementOf(name, array); i >= 0)
            return {role, i};
    if (const int i = elementOf(name, QLatin1String("Label1")); i >= 0)
        return {i < kSlots ? Earnings : Deductions, i % kSlots};
    return {None, -1};
}

} // namespace

ControlSlot controlSlot(const QString &name)
{
    const auto [role, index] = roleOf(name);
    return {role, qint16(index)};
}

ControlFill controlFill(ControlSlot slot, const PageContent &content)
{
    ControlFill f;
    if (!content.receipt)
        return f;
    const Receipt &r = *content.receipt;
    const int rows = std::clamp(r.rowIndex, 0, Receipt::kMaxRows);
    // A row's cells show only up to the receipt's rows; what a hidden cell
    // showed before stays, unseen.
    const bool inRow = slot.index >= 0 && slot.index < rows;
    const auto row = [&]() -> const ReceiptRow & { return r.rows[std::size_t(slot.index)]; };
    const auto panel = [&](const QString &value) {
        f.visible = r.panelShown;
        f.text = value;
        f.fromPanel = true;
    };

    switch (Role(slot.role)) {
    case None:
    case Follows:
        break;
    // The side panel's boxes and their captions show only for a position.
    case Panel:
        f.visible = r.panelShown;
        break;
    case RowRule:
        f.visible = inRow;
        break;
    case Code:
        f.visible = inRow;
        if (inRow)
            f.text = text(row().code);
        break;
    case Detail:
        f.visible = inRow && row().showsDetail;
        if (inRow)
            f.text = text(row().detail);
        break;
    case Concept:
        f.visible = inRow;
        if (inRow)
            f.text = text(row().conceptText);
        break;
    case Earnings:
    case Deductions:
        f.visible = inRow && row().column == (slot.role == Earnings ? Column::Earnings : Column::Deductions);
        if (*f.visible)
            f.text = text(row().amountText);
        break;
    case Docente:
        f.text = text(r.docente);
        break;
    case Thaberes:
        f.text = text(r.thaberes);
        break;
    case Tdescuentos:
        f.text = text(r.tdescuentos);
        break;
    case Liquido:
        f.text = text(r.liquido);
        break;
    case Label11:
        f.text = text(r.Label11);
        break;
    case Carsel:
        f.text = text(r.carsel);
        break;
    case Numcargo:
        f.text = text(r.numcargo);
        break;
    case Punbasicos:
        f.text = text(r.punbasicos);
        break;
    case Compbas:
        panel(content.compbas);
        break;
    case Proljor:
        panel(content.proljor);
        break;
    case Jorcom:
        panel(content.jorcom);
        break;
    case Tardif:
        panel(content.tardif);
        break;
    case Text10:
        f.text = QString::fromStdString(r.Text10);
        break;
    }
    return f;
}

bool isContentControl(const QString &name)
{
    const Role role = roleOf(name).first;
    return role != None && role != Panel && role != Follows && role != RowRule;
}

QStringList missingControls(const PageDecorations &decorations)
{
    QStringList expected;
    for (const Named &n : kNamed)
        expected << n.name;
    for (const RowFollower &f : kRowFollowers)
        expected << QLatin1String(f.name);
    for (int i = 0; i < kSlots; ++i) {
        for (const char *array : {"cod", "Label10", "Label19", "Line8"})
            expected << QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(i);
        expected << QStringLiteral("Label1(%1)").arg(i) << QStringLiteral("Label1(%1)").arg(i + kSlots);
    }
    QStringList missing;
    for (const QString &name : expected) {
        const auto has = [&](const PageControl &c) { return c.name == name; };
        if (std::none_of(decorations.controls.begin(), decorations.controls.end(), has))
            missing << name;
    }
    return missing;
}

void PageDecorations::prepare()
{
    for (PageControl &c : controls) {
        const auto [role, index] = roleOf(c.name);
        c.role = role;
        c.index = qint16(index);
    }
}

QByteArray PageDecorations::toData() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kDataMagic << area << quint32(controls.size());
    for (const PageControl &c : controls)
        out << c;
    return data;
}

PageDecorations PageDecorations::fromData(const QByteArray &data)
{
    PageDecorations d;
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> d.area >> count;
    if (magic != kDataMagic)
        return {};
    d.controls.resize(count);
    for (PageControl &c : d.controls)
        in >> c;
    if (in.status() != QDataStream::Ok)
        return {};
    d.prepare();
    return d;
}

void paintPage(QPainter &painter, const PageDecorations &decorations, const PageContent &content)
{
    if (!content.receipt)
        return;
    const Receipt &receipt = *content.receipt;
    const int rows = std::clamp(receipt.rowIndex, 0, Receipt::kMaxRows);
    const Layout layout{content, kRowPitch * rows};
    // Each control sets the transform it draws in, so that no state is
    // saved and restored between them: every restore costs the PDF its
    // whole graphics state again.
    const QTransform page = painter.transform();
    for (const PageControl &c : decorations.controls) {
        const Placement p = place(c, layout);
        if (!p.visible)
            continue;
        switch (c.kind) {
        case PageControl::Kind::Rule: {
            // In the line's own pixels, as the line paints.
            const QPoint origin(toPixels(std::min(p.ends.left(), p.ends.right())),
                                toPixels(std::min(p.ends.top(), p.ends.bottom())));
            painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()) * page);
            const QRect line(origin, QPoint(toPixels(std::max(p.ends.left(), p.ends.right())),
                                            toPixels(std::max(p.ends.top(), p.ends.bottom()))));
            const bool inside = c.clip.contains(line);
            if (!inside)
                painter.setClipRect(c.clip.translated(-origin));
            drawRule(painter, origin, p.ends.left(), p.ends.top(), p.ends.right(), p.ends.bottom(), c.textColour);
            if (!inside)
                painter.setClipping(false);
            break;
        }
        case PageControl::Kind::Label:
            if (c.fill.isValid()) {
                painter.setTransform(QTransform::fromTranslate(p.rect.x(), p.rect.y()) * page);
                painter.fillRect(p.rect.intersected(c.clip).translated(-p.rect.topLeft()), c.fill);
            }
            drawPicture(painter, page, p.rect.topLeft(), c.picture);
            drawLabelText(painter, page, c, p);
            break;
        case PageControl::Kind::Box:
            drawPicture(painter, page, p.rect.topLeft(), c.picture);
            drawBoxText(painter, page, c, p);
            break;
        case PageControl::Kind::Plain:
            drawPicture(painter, page, p.rect.topLeft(), c.picture);
            break;
        }
    }
    painter.setTransform(page);
}

namespace
{

void paintSheet(QPainter &painter, int resolution, const QRect &area, const PageDecorations &decorations,
                const PageContent &content)
{
    // The form's pixels at the device's own resolution.
    const double scale = resolution / kPixelsPerInch;
    painter.scale(scale, scale);
    paintPage(painter, decorations, content);

    // Only the area goes on paper, but a drawing may reach beyond it (the
    // receipt's frame reaches below the window); so the rest of the sheet is
    // painted over with white.
    painter.resetTransform();
    whitenOutside(painter, resolution, QTransform::fromScale(scale, scale).mapRect(QRectF(area)).toAlignedRect());
}

} // namespace

bool drawPageOnSheet(QPagedPaintDevice &device, int resolution, const PageDecorations &decorations,
                     const PageContent &content)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintSheet(painter, resolution, decorations.area, decorations, content);
    return painter.end();
}

QByteArray pagePdf(const PageDecorations &decorations, const PageContent &content, const QPageLayout &layout, int dpi,
                   const QString &title, const QString &creator)
{
    return pdfOfOnePage(layout, dpi, title, creator,
                        [&](QPagedPaintDevice &pdf) { return drawPageOnSheet(pdf, dpi, decorations, content); });
}

std::vector<QByteArray> pagePdfs(const PageDecorations &decorations, const std::vector<PageContent> &contents,
                                 const QPageLayout &layout, int dpi, const QString &title, const QString &creator)
{
    return pdfsOfPages(contents.size(), layout, dpi, title, creator, [&](QPainter &painter, std::size_t i) {
        paintSheet(painter, dpi, decorations.area, decorations, contents[i]);
    });
}

} // namespace pagarel::page
