#pragma once

// What the print module offers the receipt form. Qt's print support (QPrinter,
// the list of printers) lives in pagarel-print.so, loaded at the first
// "Imprimir", so that the desktop program starts without mapping it. The form
// keeps the drawing of the page and the following of the job; the module
// only talks to printers.

#include "printjob.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPagedPaintDevice;
class QPrinter;

namespace pagarel::forms
{

// Raised whenever the interface below changes; a module of another version is refused.
inline constexpr int kPrintModuleVersion = 1;

using PrinterChoice = std::function<std::unique_ptr<QPrinter>()>;

// The page as the form draws it.
struct PrintPage {
    // Onto a paged device (a printer, a PDF writer) at its resolution; false when it refused the page.
    std::function<bool(QPagedPaintDevice &device, int resolution)> paint;
    // As a one-page PDF document on a sheet of `layout` at `dpi`; empty when it could not be drawn.
    std::function<QByteArray(const QPageLayout &layout, int dpi)> pdf;
};

// What became of "Imprimir": a notice, a job for the print service that the
// form sends and follows, or neither (the printer took the page).
struct PrintOutcome {
    QString failure; // the Spanish notice; empty when nothing went wrong
    QString queue;   // the print service's queue the job goes to; empty: no job
    QString title;
    QByteArray pdf; // the page as the service gets it
    page::PrintJob::Options options;
};

// How the notice of a print the printer or the print service refused begins.
inline QString refusedBy(const QString &printer)
{
    return QStringLiteral("No se pudo imprimir el recibo en la impresora «%1»").arg(printer);
}

class PrintModule
{
public:
    // The system's default printer at high resolution, or nullptr when there is none.
    virtual PrinterChoice systemPrinter() = 0;
    // The page on the printer `choose` gives (none when it is empty or gives
    // nullptr), from the corner of what the printer can print. A queue of the
    // print service gets the page as a PDF job, which the outcome carries.
    virtual PrintOutcome print(const PrinterChoice &choose, const QString &title, const PrintPage &page) = 0;
    // The page drawn onto `printer` as "Imprimir" draws it; false when the printer refused it.
    virtual bool drawPage(QPrinter &printer, const PrintPage &page) = 0;

protected:
    ~PrintModule() = default;
};

// The module, loaded on the first call; nullptr when it cannot be, with the
// Spanish notice of why in `why`.
PrintModule *printModule(QString *why);

} // namespace pagarel::forms

// The module's one entry point; nullptr for a version it does not speak.
extern "C" {
using PagarelPrintModuleEntry = pagarel::forms::PrintModule *(*)(int version);
}
#define PAGAREL_PRINT_MODULE_ENTRY "pagarel_print_module"
