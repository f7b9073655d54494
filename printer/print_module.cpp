// pagarel-print.so: the receipt on a printer, through Qt's print support.
// Loaded by the receipt form at the first "Imprimir", so that the desktop
// program starts without Qt's print support mapped.

#include "printmodule.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace pagarel::forms
{
namespace
{

PrintOutcome failed(const QString &notice)
{
    PrintOutcome outcome;
    outcome.failure = notice;
    return outcome;
}

class QtPrintModule final : public PrintModule
{
public:
    PrinterChoice systemPrinter() override
    {
        return []() -> std::unique_ptr<QPrinter> {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull())
                return nullptr;
            return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        };
    }

    PrintOutcome print(const PrinterChoice &choose, const QString &title, const PrintPage &page) override
    {
        std::unique_ptr<QPrinter> printer = choose ? choose() : nullptr;
        if (!printer)
            return failed(QStringLiteral("No se pudo imprimir el recibo: no hay ninguna impresora predeterminada."));
        printer->setDocName(title);
        if (printer->isValid() && printer->outputFormat() == QPrinter::NativeFormat)
            return forPrintService(*printer, page);
        if (!printer->isValid() || !drawPage(*printer, page))
            return failed(refusedBy(printer->printerName()) + QLatin1Char('.'));
        return {};
    }

    bool drawPage(QPrinter &printer, const PrintPage &page) override
    {
        // The page starts at the top-left corner of what the device can print,
        // not inside the usual 10 mm of white margin: at 1440 twips an inch the
        // form is 8.25 inches wide and needs the room.
        printer.setFullPage(false);
        printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
        printer.setCopyCount(1);
        printer.setFromTo(0, 0);
        return page.paint(printer, printer.resolution()) && printer.printerState() != QPrinter::Error;
    }

private:
    // The page goes to the print service as our own job, so that what becomes
    // of it can be followed: drawn as Qt would print it (the printer's paper,
    // margins and resolution, into a PDF) and sent with the options Qt sends.
    static PrintOutcome forPrintService(QPrinter &printer, const PrintPage &page)
    {
        // The sheet drawPage() makes of a printer: from the corner of what it can print.
        QPageLayout layout = printer.pageLayout();
        layout.setMode(QPageLayout::StandardMode);
        layout.setMargins(layout.minimumMargins());
        PrintOutcome job;
        job.pdf = page.pdf(layout, printer.resolution());
        if (job.pdf.isEmpty())
            return failed(refusedBy(printer.printerName()) + QLatin1Char('.'));
        job.queue = printer.printerName();
        job.title = printer.docName();
        job.options = {{"media", printer.pageLayout().pageSize().key().toUtf8()},
                       {"sides", printer.duplex() == QPrinter::DuplexNone ? "one-sided" : "two-sided-long-edge"}};
        return job;
    }
};

} // namespace
} // namespace pagarel::forms

extern "C" Q_DECL_EXPORT pagarel::forms::PrintModule *pagarel_print_module(int version)
{
    static pagarel::forms::QtPrintModule module;
    return version == pagarel::forms::kPrintModuleVersion ? &module : nullptr;
}
