// pagarel-cli: the pay run from the command line, one request or a stream.

#include "catalogue.h"
#include "pdf_output.h"
#include "request.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace pagarel;
using namespace pagarel::cli;

namespace {

enum ExitCode { Receipt_ = 0, Refused = 1, Malformed = 2 };

void writeAll(int fd, const std::string &s)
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

void appendError(std::string &out, std::string_view field, std::string_view message, bool asJson)
{
    if (asJson) {
        appendErrorJson(out, field, message);
        return;
    }
    out += "pagarel-cli: ";
    out += message;
}

// Answers one request into out; returns its exit status.
int answer(const QByteArray &json, const QLocale &systemLocale, std::string &out, bool asJson, PdfOutput &pdf)
{
    pdf.nextLine();
    Request req;
    QString error;
    if (!parseRequest(json, systemLocale, req, error)) {
        appendError(out, {}, ("Solicitud mal formada: " + error).toStdString(), asJson);
        return Malformed;
    }
    const PayCalculator calc(req.locale.decimalPoint().toStdString());
    static PayOutcome outcome; // reused so a stream keeps its receipt buffers
    calc.run(req.input, req.cargo, outcome);
    if (std::holds_alternative<NoCategory>(outcome)) {
        appendError(out, {}, "No seleccionaste cargo ni horas", asJson);
        return Refused;
    }
    if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        appendError(out, refusal->field, refusal->message, asJson);
        return Refused;
    }
    Receipt &receipt = std::get<Receipt>(outcome);
    receipt.Text10 = momentText(req.locale);
    if (asJson)
        appendReceiptJson(out, receipt);
    else
        out += receiptText(receipt);
    pdf.addPage(receipt, req.cargo, out, asJson);
    return Receipt_;
}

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

QByteArray readAll(int fd)
{
    QByteArray data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buf, n);
    }
    return data;
}

// One answer line per request line, written as soon as the lines at hand are
// done, so that a caller feeding one line at a time gets its answer at once.
int streamLines(int fd, const QLocale &systemLocale, PdfOutput &pdf)
{
    int status = 0;
    std::string pending;
    std::string out;
    char buf[65536];
    auto handle = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (answer(QByteArray::fromRawData(line.data(), qsizetype(line.size())), systemLocale, out, true, pdf) ==
            Malformed)
            status = Malformed;
        out.push_back('\n');
    };
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::string_view chunk(buf, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n', start)) {
            if (pending.empty()) {
                handle(chunk.substr(start, nl - start));
            } else {
                pending.append(chunk.substr(start, nl - start));
                handle(pending);
                pending.clear();
            }
            start = nl + 1;
        }
        pending.append(chunk.substr(start));
        writeAll(STDOUT_FILENO, out);
        out.clear();
    }
    if (!pending.empty()) // a last line without its newline
        handle(pending);
    writeAll(STDOUT_FILENO, out);
    return status;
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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Calcula recibos de haberes docentes a partir de solicitudes JSON."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Responde con un objeto JSON."));
    const QCommandLineOption jsonl(QStringLiteral("jsonl"),
                                   QStringLiteral("Una solicitud por línea; una respuesta JSON por línea."));
    const QCommandLineOption cargos(QStringLiteral("cargos"), QStringLiteral("Lista el catálogo de cargos."));
    parser.addOptions({json, jsonl, cargos});
    PdfOutput pdf(parser);
    parser.addPositionalArgument(QStringLiteral("ARCHIVO"), QStringLiteral("Solicitud a leer; - o nada: la entrada estándar."),
                                 QStringLiteral("[ARCHIVO|-]"));
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "pagarel-cli: %s\n", qPrintable(parser.errorText()));
        return Malformed;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1 || (parser.isSet(json) && parser.isSet(jsonl)) ||
        (parser.isSet(cargos) && (parser.isSet(json) || parser.isSet(jsonl) || !args.isEmpty()))) {
        std::fprintf(stderr, "pagarel-cli: uso: pagarel-cli [--json|--jsonl] [ARCHIVO|-] | --cargos\n");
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

    const QLocale systemLocale = QLocale::system();
    const int fd = openInput(args.isEmpty() ? QString() : args.first());
    pdf.setInput(fd);
    if (parser.isSet(jsonl))
        return pdf.finish(streamLines(fd, systemLocale, pdf));

    std::string out;
    const int status = answer(readAll(fd), systemLocale, out, parser.isSet(json), pdf);
    if (parser.isSet(json) || status != Receipt_) {
        out.push_back('\n');
        writeAll(status == Receipt_ || parser.isSet(json) ? STDOUT_FILENO : STDERR_FILENO, out);
    } else {
        writeAll(STDOUT_FILENO, out);
    }
    return pdf.finish(status);
}
