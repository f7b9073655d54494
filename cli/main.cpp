// pagarel-cli: the pay run from the command line, one request or a stream.

#include "arguments.h"
#include "atomicfile.h"
#include "catalogue.h"
#include "locales.h"
#include "messages.h"
#include "pdf_output.h"
#include "qtspanish.h"
#include "receipt_text.h"
#include "stop_signals.h"
#include "stream.h"
#include "summary.h"
#include "writeall.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace pagarel;
using namespace pagarel::cli;

namespace
{

// A standard stream that was closed when the program started keeps its
// number taken by /dev/null opened the wrong way round, so that no file
// opened later (by Qt or by us) lands on it, and reading standard input or
// writing standard output fails as it would have: with EBADF.
void holdClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Qt's own texts (the help's "Uso:", its options, the parser's errors) in
// Spanish, as the desktop program has them. Only installed when one of them
// is about to be shown.
void speakSpanish()
{
    installQtSpanish();
}

// The text receipt's explanations fill the terminal's width, or COLUMNS
// when set, and 100 columns where there is no terminal to fit.
std::size_t explanationWidth()
{
    constexpr std::size_t kNarrowest = 40; // below this a line holds too little of an explanation
    constexpr std::size_t kWidest = 1000;
    if (const char *columns = std::getenv("COLUMNS")) {
        char *end = nullptr;
        const long v = std::strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && v > 0)
            return std::clamp(static_cast<std::size_t>(v), kNarrowest, kWidest);
    }
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return std::clamp(static_cast<std::size_t>(size.ws_col), kNarrowest, kWidest);
    return pagarel::kExplanationWidth;
}

int catalogue()
{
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
    const int error = files::writeAll(STDOUT_FILENO, out);
    if (error == 0)
        return kReceipt;
    tell("no se pudo escribir el catálogo en la salida estándar: " + reasonOf(error));
    return kAnswersUnwritten;
}

// The --resumen file and the count that ends standard error, once the
// stream is answered (or stopped: the lines answered so far).
int writeSummary(const Summary &summary, const std::string &path, const RunResult &run)
{
    if (run.writeError != 0)
        return kReceipt;
    const std::string csv = summary.csv();
    const QByteArray name(path.data(), static_cast<qsizetype>(path.size()));
    // A device, FIFO or socket by that name is refused in the words a page's
    // target is; a folder keeps the command's own short reason.
    if (const files::FileWrite refused = files::unreplaceable(name); !refused.written() && refused.error != EISDIR) {
        tell("no se pudo escribir el resumen «" + path + "»: " + refused.reason.toStdString());
        return kPageNotWritten;
    }
    if (const int error =
            files::writeFileAtomically(name, QByteArrayView(csv.data(), qsizetype(csv.size())), files::Replace::Yes)
                .error) {
        tell("no se pudo escribir el resumen «" + path + "»: " + reasonOf(error));
        return kPageNotWritten;
    }
    tell("resumen: " + summary.countLine());
    return kReceipt;
}

} // namespace

int main(int argc, char **argv)
{
    holdClosedStandardStreams();
    catchStopSignals();

    // A GUI application object when pages are asked for, from the PDF module.
    const std::unique_ptr<QCoreApplication> application = createApplication(argc, argv);
    if (!application)
        return kPageNotWritten;
    QCoreApplication::setApplicationName(QStringLiteral("pagarel-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAGAREL_VERSION));

    // Not app.arguments(): a file name that is not UTF-8 must keep its bytes.
    const QStringList arguments = argumentsOf(argc, argv);
    for (const QString &a : arguments.mid(1))
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-?") ||
            a == QLatin1String("-v") || a == QLatin1String("--version"))
            speakSpanish();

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
    const QCommandLineOption resumen(
        QStringLiteral("resumen"),
        QStringLiteral("Con --jsonl: escribe en ARCHIVO.csv una fila por solicitud (estado del cotejo)."),
        QStringLiteral("ARCHIVO.csv"));
    const QCommandLineOption diagnosticar(
        QStringLiteral("diagnosticar"),
        QStringLiteral("Con --json o --jsonl, en solicitudes con \"recibo\": busca datos que den el recibo real."));
    parser.addOptions({json, jsonl, cargos, explicar, resumen, diagnosticar});
    PdfOutput pdf(parser);
    parser.addPositionalArgument(QStringLiteral("ARCHIVO"),
                                 QStringLiteral("Solicitud a leer; - o nada: la entrada estándar."),
                                 QStringLiteral("[ARCHIVO|-]"));
    if (!parser.parse(arguments)) {
        // Parsed again with Qt's Spanish loaded, so that the reason reads in Spanish.
        speakSpanish();
        parser.parse(arguments);
        tell(argumentBytes(parser.errorText()));
        return kMalformed;
    }
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList args = parser.positionalArguments();
    if (args.size() > 1 || (parser.isSet(json) && parser.isSet(jsonl)) ||
        (parser.isSet(cargos) &&
         (parser.isSet(json) || parser.isSet(jsonl) || parser.isSet(explicar) || !args.isEmpty()))) {
        tell("uso: pagarel-cli [--json|--jsonl] [--explicar] [ARCHIVO|-] | --cargos");
        return kMalformed;
    }
    if (parser.isSet(resumen) && (!parser.isSet(jsonl) || parser.value(resumen).isEmpty())) {
        tell("uso: pagarel-cli --jsonl --resumen ARCHIVO.csv [--explicar] [ARCHIVO|-]");
        return kMalformed;
    }
    if (parser.isSet(diagnosticar) && !parser.isSet(json) && !parser.isSet(jsonl)) {
        tell("uso: pagarel-cli --json|--jsonl --diagnosticar [--explicar] [ARCHIVO|-]");
        return kMalformed;
    }
    if (const int status = pdf.configure(parser, parser.isSet(jsonl), parser.isSet(cargos)))
        return status;

    if (parser.isSet(cargos))
        return catalogue();

    Answering how;
    how.explanations = parser.isSet(explicar);
    how.width = explanationWidth();
    how.json = parser.isSet(json) || parser.isSet(jsonl);
    how.diagnose = parser.isSet(diagnosticar);
    EnvironmentLocale system = environmentLocale();
    Pages *pages = pdf.writesPages() ? &pdf : nullptr;
    Answerer answerer(system.locale, std::move(system.problem), how, pages);
    Summary summary;
    if (parser.isSet(resumen))
        answerer.setSummary(&summary);

    const std::string path = args.isEmpty() ? std::string() : argumentBytes(args.first());
    const bool standardInput = path.empty() || path == "-";
    const std::string inputName = standardInput ? std::string("la entrada estándar") : "«" + path + "»";
    int fd = STDIN_FILENO;
    if (!standardInput) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            tell("no se puede abrir " + inputName + ": " + reasonOf(errno));
            return kInputUnreadable;
        }
    }
    pdf.setInput(fd);

    // With "--pdf -" the page takes standard output and the answer goes to standard error.
    const int out = pdf.answerFd();
    const RunResult run = parser.isSet(jsonl) ? answerLines(fd, out, answerer, pages)
                                              : answerOne(fd, out, STDERR_FILENO, answerer, pages);
    const int summaryStatus =
        parser.isSet(resumen) ? writeSummary(summary, argumentBytes(parser.value(resumen)), run) : kReceipt;
    if (run.writeError != 0) {
        pdf.finish(kAnswersUnwritten);
        tell(std::string("no se pudieron escribir las respuestas en ") + pdf.answerStreamName() + ": " +
             reasonOf(run.writeError) + (parser.isSet(jsonl) ? "; no se leyó nada más" : ""));
        return kAnswersUnwritten;
    }
    if (run.signal != 0) {
        pdf.finish(run.status);
        dieOf(run.signal);
    }
    if (run.readError != 0) {
        const int error = run.readError;
        tell("no se pudo leer " + inputName + ": " +
             (error == EBADF && standardInput ? std::string("está cerrada") : reasonOf(error)));
        return pdf.finish(kInputUnreadable);
    }
    // A summary that is not there counts as a page that is not (a malformed line still counts first).
    const int status = pdf.finish(run.status);
    return status == kReceipt ? summaryStatus : status;
}
