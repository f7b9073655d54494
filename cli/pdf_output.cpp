#include "pdf_output.h"

#include "answer.h"

#include "arguments.h"
#include "file_names.h"
#include "messages.h"
#include "pdf_module.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

PdfModule *loadedModule = nullptr;

void complain(const std::string &message)
{
    tell(message);
}

// JSON holds UTF-8 only: a byte of a path that is not stands as U+FFFD there.
std::string validUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Makes the folder and those above it that are missing, as "mkdir -p" does;
// 0 or the errno of the step that failed.
int makeFolder(const std::string &path)
{
    struct stat st;
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0777) != 0) {
            if (errno != EEXIST)
                return errno;
            if (::stat(part.c_str(), &st) != 0)
                return errno;
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
        }
        if (end == std::string::npos)
            return 0;
    }
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The module lies next to the program in the build tree, and in the
// library folder once installed; both are found from the program's own place.
PdfModule *loadModule()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string programDir = n > 0 ? folderOf(std::string(self, std::size_t(n))) : ".";
    const std::string name = "/pagarel-pdf.so";
    for (const std::string &candidate :
         {programDir + name, programDir + "/" PAGAREL_PDF_MODULE_DIR_FROM_BINDIR + name}) {
        if (::access(candidate.c_str(), F_OK) != 0)
            continue;
        void *handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            complain("no se pudo cargar el módulo de PDF: " + std::string(::dlerror()));
            return nullptr;
        }
        auto entry = reinterpret_cast<PagarelPdfModuleEntry>(::dlsym(handle, PAGAREL_PDF_MODULE_ENTRY));
        PdfModule *module = entry ? entry(kPdfModuleVersion) : nullptr;
        if (!module)
            complain("el módulo de PDF " + candidate + " no corresponde a esta versión de pagarel-cli");
        return module;
    }
    complain("no se encuentra el módulo de PDF (pagarel-pdf.so) junto a pagarel-cli ni en " + programDir +
             "/" PAGAREL_PDF_MODULE_DIR_FROM_BINDIR);
    return nullptr;
}

bool startsWith(const char *s, const char *prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

long countLines(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    long lines = 0;
    char buf[1 << 16];
    off_t at = 0;
    char last = '\n';
    for (;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (const char *p = buf; (p = static_cast<const char *>(std::memchr(p, '\n', buf + n - p))); ++p)
            ++lines;
        last = buf[n - 1];
        at += n;
    }
    return lines + (last != '\n' ? 1 : 0);
}

// Whether the command line asks for pages. Read straight from argv, because
// pages need a GUI application object, which must be the first one made.
bool pagesRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        if (std::strcmp(a, "--pdf") == 0 || std::strcmp(a, "--pdf-dir") == 0 || startsWith(a, "--pdf=") ||
            startsWith(a, "--pdf-dir="))
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv)
{
    if (!pagesRequested(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    loadedModule = loadModule();
    if (!loadedModule)
        return nullptr;
    return std::unique_ptr<QCoreApplication>(loadedModule->createApplication(argc, argv));
}

PdfOutput::PdfOutput(QCommandLineParser &parser)
    : file_(QStringLiteral("pdf"),
            QStringLiteral("Escribe además la página del recibo, tal como la imprime el programa, en ARCHIVO.pdf."),
            QStringLiteral("ARCHIVO.pdf")),
      folder_(QStringLiteral("pdf-dir"),
              QStringLiteral("Con --jsonl: escribe la página de cada recibo en CARPETA (la crea si hace falta), "
                             "con el número de línea y el nombre del docente, como 00017-Perez_Ana_Maria.pdf, "
                             "y agrega \"pdf\" con la ruta del archivo a la respuesta de la línea."),
              QStringLiteral("CARPETA")),
      replace_(QStringLiteral("sobrescribir"),
               QStringLiteral("Reemplaza los PDF que ya existan. Sin esta opción un archivo existente no se toca: "
                              "la respuesta lleva \"pdf\": null y el motivo en \"pdfError\", y el programa "
                              "termina con el estado 3."))
{
    parser.addOptions({file_, folder_, replace_});
}

int PdfOutput::configure(const QCommandLineParser &parser, bool jsonl, bool catalogue)
{
    const bool file = parser.isSet(file_);
    const bool folder = parser.isSet(folder_);
    const bool replace = parser.isSet(replace_);
    const char *problem = nullptr;
    if (file && folder)
        problem = "--pdf escribe la página de una solicitud y --pdf-dir las de un lote: use una sola";
    else if (file && jsonl)
        problem = "con --jsonl las páginas van a una carpeta: use --pdf-dir CARPETA";
    else if (folder && !jsonl)
        problem = "--pdf-dir es para un lote: use --jsonl --pdf-dir CARPETA, o --pdf ARCHIVO.pdf para una solicitud";
    else if (replace && !file && !folder)
        problem = "--sobrescribir va con --pdf o --pdf-dir";
    else if ((file || folder) && catalogue)
        problem = "--cargos no escribe páginas";
    else if ((file && parser.value(file_).isEmpty()) || (folder && parser.value(folder_).isEmpty()))
        problem = "falta el nombre del archivo o de la carpeta";
    if (problem) {
        complain(problem);
        return 2;
    }
    if (!file && !folder)
        return 0;
    // The module was loaded before the application object, from the same command line.
    if (!loadedModule) {
        complain("no se cargó el módulo de PDF");
        return kPageNotWritten;
    }

    replaceFiles_ = replace;
    stream_ = folder;
    if (file) {
        filePath_ = argumentBytes(parser.value(file_));
        if (filePath_ == "-") {
            // The page is the output; a terminal would only show its bytes.
            if (::isatty(STDOUT_FILENO) == 1) {
                complain("--pdf - escribe el PDF en la salida estándar, que aquí es una terminal: "
                         "rediríjala a un archivo o a otro programa, o dé el nombre de un archivo");
                return 2;
            }
            if (replace) {
                complain("--sobrescribir no va con --pdf -: la salida estándar no reemplaza ningún archivo");
                return 2;
            }
            pageToOutput_ = true;
        }
    } else {
        folderPath_ = argumentBytes(parser.value(folder_));
        // A folder that cannot be made still leaves every line its answer, each saying why it has no page.
        if (const int error = makeFolder(folderPath_)) {
            folderError_ = "no se pudo crear la carpeta «" + folderPath_ + "»: " + reasonOf(error);
            complain(folderError_);
        }
        if (folderPath_.back() != '/')
            folderPath_.push_back('/');
    }
    module_ = loadedModule;
    return 0;
}

int PdfOutput::answerFd() const
{
    return pageToOutput_ ? STDERR_FILENO : STDOUT_FILENO;
}

const char *PdfOutput::answerStreamName() const
{
    return pageToOutput_ ? "la salida de errores" : "la salida estándar";
}

void PdfOutput::setInput(int fd)
{
    // Counting the lines reads the input once more: only for a person watching.
    if (!stream_ || ::isatty(STDERR_FILENO) != 1)
        return;
    progress_.emplace(countLines(fd));
}

void PdfOutput::addPage(const Receipt &receipt, const SelectedCargo &cargo, OutBuffer &out, bool asJson)
{
    if (!module_)
        return;
    const std::string path = stream_ ? folderPath_ + pageFileName(line_, receipt.docente) : filePath_;
    const PageWrite written = !folderError_.empty() ? PageWrite{ENOENT, folderError_}
                              : pageToOutput_       ? module_->writePageTo(receipt, cargo, STDOUT_FILENO)
                                                    : module_->writePage(receipt, cargo, path, replaceFiles_);
    if (written.error == 0)
        ++pages_;
    else
        ++failures_;

    std::string failure;
    if (written.error != 0) {
        failure = (pageToOutput_ ? std::string("no se escribió la página en la salida estándar")
                                 : "no se escribió «" + path + "»") +
                  ": " + written.reason;
        if (written.error == EEXIST)
            failure += "; --sobrescribir lo reemplaza";
    }
    if (asJson && out.size() > 0 && out.view().back() == '}') {
        out.commit(out.data() + out.size() - 1); // the answer's closing brace comes back after "pdf"
        if (written.error == 0) {
            out.append(",\"pdf\":");
            writeJsonString(out, validUtf8(path));
        } else {
            out.append(",\"pdf\":null,\"pdfError\":");
            writeJsonString(out, validUtf8(failure));
        }
        out.push('}');
    }
    if (written.error != 0 && !stream_)
        complain(failure);
}

int PdfOutput::finish(int status)
{
    if (progress_)
        progress_->finish(line_, pages_);
    if (stream_ && failures_ > 0)
        complain(std::to_string(failures_) +
                 (failures_ == 1 ? " página no se escribió" : " páginas no se escribieron") +
                 "; el motivo está en \"pdfError\" de cada respuesta");
    return status == 0 && failures_ > 0 ? kPageNotWritten : status;
}

} // namespace pagarel::cli
