// pagarel-cli: the pay run from the command line, one request or a stream.

#include "answer.h"
#include "catalogue.h"
#include "locales.h"
#include "pdf_output.h"
#include "receipt_text.h"
#include "request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace pagarel;
using namespace pagarel::cli;

namespace
{

enum ExitCode { Receipt_ = 0, Refused = 1, Malformed = 2 };

// How answers are written.
struct Answering {
    bool json = false;
    bool explanations = false; // each row and total says how it was computed
};

void writeAll(int fd, std::string_view s)
{
    const char *p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::exit(Malformed); // the reader went away; nothing sensible left to do
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Parses, runs and answers requests, keeping every buffer from one to the next.
class Answerer
{
public:
    Answerer(const QLocale &systemLocale, Answering how, PdfOutput &pdf) : parser_(systemLocale), how_(how), pdf_(pdf)
    {
    }

    // Answers one request (json readable for RequestParser::kPadding bytes
    // past its end) into out; returns its exit status.
    int answer(std::string_view json, OutBuffer &out)
    {
        pdf_.nextLine();
        if (!parser_.parse(json, request_, error_)) {
            error_.insert(0, "Solicitud mal formada: ");
            fail(out, {}, error_);
            return Malformed;
        }
        request_.locale->calculator().run(request_.input, request_.cargo, outcome_);
        if (std::holds_alternative<NoCategory>(outcome_)) {
            fail(out, {}, "No seleccionaste cargo ni horas");
            return Refused;
        }
        if (const auto *refusal = std::get_if<Refusal>(&outcome_)) {
            fail(out, refusal->field, refusal->message);
            return Refused;
        }
        Receipt &receipt = std::get<Receipt>(outcome_);
        receipt.Text10 = request_.locale->moment();
        if (how_.json)
            writeReceiptJson(out, receipt, how_.explanations);
        else
            out.append(receiptText(receipt, how_.explanations));
        pdf_.addPage(receipt, request_.cargo, out, how_.json);
        return Receipt_;
    }

private:
    void fail(OutBuffer &out, std::string_view field, std::string_view message) const
    {
        if (how_.json) {
            writeErrorJson(out, field, message);
            return;
        }
        out.append("pagarel-cli: ");
        out.append(message);
    }

    RequestParser parser_;
    Answering how_;
    PdfOutput &pdf_;
    Request request_;
    PayOutcome outcome_;
    std::string error_;
};

int openInput(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("-"))
        return STDIN_FILENO;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "pagarel-cli: no se puede abrir %s\n", QFile::encodeName(path).constData());
        std::exit(Malformed);
    }
    return fd;
}

// Input read in chunks into one buffer that always keeps the parser's
// padding readable past its end.
class InputBuffer
{
public:
    InputBuffer() { resize(std::size_t{1} << 16); }

    char *data() { return data_.get(); }
    std::size_t size() const { return size_; }
    // Reads more at the end; false at the end of the input.
    bool fill(int fd)
    {
        if (size_ == capacity_)
            resize(capacity_ * 2);
        for (;;) {
            const ssize_t n = ::read(fd, data_.get() + size_, capacity_ - size_);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            size_ += static_cast<std::size_t>(n);
            return true;
        }
    }
    // Drops the first n bytes, keeping the rest at the front.
    void drop(std::size_t n)
    {
        std::memmove(data_.get(), data_.get() + n, size_ - n);
        size_ -= n;
    }

private:
    void resize(std::size_t capacity)
    {
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity + RequestParser::kPadding);
        if (size_)
            std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// One answer line per request line, written as soon as the lines at hand are
// done, so that a caller feeding one line at a time gets its answer at once.
int streamLines(int fd, Answerer &answerer)
{
    int status = 0;
    InputBuffer in;
    OutBuffer out;
    const auto handle = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (answerer.answer(line, out) == Malformed)
            status = Malformed;
        out.push('\n');
    };
    std::size_t scanned = 0; // bytes already searched for a line end
    bool more = true;
    while (more) {
        more = in.fill(fd);
        std::size_t start = 0;
        for (;;) {
            const void *nl = std::memchr(in.data() + scanned, '\n', in.size() - scanned);
            if (!nl)
                break;
            const auto end = static_cast<std::size_t>(static_cast<const char *>(nl) - in.data());
            handle(std::string_view(in.data() + start, end - start));
            start = scanned = end + 1;
        }
        scanned = in.size();
        in.drop(start);
        scanned -= start;
        if (!more && in.size() > 0) // a last line without its newline
            handle(std::string_view(in.data(), in.size()));
        writeAll(STDOUT_FILENO, out.view());
        out.clear();
    }
    return status;
}

// Qt's own texts (the help's "Uso:", its options, the parser's errors) in
// Spanish. Only loaded when one of them is about to be shown.
void speakSpanish(QCoreApplication &app)
{
    static QTranslator qt;
    if (qt.isEmpty() && qt.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qt);
}

} // namespace

int main(int argc, char **argv)
{
    // A GUI application object when pages are asked for, from the PDF module.
    const std::unique_ptr<QCoreApplication> application = createApplication(argc, argv);
    if (!application)
        return kPageNotWritten;
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("pagarel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAGAREL_VERSION));

    const QStringList arguments = app.arguments();
    for (const QString &a : arguments.mid(1))
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-?") ||
            a == QLatin1String("-v") || a == QLatin1String("--version"))
            speakSpanish(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Calcula recibos de haberes docentes a partir de solicitudes JSON."));
    // Qt's own help option reads in English whatever the translation; ours says the same in Spanish.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Muestra esta ayuda sobre las opciones."));
    parser.addOption(help);
    parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Responde con un objeto JSON."));
    const QCommandLineOption jsonl(QStringLiteral("jsonl"),
                                   QStringLiteral("Una solicitud por línea; una respuesta JSON por línea."));
    const QCommandLineOption cargos(QStringLiteral("cargos"), QStringLiteral("Lista el catálogo de cargos."));
    const QCommandLineOption explicar(QStringLiteral("explicar"),
                                      QStringLiteral("Cada renglón y cada total dice cómo se calculó."));
    parser.addOptions({json, jsonl, cargos, explicar});
    PdfOutput pdf(parser);
    parser.addPositionalArgument(QStringLiteral("ARCHIVO"),
                                 QStringLiteral("Solicitud a leer; - o nada: la entrada estándar."),
                                 QStringLiteral("[ARCHIVO|-]"));
    if (!parser.parse(arguments)) {
        // Parsed again with Qt's Spanish loaded, so that the reason reads in Spanish.
        speakSpanish(app);
        parser.parse(arguments);
        std::fprintf(stderr, "pagarel-cli: %s\n", qPrintable(parser.errorText()));
        return Malformed;
    }
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1 || (parser.isSet(json) && parser.isSet(jsonl)) ||
        (parser.isSet(cargos) &&
         (parser.isSet(json) || parser.isSet(jsonl) || parser.isSet(explicar) || !args.isEmpty()))) {
        std::fprintf(stderr, "pagarel-cli: uso: pagarel-cli [--json|--jsonl] [--explicar] [ARCHIVO|-] | --cargos\n");
        return Malformed;
    }
    if (const int status = pdf.configure(parser, parser.isSet(jsonl), parser.isSet(cargos)))
        return status;

    if (parser.isSet(cargos)) {
        std::string out;
        for (int i = 0; i < PositionCatalogue::rowCount(); ++i) {
            const CargoRecord &r = PositionCatalogue::rowAt(i);
            for (std::string_view f : {r.code, r.name, r.basicPoints, r.complementPoints, r.extendedDayPoints,
                                       r.fullDayPoints, r.tardifPoints}) {
                out += f;
                out.push_back('\t');
            }
            out.back() = '\n';
        }
        writeAll(STDOUT_FILENO, out);
        return 0;
    }

    Answering how;
    how.explanations = parser.isSet(explicar);
    how.json = parser.isSet(json) || parser.isSet(jsonl);
    Answerer answerer(QLocale::system(), how, pdf);
    const int fd = openInput(args.isEmpty() ? QString() : args.first());
    pdf.setInput(fd);
    if (parser.isSet(jsonl))
        return pdf.finish(streamLines(fd, answerer));

    InputBuffer in;
    while (in.fill(fd)) {
    }
    OutBuffer out;
    const int status = answerer.answer(std::string_view(in.data(), in.size()), out);
    if (how.json || status != Receipt_) {
        out.push('\n');
        writeAll(status == Receipt_ || how.json ? STDOUT_FILENO : STDERR_FILENO, out.view());
    } else {
        writeAll(STDOUT_FILENO, out.view());
    }
    return pdf.finish(status);
}
