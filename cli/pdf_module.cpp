// pagarel-cli's PDF pages, drawn by the page painter that "Imprimir" uses,
// with the receipt form's controls as they were recorded at build time: no
// form is built and no widget library is mapped. Built as a module of its
// own, loaded only by runs that write pages.

#include "pdf_module.h"

#include "atomicfile.h"
#include "receiptpage.h"
#include "writeall.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace
{

using pagarel::cli::PageWrite;

// The saved page: A4 from its top-left corner, at a resolution fine enough
// that nothing on the page moves when the form's pixels become points; as
// "Guardar como PDF…" writes it.
constexpr int kPdfDpi = 1200;
const char kDocumentTitle[] = "Recibo de haberes";

QPageLayout fileSheet()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
}

// The offscreen platform remarks on every window it cannot raise, and Qt on
// a missing runtime folder; standard error is the command's, for its own
// messages. Only errors get through.
void onlyErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pagarel-cli: %s\n", qPrintable(message));
}

class Module final : public pagarel::cli::PdfModule
{
public:
    QCoreApplication *createApplication(int &argc, char **argv) override
    {
        // The same page with or without a display, and no display needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(onlyErrors);
        auto *app = new QGuiApplication(argc, argv);
        pagarel::page::installFontSubstitutes();
        return app;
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
        const pagarel::files::FileWrite written = pagarel::files::writeFileAtomically(
            target, page, replace ? pagarel::files::Replace::Yes : pagarel::files::Replace::No);
        return {written.error, written.reason.toStdString()};
    }

    std::vector<PageWrite> writePages(const std::vector<pagarel::cli::PageJob> &jobs, bool replace) override
    {
        std::vector<PageWrite> written(jobs.size());
        std::vector<std::size_t> drawn; // the jobs whose pages are drawn, in order
        std::vector<pagarel::page::PageContent> contents;
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            written[i] = refusedTarget(jobs[i].path, replace);
            if (written[i].error != 0)
                continue;
            contents.push_back(content(*jobs[i].receipt, *jobs[i].cargo));
            drawn.push_back(i);
        }
        if (drawn.empty())
            return written;
        const std::vector<QByteArray> pages =
            pagarel::page::pagePdfs(pagarel::page::recordedDecorations(), contents, fileSheet(), kPdfDpi,
                                    QLatin1String(kDocumentTitle), QStringLiteral("Pagarel"));
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const std::string &path = jobs[drawn[k]].path;
            if (pages.empty()) {
                written[drawn[k]] = {EIO, "no se pudo dibujar la página"};
                continue;
            }
            const pagarel::files::FileWrite w = pagarel::files::writeFileAtomically(
                QByteArray(path.data(), qsizetype(path.size())), pages[k],
                replace ? pagarel::files::Replace::Yes : pagarel::files::Replace::No);
            written[drawn[k]] = {w.error, w.reason.toStdString()};
        }
        return written;
    }

    PageWrite writePageTo(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo, int fd) override
    {
        const QByteArray page = drawPage(receipt, cargo);
        if (page.isEmpty())
            return {EIO, "no se pudo dibujar la página"};
        if (const int error =
                pagarel::files::writeAll(fd, std::string_view(page.constData(), std::size_t(page.size())));
            error != 0)
            return {error, pagarel::files::fileErrorReason(error, {}).toStdString()};
        return {};
    }

private:
    // A file that is there stays, so there is no page to draw; neither a
    // folder nor a special file is ever replaced. (The write would refuse
    // them too, should one appear meanwhile.)
    static PageWrite refusedTarget(const std::string &path, bool replace)
    {
        const QByteArray target(path.data(), qsizetype(path.size()));
        if (const pagarel::files::FileWrite refused = pagarel::files::unreplaceable(target); !refused.written())
            return {refused.error, refused.reason.toStdString()};
        struct stat st;
        if (!replace && ::lstat(target.constData(), &st) == 0)
            return {EEXIST, pagarel::files::fileErrorReason(EEXIST, {}).toStdString()};
        return {};
    }

    // On the desktop "Listo" writes the position's points into the receipt
    // form's panel; the request's selection stands for it here.
    static pagarel::page::PageContent content(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo)
    {
        pagarel::page::PageContent c;
        c.receipt = &receipt;
        if (receipt.panelShown) {
            c.proljor = QString::fromStdString(cargo.extendedDayText);
            c.jorcom = QString::fromStdString(cargo.fullDayText);
            c.tardif = QString::fromStdString(cargo.tardifText);
            c.compbas = QString::fromStdString(cargo.complementText);
        }
        return c;
    }

    static QByteArray drawPage(const pagarel::Receipt &receipt, const pagarel::SelectedCargo &cargo)
    {
        return pagarel::page::pagePdf(pagarel::page::recordedDecorations(), content(receipt, cargo), fileSheet(),
                                      kPdfDpi, QLatin1String(kDocumentTitle), QStringLiteral("Pagarel"));
    }
};

} // namespace

extern "C" Q_DECL_EXPORT pagarel::cli::PdfModule *pagarel_pdf_module(int version)
{
    static Module module;
    return version == pagarel::cli::kPdfModuleVersion ? &module : nullptr;
}
