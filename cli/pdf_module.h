#pragma once

// What the PDF module offers pagarel-cli. The module carries the widget
// stack (the receipt form, drawn offscreen); the command loads it only when a
// page is asked for, so that answering JSON never maps Qt's GUI libraries.

#include "paycalculator.h"

#include <string>
#include <vector>

class QCoreApplication;

namespace pagarel::cli
{

// Raised whenever the interface below changes; a module of another version is refused.
inline constexpr int kPdfModuleVersion = 3;

struct PageWrite {
    int error = 0;      // errno of the failed step (EEXIST: there is a file and it stays); 0 when written
    std::string reason; // Spanish, for a sentence: "no queda lugar en el disco"
};

// One page of a batch.
struct PageJob {
    const Receipt *receipt = nullptr;
    const SelectedCargo *cargo = nullptr;
    std::string path;
};

class PdfModule
{
public:
    // The application object for the whole run: a QApplication on the
    // offscreen platform, so that no display is needed.
    virtual QCoreApplication *createApplication(int &argc, char **argv) = 0;
    // Writes the page "Imprimir" prints for this receipt, with the position's
    // points as the selection form would have put them on the receipt form.
    virtual PageWrite writePage(const Receipt &receipt, const SelectedCargo &cargo, const std::string &path,
                                bool replace) = 0;
    // Many pages at once, each as writePage() writes it, in order; cheaper
    // per page than one at a time.
    virtual std::vector<PageWrite> writePages(const std::vector<PageJob> &jobs, bool replace) = 0;
    // The same page written to an open file (standard output for "--pdf -").
    virtual PageWrite writePageTo(const Receipt &receipt, const SelectedCargo &cargo, int fd) = 0;

protected:
    ~PdfModule() = default;
};

} // namespace pagarel::cli

// The module's one entry point; nullptr for a version it does not speak.
extern "C" {
using PagarelPdfModuleEntry = pagarel::cli::PdfModule *(*)(int version);
}
#define PAGAREL_PDF_MODULE_ENTRY "pagarel_pdf_module"
