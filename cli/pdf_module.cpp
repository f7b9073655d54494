// pagarel-cli's PDF pages: the receipt form, offscreen, drawn onto a PDF
// page by the very code that "Imprimir" uses. Built as a module of its own,
// loaded only by runs that write pages.

#include "pdf_module.h"

#include "atomicfile.h"
#include "formset.h"
#include "haberes.h"
#include "look.h"

#include <QApplication>
#include <QPicture>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using pagarel::cli::PageWrite;
using pagarel::forms::FormSet;

// The offscreen platform remarks on every window it cannot raise, and Qt on
// a missing runtime folder; standard error is the command's, for its own
// messages. Only errors get through.
void onlyErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pagarel-cli: %s\n", qPrintable(message));
}

// Owns the forms, so that they go before the application does.
class PagesApplication final : public QApplication
{
public:
    PagesApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    ~PagesApplication() override { forms.reset(); }

    std::unique_ptr<FormSet> forms;
};

class Module final : public pagarel::cli::PdfModule
{
public:
    QCoreApplication *createApplication(int &argc, char **argv) override
    {
        // The same page with or without a display, and no display needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(onlyErrors);
        app_ = new PagesApplication(argc, argv);
        pagarel::forms::installLook();
        return app_;
    }

    PageWrite writePage(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo, const std::string &path,
                        bool replace) override
    {
        if (PageWrite refused = refusedTarget(path, replace); refused.error != 0)
            return refused;
        // The name as the file system's bytes, whatever their encoding.
        const QByteArray target(path.data(), qsizetype(path.size()));
        const QByteArray page = drawPage(receipt, cargo);
        if (page.isEmpty())
            return {EIO, "no se pudo dibujar la página"};
        const pagarel::page::FileWrite written = pagarel::page::writeFileAtomically(
            target, page, replace ? pagarel::page::Replace::Yes : pagarel::page::Replace::No);
        return {written.error, written.reason.toStdString()};
    }

    std::vector<PageWrite> writePages(const std::vector<pagarel::cli::PageJob> &jobs, bool replace) override
    {
        std::vector<PageWrite> written(jobs.size());
        std::vector<std::size_t> drawn; // the jobs whose pages are drawn, in order
        std::vector<QPicture> drawings;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            written[i] = refusedTarget(jobs[i].path, replace);
            if (written[i].error != 0)
                continue;
            drawings.push_back(drawing(*jobs[i].receipt, *jobs[i].cargo));
            drawn.push_back(i);
        }
        if (drawn.empty())
            return written;
        const std::vector<QByteArray> pages = app_->forms->haberesForm().printPagesPdf(drawings);
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const std::string &path = jobs[drawn[k]].path;
            if (pages.empty()) {
                written[drawn[k]] = {EIO, "no se pudo dibujar la página"};
                continue;
            }
            const pagarel::page::FileWrite w =
                pagarel::page::writeFileAtomically(QByteArray(path.data(), qsizetype(path.size())), pages[k],
                                                   replace ? pagarel::page::Replace::Yes : pagarel::page::Replace::No);
            written[drawn[k]] = {w.error, w.reason.toStdString()};
        }
        return written;
    }

    PageWrite writePageTo(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo, int fd) override
    {
        const QByteArray page = drawPage(receipt, cargo);
        if (page.isEmpty())
            return {EIO, "no se pudo dibujar la página"};
        for (qsizetype at = 0; at < page.size();) {
            const ssize_t n = ::write(fd, page.constData() + at, std::size_t(page.size() - at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int error = n < 0 ? errno : EIO;
                return {error, pagarel::page::fileErrorReason(error, {}).toStdString()};
            }
            at += n;
        }
        return {};
    }

private:
    // A file that is there stays, so there is no page to draw; neither a
    // folder nor a special file is ever replaced. (The write would refuse
    // them too, should one appear meanwhile.)
    static PageWrite refusedTarget(const std::string &path, bool replace)
    {
        const QByteArray target(path.data(), qsizetype(path.size()));
        if (const pagarel::page::FileWrite refused = pagarel::page::unreplaceable(target); !refused.written())
            return {refused.error, refused.reason.toStdString()};
        struct stat st;
        if (!replace && ::lstat(target.constData(), &st) == 0)
            return {EEXIST, pagarel::page::fileErrorReason(EEXIST, {}).toStdString()};
        return {};
    }

    // Puts the receipt on the form, as "Listo" and "Calcular" would.
    pagarel::forms::Haberes &show(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo)
    {
        if (!app_->forms)
            app_->forms = std::make_unique<FormSet>();
        pagarel::forms::Haberes &form = app_->forms->haberesForm();
        // On the desktop "Listo" writes the position's points into the receipt
        // form's panel; the request's selection stands for it here.
        if (receipt.panelShown)
            form.setPositionBoxes(QString::fromStdString(cargo.codeText), QString::fromStdString(cargo.basicText),
                                  QString::fromStdString(cargo.extendedDayText),
                                  QString::fromStdString(cargo.fullDayText), QString::fromStdString(cargo.tardifText),
                                  QString::fromStdString(cargo.complementText));
        form.ShowReceipt(receipt);
        return form;
    }

    QByteArray drawPage(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo)
    {
        const QByteArray page = show(receipt, cargo).printPagePdf();
        // No event loop runs here: hand out what the form queued (repaints of
        // its window, mostly) so that a long batch does not pile them up.
        QCoreApplication::sendPostedEvents();
        return page;
    }

    QPicture drawing(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo)
    {
        const QPicture page = show(receipt, cargo).printPageDrawing();
        QCoreApplication::sendPostedEvents();
        return page;
    }

    PagesApplication *app_ = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT pagarel::cli::PdfModule *pagarel_pdf_module(int version)
{
    static Module module;
    return version == pagarel::cli::kPdfModuleVersion ? &module : nullptr;
}
