#include "pagerecord.h"

#include "linewidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace pagarel::forms
{

namespace
{

// QLineEdit gives its style option only to its subclasses. Named through
// one, the member is still QLineEdit's own, so it is called on the box as it
// is, with no cast to a class the box is not.
class OpenLineEdit : public QLineEdit
{
public:
    using QLineEdit::initStyleOption;
};
constexpr void (QLineEdit::*kInitStyleOption)(QStyleOptionFrame *) const = &OpenLineEdit::initStyleOption;

QPicture ownPainting(QWidget *w, QWidget::RenderFlags flags)
{
    QPicture picture;
    QPainter recorder(&picture);
    w->render(&recorder, QPoint(), QRegion(), flags);
    recorder.end();
    return picture;
}

// A text box's contents, where its text goes, in its own pixels.
QRect textArea(QLineEdit *box)
{
    QStyleOptionFrame option;
    (box->*kInitStyleOption)(&option);
    return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).marginsRemoved(box->textMargins());
}

void record(QWidget *form, QWidget *w, const QRect &clip, page::PageDecorations &out)
{
    page::PageControl c;
    c.name = w->objectName();
    c.visible = w == form || w->isVisibleTo(form);
    c.rect = QRect(w->mapTo(form, QPoint()), w->size());
    c.clip = clip;
    const bool content = page::isContentControl(c.name);
    if (auto *line = qobject_cast<LineWidget *>(w)) {
        c.kind = page::PageControl::Kind::Rule;
        // The rule's ends are in the parent's twips; the page's are the form's.
        const QPoint offset = w->parentWidget()->mapTo(form, QPoint()) * page::kTwipsPerPixel;
        c.ends = QRect(QPoint(line->x1(), line->y1()) + offset, QPoint(line->x2(), line->y2()) + offset);
        c.textColour = line->palette().color(QPalette::WindowText);
    } else if (auto *label = qobject_cast<QLabel *>(w); label && label->pixmap().isNull()) {
        c.kind = page::PageControl::Kind::Label;
        c.font = label->font();
        c.textColour = label->palette().color(label->foregroundRole());
        c.flags = int(QStyle::visualAlignment(Qt::LeftToRight, label->alignment())) | Qt::TextForceLeftToRight;
        if (label->wordWrap())
            c.flags |= Qt::TextWordWrap;
        if (label->autoFillBackground())
            c.fill = label->palette().color(label->backgroundRole());
        const QVariant right = label->property("rightEdgeTwips");
        if (right.isValid())
            c.rightEdge = label->parentWidget()->mapTo(form, QPoint(page::toPixels(right.toInt()), 0)).x();
        // The label's own painting is its background, which the painter fills.
        if (!content)
            c.picture = ownPainting(w, {});
        if (!content)
            c.kind = page::PageControl::Kind::Plain, c.fill = QColor();
    } else if (auto *box = qobject_cast<QLineEdit *>(w); box && content) {
        c.kind = page::PageControl::Kind::Box;
        c.font = box->font();
        c.textColour = box->palette().color(QPalette::Text);
        c.flags = int(QStyle::visualAlignment(Qt::LeftToRight, box->alignment()));
        c.textArea = textArea(box);
        // The box's frame without its text.
        const QString text = box->text();
        const QSignalBlocker quiet(box);
        box->setText(QString());
        c.picture = ownPainting(w, {});
        box->setText(text);
    } else {
        c.picture = ownPainting(w, w == form ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    out.controls.push_back(c);

    const QRect inside = c.rect.intersected(clip);
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (cw && !cw->isWindow())
            record(form, cw, inside, out);
    }
}

} // namespace

page::PageDecorations recordPage(QWidget *form)
{
    page::PageDecorations out;
    out.area = form->rect();
    record(form, form, form->rect(), out);
    out.prepare();
    return out;
}

} // namespace pagarel::forms
