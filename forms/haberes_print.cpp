// "Imprimir": the form's client area, dressed for paper, on the default printer.

#include "haberes.h"

#include "formutil.h"
#include "linewidget.h"
#include "pagerecord.h"
#include "printjob.h"
#include "printmodule.h"
#include "receiptpage.h"
#include "ui_haberes.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <exception>
#include <vector>

namespace pagarel::forms
{

using page::PrintJob;

namespace
{

const QColor kPaper(0xFF, 0xFF, 0xFF);
// After a print the form comes back lighter than its design colour, as it always has.
const QColor kFormAfterPrint(0x00, 0xC0, 0xC0);

const pagarel::Receipt &emptyReceipt()
{
    static const pagarel::Receipt receipt;
    return receipt;
}

// A saved PDF's own resolution: fine enough that nothing on the page moves
// when the form's pixels become points.
constexpr int kPdfDpi = 1200;

void setBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// While alive, the form looks as it prints: no buttons, no notes, white
// backgrounds, the watermark column shown. Leaving the scope in any way,
// an exception included, puts the screen look back.
class PaperLook
{
public:
    // A print leaves the form in its lighter after-print colour; a page drawn
    // only for a file leaves the screen as it was.
    enum class After { Print, File };

    PaperLook(QWidget *form, Ui::Haberes &ui, After after = After::Print)
        : form_(form), ui_(ui), focus_(form->focusWidget()), framePalette_(ui.sosten->palette()),
          formAfter_(after == After::Print ? kFormAfterPrint : form->palette().color(QPalette::Window))
    {
        // No focus frame on paper, and no focus wandering off as the buttons hide.
        if (focus_)
            focus_->clearFocus();
        for (QWidget *w :
             {static_cast<QWidget *>(ui.Volver), static_cast<QWidget *>(ui.Imprimir), static_cast<QWidget *>(ui.Salir),
              static_cast<QWidget *>(ui.Text1), static_cast<QWidget *>(ui.Text12)})
            hidden_.push_back({w, w->isVisibleTo(form)});
        for (QWidget *w : {ui.Text2, ui.Text3, ui.Text4, ui.Text5, ui.Text6, ui.Text7, ui.Text8, ui.Text9})
            watermark_.push_back({w, w->isVisibleTo(form)});

        for (const Saved &s : hidden_)
            s.widget->hide();
        setBackground(ui.sosten, kPaper);
        setBackground(form, kPaper);
        for (const Saved &s : watermark_)
            s.widget->show();
    }

    ~PaperLook()
    {
        for (const Saved &s : watermark_)
            s.widget->setVisible(s.visible);
        ui_.sosten->setPalette(framePalette_);
        setBackground(form_, formAfter_);
        for (const Saved &s : hidden_)
            s.widget->setVisible(s.visible);
        if (focus_)
            focus_->setFocus(Qt::OtherFocusReason);
    }

    PaperLook(const PaperLook &) = delete;
    PaperLook &operator=(const PaperLook &) = delete;

private:
    struct Saved {
        QWidget *widget;
        bool visible;
    };
    QWidget *form_;
    Ui::Haberes &ui_;
    QPointer<QWidget> focus_;
    QPalette framePalette_; // the frame's screen colours, back after the print
    QColor formAfter_;
    std::vector<Saved> hidden_;
    std::vector<Saved> watermark_;
};

} // namespace

Haberes::PrintHooks Haberes::systemPrintHooks()
{
    // The default printer is asked of the print module at the print itself.
    PrintHooks hooks;
    hooks.systemPrinter = true;
    // No askPdfPath: the form's own file dialog, which blocks no other form.
    return hooks;
}

void Haberes::setPrintHooks(PrintHooks hooks)
{
    hooks_ = std::move(hooks);
}

bool Haberes::renderPrintPage(QPrinter &printer)
{
    PrintModule *printing = printModule(nullptr);
    if (!printing)
        return false;
    PaperLook look(this, *ui_);
    return printing->drawPage(printer, printedPage());
}

PrintPage Haberes::printedPage()
{
    return {[this](QPagedPaintDevice &device, int resolution) { return paintPage(device, resolution); },
            [this](const QPageLayout &layout, int dpi) { return pagePdf(layout, dpi); }};
}

namespace
{

// The sheet of the print queue: A4, the form from its top-left corner.
QPageLayout fileSheet()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

} // namespace

QByteArray Haberes::printPagePdf()
{
    return page::pagePdf(paperDecorations(), pageContent(), fileSheet(), kPdfDpi, QLatin1String(kDocumentTitle),
                         QStringLiteral("Pagarel"));
}

// The form's controls as they stand, dressed for paper; the page painter
// puts the receipt on them.
page::PageDecorations Haberes::paperDecorations()
{
    PaperLook look(this, *ui_, PaperLook::After::File);
    return recordPage(this);
}

page::PageContent Haberes::pageContent() const
{
    page::PageContent content;
    content.receipt = shown_ ? &*shown_ : &emptyReceipt();
    content.proljor = ui_->proljor->text();
    content.jorcom = ui_->jorcom->text();
    content.tardif = ui_->tardif->text();
    content.compbas = ui_->compbas->text();
    return content;
}

// The one drawing of the page, for a printer and for a PDF file alike: one
// form pixel is 15 twips, 1440 twips an inch.
bool Haberes::paintPage(QPagedPaintDevice &device, int resolution)
{
    return page::drawPageOnSheet(device, resolution, paperDecorations(), pageContent());
}

QByteArray Haberes::pagePdf(const QPageLayout &layout, int dpi, const QString &creator)
{
    return page::pagePdf(paperDecorations(), pageContent(), layout, dpi, QLatin1String(kDocumentTitle), creator);
}

QString Haberes::printOnDefaultPrinter()
{
    QString why;
    PrintModule *printing = printModule(&why);
    if (!printing)
        return why;
    const PrinterChoice choose =
        !hooks_.defaultPrinter && hooks_.systemPrinter ? printing->systemPrinter() : hooks_.defaultPrinter;
    const PrintOutcome outcome = printing->print(choose, QLatin1String(kDocumentTitle), printedPage());
    if (!outcome.failure.isEmpty() || outcome.queue.isEmpty())
        return outcome.failure;
    return sendToPrintService(outcome);
}

// The job the print module made of the page, sent as our own and followed.
QString Haberes::sendToPrintService(const PrintOutcome &made)
{
    const QString refused = refusedBy(made.queue);
    QTemporaryDir folder;
    if (!folder.isValid())
        return refused + QLatin1Char('.');
    const QByteArray &page = made.pdf;
    const QString path = folder.filePath(QStringLiteral("recibo.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.flush())
        return refused + QLatin1Char('.');
    file.close();

    QString why;
    PrintJob *job = PrintJob::submit(made.queue, path, made.title, made.options, this, &why);
    if (!job)
        return why.isEmpty() ? refused + QLatin1Char('.') : QStringLiteral("%1: %2.").arg(refused, why);

    connect(job, &PrintJob::ended, this, [this, refused, page](PrintJob::End end, const QString &reason) {
        QString what;
        switch (end) {
        case PrintJob::End::Printed:
        case PrintJob::End::Gone:
            return;
        case PrintJob::End::Aborted:
            what = QStringLiteral("el servicio de impresión abortó el trabajo");
            break;
        case PrintJob::End::Canceled:
            what = QStringLiteral("el trabajo se canceló");
            break;
        case PrintJob::End::Stopped:
            what = QStringLiteral("el servicio de impresión detuvo el trabajo");
            break;
        case PrintJob::End::PrinterStopped:
            what = QStringLiteral("la impresora se detuvo con el trabajo");
            break;
        }
        QString message = QStringLiteral("%1: %2.").arg(refused, what);
        if (!reason.isEmpty())
            message += QStringLiteral(" El servicio de impresión informa: «%1».").arg(reason);
        showPrintFailure(message, page);
    });
    return {};
}

void Haberes::Imprimir_Click()
{
    QString failure;
    {
        // Buttons and notes away, white paper, watermark on; all undone on
        // leaving this block, whatever the printer did.
        PaperLook look(this, *ui_);
        try {
            failure = printOnDefaultPrinter();
        } catch (const std::exception &) {
            failure = QStringLiteral("No se pudo imprimir el recibo: la impresión se interrumpió.");
        }
    }
    if (!failure.isEmpty())
        showPrintFailure(failure);
}

// The failure notice stays beside the receipt without blocking it and offers
// the same page as a PDF file.
void Haberes::showPrintFailure(const QString &why, const QByteArray &page)
{
    failedPage_ = page;
    if (!printFailure_) {
        auto *box = new QMessageBox(this);
        box->setObjectName(QStringLiteral("printFailure"));
        box->setWindowModality(Qt::NonModal);
        box->setIcon(QMessageBox::Warning);
        box->setWindowTitle(QStringLiteral("Imprimir"));
        box->setInformativeText(QStringLiteral("¿Querés guardar la misma página como archivo PDF?"));
        QPushButton *save = box->addButton(QStringLiteral("Guardar como PDF…"), QMessageBox::AcceptRole);
        save->setObjectName(QStringLiteral("guardarPdf"));
        QPushButton *close = box->addButton(QStringLiteral("Cerrar"), QMessageBox::RejectRole);
        close->setObjectName(QStringLiteral("cerrar"));
        box->setDefaultButton(save);
        // After the box has closed, so that a failed save can show it again.
        connect(box, &QMessageBox::finished, this, [this, box, save] {
            if (box->clickedButton() == save)
                saveFailedPage();
        });
        printFailure_ = box;
    }
    printFailure_->setText(why);
    bringToFront(printFailure_);
}

// "Guardar como PDF…", from the menu, the shortcut or a notice of a print the
// form could not start: the page as the form stands now.
void Haberes::saveAsPdf()
{
    pageToSave_.clear();
    choosePdfPath();
}

// A job the print service gave up on offers the page it was sent, whatever
// the form shows by now; any other failure, the form as it stands.
void Haberes::saveFailedPage()
{
    pageToSave_ = failedPage_;
    choosePdfPath();
}

void Haberes::choosePdfPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested =
        QDir(folder).filePath(QStringLiteral("recibo-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate)));
    if (!hooks_.askPdfPath) {
        askPdfPathWithoutBlocking(suggested);
        return;
    }
    const QString path = hooks_.askPdfPath(this, suggested);
    if (!path.isEmpty())
        writePdf(path);
}

} // namespace pagarel::forms
