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
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pagarel::cli
{

namespace
{

PdfModule *loadedModule = nullptr;

constexpr int kMaxJobs = 256;
// Answers held behind a page still being made; past this the reading waits.
constexpr std::size_t kMaxHeld = 1024;
// Pages drawn together when no worker makes them.
constexpr std::size_t kBatch = 64;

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
                              "termina con el estado 3.")),
      jobs_({QStringLiteral("j"), QStringLiteral("hilos")},
            QStringLiteral("Con --pdf-dir: cuántas páginas se hacen a la vez (de 1 a %1; si no se indica, una por "
                           "núcleo del procesador). Las respuestas salen igual en el orden de las líneas.")
                .arg(kMaxJobs),
            QStringLiteral("N"))
{
    parser.addOptions({file_, folder_, replace_, jobs_});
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
    else if (parser.isSet(jobs_) && !folder)
        problem = "--hilos va con --pdf-dir";
    else if ((file || folder) && catalogue)
        problem = "--cargos no escribe páginas";
    else if ((file && parser.value(file_).isEmpty()) || (folder && parser.value(folder_).isEmpty()))
        problem = "falta el nombre del archivo o de la carpeta";
    if (problem) {
        complain(problem);
        return 2;
    }
    if (parser.isSet(jobs_)) {
        bool number = false;
        const int n = parser.value(jobs_).toInt(&number);
        if (!number || n < 1 || n > kMaxJobs) {
            complain("--hilos espera un número de 1 a " + std::to_string(kMaxJobs) + ": «" +
                     argumentBytes(parser.value(jobs_)) + "»");
            return 2;
        }
        jobCount_ = n;
    } else {
        jobCount_ = std::min(availableCores(), kMaxJobs);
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
    input_ = fd;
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
    if (stream_ && folderError_.empty() && jobCount_ > 1 && asJson) {
        if (!workersTried_) {
            workersTried_ = true;
            workers_.start(jobCount_, *module_, replaceFiles_);
        }
        if (workers_.running()) {
            // The answer waits in lineAnswered() for its page.
            lineJob_ = workers_.submit(receipt, cargo, path);
            linePath_ = path;
            return;
        }
    }
    if (stream_ && folderError_.empty() && asJson) {
        // The answer waits in lineAnswered() for its batch.
        lineJob_ = nextWaiting_++;
        linePath_ = path;
        waiting_.push_back({receipt, cargo, path, lineJob_});
        return;
    }
    const PageWrite written = !folderError_.empty() ? PageWrite{ENOENT, folderError_}
                              : pageToOutput_       ? module_->writePageTo(receipt, cargo, STDOUT_FILENO)
                                                    : module_->writePage(receipt, cargo, path, replaceFiles_);
    record(written, path, out, asJson);
}

void PdfOutput::record(const PageWrite &written, const std::string &path, OutBuffer &out, bool asJson)
{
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

void PdfOutput::take(std::vector<PageWorkers::Done> done)
{
    for (PageWorkers::Done &d : done) {
        for (Held &h : held_) {
            if (h.job == d.job) {
                h.written = std::move(d.written);
                h.ready = true;
                break;
            }
        }
    }
}

void PdfOutput::drawWaiting()
{
    if (waiting_.empty())
        return;
    std::vector<PageJob> jobs;
    for (const Waiting &w : waiting_)
        jobs.push_back({&w.receipt, &w.cargo, w.path});
    std::vector<PageWrite> written = module_->writePages(jobs, replaceFiles_);
    std::vector<PageWorkers::Done> done;
    for (std::size_t i = 0; i < waiting_.size(); ++i)
        done.push_back({waiting_[i].job, std::move(written[i])});
    waiting_.clear();
    take(std::move(done));
}

// Every answer at the front whose page is in place, in order.
void PdfOutput::giveBack(OutBuffer &out)
{
    OutBuffer answer;
    while (!held_.empty() && held_.front().ready) {
        Held &h = held_.front();
        if (h.job < 0) {
            out.append(h.answer);
        } else {
            answer.clear();
            answer.append(std::string_view(h.answer).substr(0, h.answer.size() - 1)); // without its newline
            record(h.written, h.path, answer, true);
            answer.push('\n');
            out.append(answer.view());
        }
        held_.pop_front();
    }
}

// Whether more input is there to read at once; when none is, the answers in
// hand are finished before the program waits, for a caller that sends a line
// and waits for its answer.
bool PdfOutput::inputWaiting() const
{
    pollfd p{input_, POLLIN, 0};
    return input_ >= 0 && ::poll(&p, 1, 0) == 1;
}

void PdfOutput::lineAnswered(OutBuffer &out, std::size_t answerStart)
{
    const long job = std::exchange(lineJob_, -1);
    if (job < 0 && held_.empty())
        return; // nothing in the background: the answer goes out as it is
    Held h;
    h.answer.assign(out.view().substr(answerStart));
    h.job = job;
    h.path = std::move(linePath_);
    h.ready = job < 0;
    held_.push_back(std::move(h));
    out.commit(out.data() + answerStart);

    take(workers_.collect(false));
    // The first answer is written before a second page is started, so that
    // output that cannot be written (a full disk) stops the run at once.
    const bool waitAll = !answerGiven_ || !inputWaiting();
    if (waitAll || waiting_.size() >= kBatch)
        drawWaiting();
    while (!held_.empty() && !held_.front().ready && (waitAll || held_.size() > kMaxHeld)) {
        if (!waiting_.empty())
            drawWaiting();
        else
            take(workers_.collect(true));
    }
    const std::size_t before = out.size();
    giveBack(out);
    answerGiven_ = answerGiven_ || out.size() > before;
}

void PdfOutput::allLinesAnswered(OutBuffer &out)
{
    drawWaiting();
    // The lines are all read, but pages come back in batches: the progress
    // follows the answers given from here on.
    while (!held_.empty() && !held_.front().ready && workers_.inHand() > 0) {
        take(workers_.collect(true));
        giveBack(out);
        if (progress_)
            progress_->update(line_ - long(held_.size()), pages_);
    }
    take(workers_.finish());
    giveBack(out);
}

void PdfOutput::stop(OutBuffer &out)
{
    // The workers finish the pages they were sent, and those pages get their answers.
    drawWaiting();
    take(workers_.finish());
    giveBack(out);
    held_.clear();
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
