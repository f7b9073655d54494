// pagarel-cli's PDF pages: the file names and the progress line as units,
// then the command as a script or a person at a terminal runs it, with no
// display: one page, a stream, files that are there, folders, the fast path
// that must not load the widget stack, and a batch of 1000 requests.

#include "child_process.h"
#include "file_names.h"
#include "progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using pagarel::cli::pageFileName;
using pagarel::cli::Progress;
using pagarel::cli::safeName;

namespace
{

// Drives pagarel-cli as a child process with no display variables and checks the PDF pages it
// writes. File-name and progress helpers are called directly; everything else runs the built
// command through QProcess (runCli), or through testsupport::Child when raw descriptors, byte
// paths, terminals or signals are needed. Results come back as a Run or an Ended with status,
// standard output and standard error, and answers are parsed as JSON lines. Pages are checked with
// poppler's pdfinfo, pdffonts and pdftotext and with the structural check onePagePdf, and folders
// are compared with filesIn. The batch and signal tests run only when their environment variables
// are set.
struct Run {
    // Stays -1 when the command crashed or did not finish in time; runCli then also returns empty
    // outputs.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The command as it runs over ssh or in CI: no display of any kind.
QProcessEnvironment headless()
{
    // Starts from this process's whole environment and removes only the four display variables, so
    // the command cannot reach an X or Wayland server or a chosen Qt platform plugin.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QLatin1String(name));
    return env;
}

// workDir: where relative file names land; this process's own folder when empty.
Run runCli(const QStringList &args, const QByteArray &input, QProcessEnvironment env = headless(),
           const QString &program = QStringLiteral(PAGAREL_CLI_PATH), const QString &workDir = {})
{
    QProcess p;
    // The environment defaults to headless(); fastPathMapsNoGuiLibrary passes one with LD_DEBUG
    // added.
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    // All input is written before waiting, and closing the write channel gives the command its end
    // of input; without it a command reading to the end would wait until the timeout.
    p.write(input);
    p.closeWriteChannel();
    // Waits up to 300000 ms, five minutes; a run that takes longer returns a default Run with
    // exitCode -1.
    if (!p.waitForFinished(300000))
        return {};
    // A crash yields -1 rather than whatever exitCode() holds, so a status comparison fails
    // instead of matching by chance.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString tool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    // Runs a helper such as pdfinfo, pdffonts or pdftotext for up to 60 s. Only its standard
    // output is returned, and the status is reported only when asked for.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QJsonObject json(const QByteArray &line)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &e);
    // A line that is not JSON is logged with its text, and doc.object() then gives an empty
    // object, so the comparisons that follow fail visibly.
    if (e.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << line;
    return doc.object();
}

QList<QByteArray> answerLines(const QByteArray &out)
{
    // Drops only the one empty element a final newline leaves: "a\nb\n" gives ["a","b"], while a
    // blank line between answers stays in place as an empty element.
    QList<QByteArray> lines = out.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray request(const QString &docente, const char *extra = "")
{
    // The name is JSON-escaped by writing a one-element array and cutting off the brackets:
    // QJsonArray{"Ruiz"} gives ["Ruiz"], and mid(1).chopped(1) leaves "Ruiz" with its quotes. A
    // non-empty extra is pasted right after it, so it must begin with a comma.
    return QStringLiteral(R"({"locale":"es_AR","category":"cargo","cargo":{"codcargo":"734"},"antiguedad":3,)"
                          R"("zona":1,"Iosper":true,"APORTEJUB":true,"Docente":%1%2})")
        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{docente}).toJson(QJsonDocument::Compact).mid(1).chopped(1)),
             QLatin1String(extra))
        .toUtf8();
}

// A valid JSON line whose hour count is not a number; the tests expect status 1 for it when it
// stands alone, and no page.
const QByteArray kRefused = R"({"category":"horasmedio","numerohorasmed":"doce","Docente":"Ruiz, Pablo"})";
const QByteArray kNoCategory = R"({"Docente":"Ruiz, Pablo"})";
// Not valid JSON at all; the tests expect status 2 for it, with or without pages.
const QByteArray kMalformed = R"({"category": nope})";

int pdfPages(const QString &file)
{
    int status = -1;
    const QString info = tool(QStringLiteral("pdfinfo"), {file}, &status);
    // The page count is read from pdfinfo's "Pages:" line; with the multiline option ^ and $ match
    // at each line of the output.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    // Returns -1 when pdfinfo fails or prints no such line, so a comparison with 1 fails.
    return status == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole PDF file of one page: the header, one page object in a page tree
// of one, and a cross-reference table where the trailer says it starts.
bool onePagePdf(const QByteArray &pdf)
{
    // Checks the frame first: the header at the start and "%%EOF" at the end, trailing blanks
    // ignored.
    if (!pdf.startsWith("%PDF-1.") || !pdf.trimmed().endsWith("%%EOF"))
        return false;
    // The [^s] after /Page keeps the /Pages tree node from counting as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    static const QRegularExpression count(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"));
    static const QRegularExpression start(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    // Latin-1 maps each byte to one character, so compressed binary streams convert without loss
    // and the patterns can scan the whole file.
    const QString text = QString::fromLatin1(pdf);
    const QRegularExpressionMatch pages = count.match(text);
    const QRegularExpressionMatch xref = start.match(text);
    // Exactly one page object, a page tree whose /Count is 1, and a startxref offset that lands on
    // the bytes "xref"; a file cut short or padded fails the last test.
    return text.count(page) == 1 && pages.hasMatch() && pages.captured(1) == QLatin1String("1") && xref.hasMatch() &&
           pdf.mid(xref.captured(1).toLongLong(), 4) == "xref";
}

QStringList filesIn(const QString &folder)
{
    // Hidden and system entries are listed too, so a dot-named temporary page left behind shows
    // up. Folders are left out, and names are sorted, so zero-padded page names come in line
    // order. A missing folder gives an empty list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The command with raw file descriptors and signals, headless.
testsupport::Child::Options command(std::vector<std::string> args)
{
    testsupport::Child::Options o;
    // The first argument is the command's own path, followed by the given options.
    o.argv = {PAGAREL_CLI_PATH};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    // The display variables are given empty values here, where headless() removes them.
    o.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    return o;
}

std::string bytes(const QString &path)
{
    // Encodes with the file system's encoding, so a path reaches Child's std::string arguments as
    // the bytes QFile would use.
    return QFile::encodeName(path).toStdString();
}

// A copy of the command and its module that the user "nobody" may run (the
// build tree may sit in a private folder, such as root's home).
struct AsNobody {
    QTemporaryDir dir;
    QString program;

    // Copies the command and its PDF module into a fresh temporary folder; if either copy fails,
    // program stays empty and ready() reports false.
    AsNobody()
    {
        const QString from = QFileInfo(QStringLiteral(PAGAREL_CLI_PATH)).absolutePath();
        for (const char *name : {"pagarel-cli", "pagarel-pdf.so"})
            if (!QFile::copy(from + u'/' + QLatin1String(name), dir.filePath(QLatin1String(name))))
                return;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        program = dir.filePath(QStringLiteral("pagarel-cli"));
    }
    // setpriv is there and may change the user (a container may not allow it).
    bool ready() const
    {
        // Probes whether setpriv can switch to user and group 65534 by running /bin/true that way;
        // a zero status means the real run can switch too.
        return !program.isEmpty() &&
               QProcess::execute(QStringLiteral("/usr/bin/setpriv"),
                                 {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                  QStringLiteral("/bin/true")}) == 0;
    }
    QStringList prefix() const
    {
        // These are setpriv's own arguments and must come before the command's options; the caller
        // then runs /usr/bin/setpriv as the program.
        return {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral("--"), program};
    }
};

// What a name is, as lstat sees it: "file", "link", "folder", "fifo", "socket", "device".
QString kindOf(const QByteArray &path)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link reports as "link" whatever it points to; a
    // name that is not there, or cannot be examined, reports as "none".
    if (::lstat(path.constData(), &st) != 0)
        return QStringLiteral("none");
    // Anything that is not a regular file, link, folder, fifo or socket is called "device", block
    // devices included.
    return S_ISREG(st.st_mode)    ? QStringLiteral("file")
           : S_ISLNK(st.st_mode)  ? QStringLiteral("link")
           : S_ISDIR(st.st_mode)  ? QStringLiteral("folder")
           : S_ISFIFO(st.st_mode) ? QStringLiteral("fifo")
           : S_ISSOCK(st.st_mode) ? QStringLiteral("socket")
                                  : QStringLiteral("device");
}

// Puts a thing of the given kind at path: "fifo", "socket", "device" (a
// character device like /dev/null, root only), "folder", or a symbolic link
// "link to X" whose target (a thing of kind X) lies next to it as path + ".target".
// False when this system does not let the test make it.
bool makeThing(const QString &kind, const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    if (kind.startsWith(QLatin1String("link to "))) {
        const QString target = path + QStringLiteral(".target");
        // "link to X" makes a thing of kind X at path + ".target" and a link to it at path; mid(8)
        // removes the eight characters of "link to ", so "link to fifo" makes a fifo. Only one
        // level of kind is parsed per call.
        return makeThing(kind.mid(8), target) && ::symlink(QFile::encodeName(target).constData(), p.constData()) == 0;
    }
    if (kind == QLatin1String("file")) {
        QFile f(path);
        // The same text existingFileStays uses, so specialTargetsStay can check that a linked file
        // kept its contents.
        return f.open(QIODevice::WriteOnly) && f.write("the teacher's own file") > 0;
    }
    if (kind == QLatin1String("folder"))
        return ::mkdir(p.constData(), 0755) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(p.constData(), 0644) == 0;
    if (kind == QLatin1String("device"))
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == QLatin1String("socket")) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must hold the path and a terminating zero, and the address was zero-filled, so
        // a path of sizeof sun_path bytes or more is refused rather than cut.
        if (std::size_t(p.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, p.constData(), std::size_t(p.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding creates the socket's name in the file system, and the name stays after the
        // descriptor is closed, which is all the test needs.
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    return false;
}

} // namespace

class TestCliPdf : public QObject
{
    Q_OBJECT

private slots:
    void safeNames_data();
    void safeNames();
    void fileNames_data();
    void fileNames();
    void progressLine();

    void onePage();
    void onePageLeavesTheAnswerAsItWas();
    void noPageWithoutAReceipt_data();
    void noPageWithoutAReceipt();
    void existingFileStays();
    void aFolderIsNoFile();
    void specialTargetsStay_data();
    void specialTargetsStay();
    void namesAsTheFileSystemsBytes_data();
    void namesAsTheFileSystemsBytes();
    void pageToStandardOutput_data();
    void pageToStandardOutput();
    void pageNotToATerminal();
    void streamNamesEachPage();
    void streamNeverOverwritesWithoutBeingTold();
    void folderIsMadeWhenMissing();
    void folderThatCannotBeMade_data();
    void folderThatCannotBeMade();
    void answersThatCannotBeWrittenStopThePages();
    void pagesOnEveryCore_data();
    void pagesOnEveryCore();
    void eachAnswerAsSoonAsItsPage();
    void usageErrors_data();
    void usageErrors();
    void fastPathMapsNoGuiLibrary_data();
    void fastPathMapsNoGuiLibrary();
    void moduleMissing();
    void progressOnlyOnATerminal();
    void batchOfAThousand();
    void stopSignalsDuringPages();
};

void TestCliPdf::safeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    // Accents are dropped, and commas and blanks become one underscore; the expected values give
    // the rule the file names rely on.
    QTest::newRow("accents and comma") << "Pérez, Ana María"
                                       << "Perez_Ana_Maria";
    QTest::newRow("eñe") << "Núñez, José"
                         << "Nunez_Jose";
    QTest::newRow("capital eñe and diaeresis") << "ÑANDÚ Güemes"
                                               << "NANDU_Guemes";
    QTest::newRow("quotes") << "Ibáñez \"Tito\", Raúl"
                            << "Ibanez_Tito_Raul";
    QTest::newRow("apostrophe") << "O'Connor, Ian"
                                << "OConnor_Ian";
    QTest::newRow("typographic apostrophe") << "D’Alessandro, Lía"
                                            << "DAlessandro_Lia";
    QTest::newRow("acute accent as apostrophe") << "D´Angelo"
                                                << "DAngelo";
    QTest::newRow("hyphenated surname") << "Pérez-Gómez, Ana"
                                        << "Perez-Gomez_Ana";
    QTest::newRow("spaced hyphen") << "Ana - María"
                                   << "Ana-Maria";
    QTest::newRow("blanks everywhere") << "  Ruiz  ,\t Pablo  "
                                       << "Ruiz_Pablo";
    // Path pieces are removed: ../../etc/passwd keeps only the words etc and passwd, so no page
    // name can leave its folder.
    QTest::newRow("climbing out of the folder") << "../../etc/passwd"
                                                << "etc_passwd";
    QTest::newRow("slashes") << "a/b\\c"
                             << "a_b_c";
    QTest::newRow("line breaks and controls") << QString::fromUtf8("Tab\there\nnew\x01line") << "Tab_here_new_line";
    // Empty, punctuation only, dots only and a script with no Latin letters all come out empty,
    // which pageFileName turns into a name with no suffix.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only punctuation") << "¿?¡! ... --"
                                      << "";
    QTest::newRow("dots only") << ".."
                               << "";
    QTest::newRow("sharp s") << "Straße"
                             << "Strasse";
    QTest::newRow("letters without a decomposition") << "Łukasz Øster, Æsa"
                                                     << "Lukasz_Oster_AEsa";
    QTest::newRow("ligature and full-width") << "ﬁlo Ｗｉｄｅ"
                                             << "filo_Wide";
    QTest::newRow("ordinal") << "María Nº 2"
                             << "Maria_No_2";
    QTest::newRow("another script") << "Иванов Иван"
                                    << "";
    QTest::newRow("mixed scripts") << "Zoë 😀 Smith Иван"
                                   << "Zoe_Smith";
    // A single word of 100 letters is cut at 80 characters.
    QTest::newRow("one long word") << QString(100, QLatin1Char('a')) << QString(80, QLatin1Char('a'));
    // Twenty "Apellido " words are cut after whole words: eight "Apellido_" pieces of 9 characters
    // plus a final "Apellido" of 8 make exactly 80, and no trailing underscore is left.
    QTest::newRow("long name cut at a word") << QStringLiteral("Apellido ").repeated(20)
                                             << QStringLiteral("Apellido_").repeated(8) + QStringLiteral("Apellido");
}

void TestCliPdf::safeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    const std::string got = safeName(name.toStdString());
    QCOMPARE(QString::fromStdString(got), safe);
    // Beyond the expected text, every output is held to the general rules: at most 80 bytes, only
    // ASCII letters, digits, underscore and hyphen, and no separator at either end.
    QVERIFY(got.size() <= 80);
    for (const char c : got)
        QVERIFY2(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-', got.c_str());
    if (!got.empty()) {
        QVERIFY(got.front() != '_' && got.front() != '-');
        QVERIFY(got.back() != '_' && got.back() != '-');
    }
}

void TestCliPdf::fileNames_data()
{
    // The line number is padded to five digits, followed by a hyphen and the safe name, then
    // ".pdf"; with nothing left of the name, the hyphen is dropped too.
    QTest::addColumn<long>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    QTest::newRow("the example") << 17L << "Pérez, Ana María"
                                 << "00017-Perez_Ana_Maria.pdf";
    QTest::newRow("first line, no name") << 1L << ""
                                         << "00001.pdf";
    QTest::newRow("nothing left of the name") << 7L << "/"
                                              << "00007.pdf";
    QTest::newRow("five digits full") << 99999L << "Ruiz"
                                      << "99999-Ruiz.pdf";
    // A line number past five digits is written in full, never cut: 123456 gives
    // "123456-Ruiz.pdf".
    QTest::newRow("past five digits") << 123456L << "Ruiz"
                                      << "123456-Ruiz.pdf";
}

void TestCliPdf::fileNames()
{
    QFETCH(long, line);
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(QString::fromStdString(pageFileName(line, name.toStdString())), file);
}

void TestCliPdf::progressLine()
{
    // Decimals are formatted with the system locale, so the expected text is built with the same
    // QLocale and the test holds under any locale.
    const QLocale l = QLocale::system();
    // 50 of 200 lines and 40 PDF in 2.0 s: 40/2 is 20.0 PDF/s. The time left comes from the line
    // rate, 50/2 = 25 lines/s, over the 150 lines to go, which is 6 s; the PDF rate would give
    // 7.5.
    const QString known = QString::fromStdString(Progress::line(50, 200, 40, 2.0));
    QCOMPARE(known, QStringLiteral("50 de 200 líneas · 40 PDF · %1 PDF/s · faltan 6 s").arg(l.toString(20.0, 'f', 1)));
    // With a total of 0 the line shows no "de" part and no time left, only the counts and 1200/60
    // = 20.0 PDF/s.
    const QString unknown = QString::fromStdString(Progress::line(1500, 0, 1200, 60.0));
    QCOMPARE(unknown, QStringLiteral("%1 líneas · %2 PDF · %3 PDF/s")
                          .arg(l.toString(1500), l.toString(1200), l.toString(20.0, 'f', 1)));
    // 10 lines a second with 99990 to go is 9999 s, 2 h 46 min 39 s, shown as "2 h 46 min" with
    // the seconds dropped.
    QVERIFY(QString::fromStdString(Progress::line(10, 100000, 10, 1.0)).endsWith(QStringLiteral("faltan 2 h 46 min")));
    // 876 PDF in 125 s: the time is shown as "2 min 5 s" and the rate as 876/125 = 7.008, written
    // with one decimal as 7.0.
    QCOMPARE(
        QString::fromStdString(Progress::summary(1000, 876, 125.0)),
        QStringLiteral("%1 líneas, 876 PDF en 2 min 5 s (%2 PDF/s)").arg(l.toString(1000), l.toString(7.0, 'f', 1)));
}

void TestCliPdf::onePage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
    const Run r =
        runCli({QStringLiteral("--json"), QStringLiteral("--pdf"), pdf}, request(QStringLiteral("Pérez, Ana María")));
    QCOMPARE(r.exitCode, 0);
    // Standard error must be empty with no display available, so no Qt platform warning may leak
    // out.
    QVERIFY2(r.err.isEmpty(), r.err.constData()); // nothing of Qt's own chatter either
    const QJsonObject answer = json(r.out);
    QCOMPARE(answer.value(QLatin1String("pdf")).toString(), pdf);
    // Only the named file is in the folder, so no temporary page is left next to it.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("recibo.pdf")});

    QCOMPARE(pdfPages(pdf), 1);
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("Recibo de haberes")));
    // Every font is in the file.
    const QStringList fonts =
        tool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    for (const QString &font : fonts)
        QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(font));

    // The words on the page: heading, name, each row's code and amount, the totals.
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList expected = {QStringLiteral("Haberes Septiembre 08"), QStringLiteral("Recibo de sueldos de:"),
                            QStringLiteral("Pérez, Ana María"), QStringLiteral("Asistente Social")};
    // The page is checked against the command's own JSON answer: each of its 12 rows' code, amount
    // and concept must appear in the page text.
    const QJsonArray rows = answer.value(QLatin1String("rows")).toArray();
    QCOMPARE(rows.size(), 12);
    for (const QJsonValue &row : rows) {
        expected << row.toObject().value(QLatin1String("code")).toString();
        expected << row.toObject().value(QLatin1String("amount")).toString();
        expected << row.toObject().value(QLatin1String("concept")).toString();
    }
    for (const char *total : {"thaberes", "tdescuentos", "liquido"})
        expected << answer.value(QLatin1String(total)).toString();
    expected << QStringLiteral("Total Haberes") << QStringLiteral("Total descuentos")
             << QStringLiteral("Liquido a pagar");
    // The run's moment from the answer is printed on the page too.
    expected << answer.value(QLatin1String("fecha")).toString();
    for (const QString &word : expected)
        QVERIFY2(text.contains(word), qPrintable(QStringLiteral("«%1» is not on the page:\n%2").arg(word, text)));
    // Paper only: no buttons or notes of the screen.
    for (const char *screenOnly : {"Volver", "Salir", "Se imprime en blanco y negro", "Poné tu comentario"})
        QVERIFY2(!text.contains(QLatin1String(screenOnly)), screenOnly);
    QVERIFY(text.contains(QStringLiteral("VELDOR")));
}

void TestCliPdf::onePageLeavesTheAnswerAsItWas()
{
    // --pdf adds a file; what the command prints is the same with or without it.
    QTemporaryDir dir;
    const QByteArray in = request(QStringLiteral("Gómez, Lucía"));
    const Run plain = runCli({}, in);
    const Run withPage = runCli({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("r.pdf"))}, in);
    QCOMPARE(withPage.exitCode, 0);
    // Drops the final newline and then the whole last line, the one with the moment, which may
    // differ between the two runs.
    const auto withoutMoment = [](QByteArray text) {
        text.chop(1);
        return text.left(text.lastIndexOf('\n')); // the last line is the moment of the run
    };
    QCOMPARE(withoutMoment(withPage.out), withoutMoment(plain.out));
    QCOMPARE(pdfPages(dir.filePath(QStringLiteral("r.pdf"))), 1);
}

void TestCliPdf::noPageWithoutAReceipt_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no category") << kNoCategory << 1;
    QTest::newRow("refused field") << kRefused << 1;
    QTest::newRow("malformed") << kMalformed << 2;
}

void TestCliPdf::noPageWithoutAReceipt()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    // Both text and --json mode must create nothing in the folder for a line that gives no
    // receipt, and must end with the row's status.
    for (const QStringList &mode : {QStringList{}, QStringList{QStringLiteral("--json")}}) {
        const Run r = runCli(mode + QStringList{QStringLiteral("--pdf"), dir.filePath(QStringLiteral("r.pdf"))}, input);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(filesIn(dir.path()), QStringList());
    }
}

void TestCliPdf::existingFileStays()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibo.pdf"));
    {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the teacher's own file");
    }
    const QByteArray in = request(QStringLiteral("Pérez, Ana María"));

    const Run text = runCli({QStringLiteral("--pdf"), pdf}, in);
    // An existing file ends the run with status 3, yet the receipt is still printed; the message
    // names --sobrescribir as the way to replace it.
    QCOMPARE(text.exitCode, 3);
    QVERIFY2(text.err.contains("ya existe") && text.err.contains("--sobrescribir"), text.err.constData());
    QVERIFY(text.out.contains("Asistente Social")); // the receipt itself was answered
    QCOMPARE(contents(pdf), QByteArray("the teacher's own file"));

    const Run asJson = runCli({QStringLiteral("--json"), QStringLiteral("--pdf"), pdf}, in);
    QCOMPARE(asJson.exitCode, 3);
    const QJsonObject answer = json(asJson.out);
    QVERIFY(answer.contains(QLatin1String("pdf")));
    // In JSON the "pdf" key is present but null, and the reason goes to "pdfError"; the answer
    // still has all 12 rows.
    QVERIFY(answer.value(QLatin1String("pdf")).isNull());
    QVERIFY(answer.value(QLatin1String("pdfError")).toString().contains(QStringLiteral("ya existe")));
    QCOMPARE(answer.value(QLatin1String("rows")).toArray().size(), 12);
    QCOMPARE(contents(pdf), QByteArray("the teacher's own file"));

    const Run replaced =
        runCli({QStringLiteral("--json"), QStringLiteral("--pdf"), pdf, QStringLiteral("--sobrescribir")}, in);
    QCOMPARE(replaced.exitCode, 0);
    QCOMPARE(json(replaced.out).value(QLatin1String("pdf")).toString(), pdf);
    QVERIFY(contents(pdf).startsWith("%PDF-"));
    QCOMPARE(pdfPages(pdf), 1);
    // Replacing leaves exactly the one file, so the new page was not left under another name.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("recibo.pdf")}); // no temporary file left
}

void TestCliPdf::aFolderIsNoFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recibo.pdf"));
    QVERIFY(QDir().mkpath(folder));
    for (const QStringList &replace : {QStringList{}, QStringList{QStringLiteral("--sobrescribir")}}) {
        const Run r = runCli(QStringList{QStringLiteral("--pdf"), folder} + replace, request(QStringLiteral("Ruiz")));
        // A folder is never replaced, even with --sobrescribir, and the message does not suggest
        // that option, because it would not help.
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains("ese nombre es el de una carpeta") && !r.err.contains("--sobrescribir"),
                 r.err.constData());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(filesIn(dir.path()), QStringList());
    }
}

void TestCliPdf::specialTargetsStay_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("reason"); // with --sobrescribir; empty: the link gives way, as a link
    // Devices, fifos and sockets share this closing phrase, and a folder has its own message.
    // Links have no special reason: without --sobrescribir they get the usual "ya existe", and
    // with it they are replaced.
    const QString special = QStringLiteral("no el de un archivo común: no se reemplaza");
    for (const bool stream : {false, true}) {
        // Each kind runs twice: with --pdf at a named file, and with --pdf-dir, where the obstacle
        // takes the name the first line's page would get.
        const char *how = stream ? "--pdf-dir" : "--pdf";
        QTest::addRow("%s: device", how) << "device" << stream << "ese nombre es el de un dispositivo, " + special;
        QTest::addRow("%s: fifo", how) << "fifo" << stream << "ese nombre es el de una tubería (FIFO), " + special;
        QTest::addRow("%s: socket", how) << "socket" << stream << "ese nombre es el de un socket, " + special;
        QTest::addRow("%s: folder", how) << "folder" << stream << "ese nombre es el de una carpeta";
        QTest::addRow("%s: link to a fifo", how) << "link to fifo" << stream << QString();
        QTest::addRow("%s: link to a device", how) << "link to device" << stream << QString();
        QTest::addRow("%s: link to a file", how) << "link to file" << stream << QString();
        QTest::addRow("%s: link to a folder", how) << "link to folder" << stream << QString();
    }
}

// A page never takes the place of a folder or a special file, with or
// without --sobrescribir; a symbolic link is replaced as a link, and what it
// pointed to stays as it was.
void TestCliPdf::specialTargetsStay()
{
    QFETCH(QString, kind);
    QFETCH(bool, stream);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recibos"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(stream ? QStringLiteral("00001-Ruiz.pdf") : QStringLiteral("r.pdf"));
    if (!makeThing(kind, target))
        QSKIP(qPrintable(QStringLiteral("this system does not let the test make a %1").arg(kind)));
    const QByteArray targetBytes = QFile::encodeName(target);
    const QByteArray pointedBytes = QFile::encodeName(target + QStringLiteral(".target"));
    // For kinds that are not links there is no ".target", so this is "none" before and after, and
    // the final check holds trivially.
    const QString pointedKind = kindOf(pointedBytes);
    const QStringList before = filesIn(folder);
    const QStringList pages = stream ? QStringList{QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder}
                                     : QStringList{QStringLiteral("--json"), QStringLiteral("--pdf"), target};

    // First without, then with --sobrescribir; only a link with the option succeeds, which ends
    // the loop early.
    for (const bool replace : {false, true}) {
        const QString attempt = QStringLiteral("%1 --sobrescribir").arg(replace ? "with" : "without");
        const Run r = runCli(pages + (replace ? QStringList{QStringLiteral("--sobrescribir")} : QStringList{}),
                             request(QStringLiteral("Ruiz")));
        const QJsonObject answer = json(r.out);
        QVERIFY2(answer.contains(QLatin1String("rows")), qPrintable(attempt)); // the receipt is answered
        if (replace && reason.isEmpty()) {
            QCOMPARE(r.exitCode, 0);
            // The link itself was replaced by a regular file holding a one-page PDF; what it
            // pointed to is checked after the loop.
            QCOMPARE(kindOf(targetBytes), QStringLiteral("file"));
            QVERIFY(contents(target).startsWith("%PDF-"));
            QCOMPARE(pdfPages(target), 1);
            break;
        }
        // Every other case refuses with status 3, a null "pdf", and a reason that suggests
        // --sobrescribir only for a link, the one kind it can help.
        QVERIFY2(r.exitCode == 3, qPrintable(attempt));
        QVERIFY(answer.value(QLatin1String("pdf")).isNull());
        const QString why = answer.value(QLatin1String("pdfError")).toString();
        const QString expected = reason.isEmpty() ? QStringLiteral("ya existe") : reason;
        QVERIFY2(why.contains(expected), qPrintable(attempt + u' ' + why));
        // Only a plain file that is there may be replaced: no advice to try.
        QVERIFY2(why.contains(QLatin1String("--sobrescribir")) == reason.isEmpty(), qPrintable(attempt + u' ' + why));
        // A refused target keeps its kind: a link is still a link, and a fifo, socket, device or
        // folder is still what it was.
        QCOMPARE(kindOf(targetBytes), kind.startsWith(QLatin1String("link")) ? QStringLiteral("link") : kind);
        // The folder lists the same names as before the run, so no temporary page was left either.
        QCOMPARE(filesIn(folder), before); // no temporary page left either
    }
    // What a link pointed to is never touched.
    QCOMPARE(kindOf(pointedBytes), pointedKind);
    if (pointedKind == QLatin1String("file"))
        QCOMPARE(contents(target + QStringLiteral(".target")), QByteArray("the teacher's own file"));
}

void TestCliPdf::namesAsTheFileSystemsBytes_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("name"); // below the test's folder; not UTF-8
    // The names are raw bytes: \xe9 and \xff are not valid UTF-8 on their own, so a decoding step
    // would change them.
    QTest::newRow("--pdf, a Latin-1 name") << false << QByteArray("recibo-P\xe9rez.pdf");
    QTest::newRow("--pdf, a stray byte in the folder") << false << QByteArray("carp\xff/r.pdf");
    QTest::newRow("--pdf-dir, a stray byte") << true << QByteArray("carp\xff");
    QTest::newRow("--pdf-dir, Latin-1 folders") << true << QByteArray("a\xf1o/n\xfamero");
}

// A name that is not UTF-8 is used as the file system's bytes, not as a
// decoded text with U+FFFD in it; the answer, which is UTF-8, shows those.
void TestCliPdf::namesAsTheFileSystemsBytes()
{
    QFETCH(bool, stream);
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    // QDir cannot name what is not UTF-8; the standard library takes bytes.
    const auto removeMadeNames = qScopeGuard([&] { std::filesystem::remove_all(dir.path().toStdString()); });
    // With --pdf the test makes the folder part of the name itself; the --pdf-dir rows rely on the
    // command making every missing level.
    if (!stream && name.contains('/'))
        QVERIFY(::mkdir((base + name.left(name.indexOf('/'))).constData(), 0755) == 0);
    // The path stays a byte string all the way into the child's arguments, with no QString in
    // between.
    const std::string path = (base + name).toStdString();
    testsupport::Child::Options o =
        stream ? command({"--jsonl", "--pdf-dir", path}) : command({"--json", "--pdf", path});
    o.input = request(QStringLiteral("Ruiz")).toStdString() + "\n";
    const testsupport::Ended r = testsupport::run(std::move(o), std::chrono::seconds(120));
    QVERIFY2(r.exited && r.status == 0, r.err.c_str());
    const QByteArray page =
        stream ? QByteArray::fromStdString(path) + "/00001-Ruiz.pdf" : QByteArray::fromStdString(path);
    QCOMPARE(kindOf(page), QStringLiteral("file"));
    QFile file;
    // The page is opened with ::open on its bytes and handed to QFile, because opening by QString
    // name would go through decoding.
    QVERIFY(
        file.open(::open(page.constData(), O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QVERIFY(onePagePdf(file.readAll()));
    // The answer is UTF-8, so bytes that are not valid UTF-8 are compared as QString::fromUtf8
    // shows them.
    QCOMPARE(json(QByteArray::fromStdString(r.out)).value(QLatin1String("pdf")).toString(), QString::fromUtf8(page));
    // Nothing was made under the decoded name.
    const QByteArray decoded = QString::fromUtf8(base + name).toUtf8();
    QCOMPARE(kindOf(decoded), QStringLiteral("none"));
}

void TestCliPdf::pageToStandardOutput_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("text") << "";
    QTest::newRow("--json") << "--json";
}

// "--pdf -": the page is standard output, so the answer goes to standard error.
void TestCliPdf::pageToStandardOutput()
{
    QFETCH(QString, mode);
    std::vector<std::string> args;
    if (!mode.isEmpty())
        args.push_back(mode.toStdString());
    // A plain run of the same request without pages gives the answer to compare with.
    const Run plain =
        runCli(mode.isEmpty() ? QStringList{} : QStringList{mode}, request(QStringLiteral("Gómez, Lucía")));
    args.insert(args.end(), {"--pdf", "-"});
    testsupport::Child::Options o = command(args);
    o.input = request(QStringLiteral("Gómez, Lucía")).toStdString();
    const testsupport::Ended r = testsupport::run(std::move(o), std::chrono::seconds(120));
    QVERIFY2(r.exited && r.status == 0, r.err.c_str());
    const QByteArray page = QByteArray::fromStdString(r.out);
    // Standard output must carry nothing but one whole PDF, with no answer text mixed in.
    QVERIFY(onePagePdf(page));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.pdf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(page);
    }
    QCOMPARE(pdfPages(file), 1);
    const QString text = tool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Gómez, Lucía")), qPrintable(text));
    const QByteArray err = QByteArray::fromStdString(r.err);
    if (mode.isEmpty()) {
        // The receipt as without a page, the moment of the run aside.
        QCOMPARE(err.left(err.lastIndexOf('\n', err.size() - 2)),
                 plain.out.left(plain.out.lastIndexOf('\n', plain.out.size() - 2)));
    } else {
        const QJsonObject answer = json(err);
        QCOMPARE(answer.value(QLatin1String("pdf")).toString(), QStringLiteral("-"));
        // In JSON the answer on standard error names "-" as its "pdf" and has the same rows as the
        // plain run.
        QCOMPARE(answer.value(QLatin1String("rows")), json(plain.out).value(QLatin1String("rows")));
    }
    // "-" was taken as standard output, never as a file name in this process's current folder.
    QCOMPARE(filesIn(QDir::currentPath()).contains(QStringLiteral("-")), false);
}

// A terminal would show the PDF's bytes: refused before anything is read or written.
void TestCliPdf::pageNotToATerminal()
{
    // A pseudo-terminal is opened, and its other end becomes the command's standard output, so the
    // command sees a terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(terminal >= 0);
    QTemporaryDir dir;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--pdf", "-"}, std::vector<std::string>{"--json", "--pdf", "-"}}) {
        testsupport::Child::Options o = command(args);
        o.input = request(QStringLiteral("Ruiz")).toStdString();
        o.out = testsupport::Child::Stream::of(terminal);
        o.workDir = dir.path().toStdString();
        const testsupport::Ended r = testsupport::run(std::move(o), std::chrono::seconds(60));
        QVERIFY(r.exited);
        // Refused as a usage error, status 2, in both text and JSON mode, before any page or
        // answer is written in the work folder.
        QCOMPARE(r.status, 2);
        QVERIFY2(QString::fromStdString(r.err).contains(QStringLiteral("--pdf - escribe el PDF en la salida estándar, "
                                                                       "que aquí es una terminal")),
                 r.err.c_str());
        QCOMPARE(filesIn(dir.path()), QStringList());
    }
    QByteArray shown;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        shown.append(buf, n);
    ::close(terminal);
    ::close(master);
    QCOMPARE(shown, QByteArray());
}

void TestCliPdf::streamNamesEachPage()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recibos"));
    const QString longName = QStringLiteral("Gutiérrez de la Concepción y Fernández de Santa María, ") +
                             QStringLiteral("María de los Ángeles del Rosario");
    // Line by line: 1 a receipt; 2 refused; 3 malformed; 4 a receipt with an empty name; 5 a name
    // with a slash; 6 an hours receipt with a long name; 7 no category; 8 a blank line; 9 a
    // receipt with no final newline.
    const QByteArray input = request(QStringLiteral("Pérez, Ana María")) + "\n" + kRefused + "\n" + kMalformed + "\n" +
                             request(QString()) + "\n" + request(QStringLiteral("a/b")) + "\n" +
                             R"({"category":"horassup","numerohorassup":"12","Docente":")" + longName.toUtf8() +
                             "\"}\n" + kNoCategory + "\n\n" +
                             request(QStringLiteral("Núñez, José")); // no newline at the end
    // The folder is given with a trailing slash, and the expected paths have exactly one slash
    // before the name, so no second one is added.
    const Run r = runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder + QLatin1Char('/')}, input);
    QCOMPARE(r.exitCode, 2);                      // a malformed line, as without pages
    QVERIFY2(r.err.isEmpty(), r.err.constData()); // not a terminal: no progress
    const QList<QByteArray> lines = answerLines(r.out);
    QCOMPARE(lines.size(), 9);

    const QString longFile =
        QStringLiteral("00006-") + QString::fromStdString(safeName(longName.toStdString())) + QStringLiteral(".pdf");
    // The longest page name is "00006-" (6 characters), a safe name of at most 80, and ".pdf" (4).
    QVERIFY(longFile.size() <= 6 + 80 + 4);
    const QMap<int, QString> expected = {{1, QStringLiteral("00001-Perez_Ana_Maria.pdf")},
                                         {4, QStringLiteral("00004.pdf")},
                                         {5, QStringLiteral("00005-a_b.pdf")},
                                         {6, longFile},
                                         {9, QStringLiteral("00009-Nunez_Jose.pdf")}};
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject answer = json(lines[i]);
        if (expected.contains(i + 1)) {
            QCOMPARE(answer.value(QLatin1String("pdf")).toString(), folder + QLatin1Char('/') + expected[i + 1]);
            QVERIFY(answer.contains(QLatin1String("rows")));
        } else {
            // Lines with no receipt carry "error" and no "pdf" key at all, which is not the null
            // "pdf" of a page that failed.
            QVERIFY2(answer.contains(QLatin1String("error")), lines[i].constData());
            QVERIFY(!answer.contains(QLatin1String("pdf")));
        }
    }
    QStringList files = expected.values();
    files.sort();
    QCOMPARE(filesIn(folder), files);
    for (const QString &f : files)
        QCOMPARE(pdfPages(QDir(folder).filePath(f)), 1);
}

void TestCliPdf::streamNeverOverwritesWithoutBeingTold()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    const QByteArray input = request(QStringLiteral("Pérez, Ana María")) + "\n" + kRefused + "\n" +
                             request(QStringLiteral("Gómez, Lucía")) + "\n";
    const Run first = runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder}, input);
    QCOMPARE(first.exitCode, 0);
    const QStringList files = filesIn(folder);
    QCOMPARE(files,
             QStringList({QStringLiteral("00001-Perez_Ana_Maria.pdf"), QStringLiteral("00003-Gomez_Lucia.pdf")}));
    const QString mine = QDir(folder).filePath(files.first());
    {
        QFile f(mine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("annotated by hand");
    }
    const QByteArray other = contents(QDir(folder).filePath(files.last()));

    const Run again = runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder}, input);
    QCOMPARE(again.exitCode, 3);
    // Both pages already exist: status 3 and a count of the pages not written on standard error.
    QVERIFY2(again.err.contains("2 páginas no se escribieron"), again.err.constData());
    const QList<QByteArray> lines = answerLines(again.out);
    QCOMPARE(lines.size(), 3);
    for (int i : {0, 2}) {
        const QJsonObject answer = json(lines[i]);
        QVERIFY(answer.contains(QLatin1String("rows"))); // still the receipt
        QVERIFY(answer.value(QLatin1String("pdf")).isNull());
        const QString why = answer.value(QLatin1String("pdfError")).toString();
        QVERIFY2(why.contains(QStringLiteral("ya existe")) && why.contains(QStringLiteral("--sobrescribir")),
                 qPrintable(why));
        QVERIFY(why.contains(QDir(folder).filePath(files[i / 2])));
    }
    // The hand-edited page and the untouched one both keep their bytes, and no other file appears.
    QCOMPARE(contents(mine), QByteArray("annotated by hand"));
    QCOMPARE(contents(QDir(folder).filePath(files.last())), other);
    QCOMPARE(filesIn(folder), files);

    const Run replaced = runCli(
        {QStringLiteral("--jsonl"), QStringLiteral("--sobrescribir"), QStringLiteral("--pdf-dir"), folder}, input);
    QCOMPARE(replaced.exitCode, 0);
    // With --sobrescribir the edited file is a PDF again, still under the same names.
    QVERIFY(contents(mine).startsWith("%PDF-"));
    QCOMPARE(filesIn(folder), files);
}

void TestCliPdf::folderIsMadeWhenMissing()
{
    QTemporaryDir dir;
    // Three missing levels in a row are all made.
    const QString folder = dir.filePath(QStringLiteral("a/b/c"));
    const Run r =
        runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder}, request(QStringLiteral("Ruiz")));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("00001-Ruiz.pdf")});
}

void TestCliPdf::folderThatCannotBeMade_data()
{
    QTest::addColumn<QString>("where"); // below the test's temporary folder
    QTest::addColumn<QString>("reason");
    // "file" is an empty regular file made below; it blocks the folder both when it stands on the
    // path and when it has the folder's own name.
    QTest::newRow("under a regular file") << "file/sub"
                                          << "una parte de la ruta no es una carpeta";
    QTest::newRow("a regular file by that name") << "file"
                                                 << "una parte de la ruta no es una carpeta";
    QTest::newRow("in a folder without permission") << "locked/sub"
                                                    << "no hay permiso";
}

// Every line is still answered: a receipt keeps its answer, with "pdf": null
// and the reason in "pdfError", and the run ends with status 3.
void TestCliPdf::folderThatCannotBeMade()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("file")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    // "locked" is read-only for everyone, mode 0555, so no new entry can be made in it.
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0555) == 0);
    const QString folder = dir.filePath(where);
    QStringList args{QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder};
    QString program = QStringLiteral(PAGAREL_CLI_PATH);
    AsNobody nobody;
    // Root is not held back by the folder's mode, so as root the command runs as user 65534
    // through setpriv, and the outer folder is opened so that user can reach "locked".
    if (where.startsWith(QLatin1String("locked")) && ::geteuid() == 0) {
        // Root writes in any folder: nobody does not.
        if (!nobody.ready())
            QSKIP("setpriv is needed to run as nobody");
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        args = nobody.prefix() + args;
        program = QStringLiteral("/usr/bin/setpriv");
    }
    const Run r =
        runCli(args, request(QStringLiteral("Ruiz")) + "\n" + kRefused + "\n" + request(QStringLiteral("Paz")),
               headless(), program);
    QCOMPARE(r.exitCode, 3);
    const QList<QByteArray> lines = answerLines(r.out);
    QCOMPARE(lines.size(), 3);
    // Both receipts carry the same folder error, which has the folder and the reason, and the
    // refused line between them has neither "pdf" nor "pdfError".
    for (const int i : {0, 2}) {
        const QJsonObject answer = json(lines[i]);
        QVERIFY2(answer.contains(QLatin1String("rows")), lines[i].constData());
        QVERIFY(answer.value(QLatin1String("pdf")).isNull());
        const QString error = answer.value(QLatin1String("pdfError")).toString();
        QVERIFY2(error.contains(QStringLiteral("no se pudo crear la carpeta «%1»: %2").arg(folder, reason)),
                 qPrintable(error));
    }
    QVERIFY(json(lines[1]).contains(QLatin1String("error")));
    QVERIFY(!json(lines[1]).contains(QLatin1String("pdf")));
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(QStringLiteral("no se pudo crear la carpeta «%1»: %2").arg(folder, reason)), qPrintable(err));
    // Standard error repeats the folder error and counts the two pages not written.
    QVERIFY2(err.contains(QStringLiteral("2 páginas no se escribieron")), qPrintable(err));
}

// Once the answers cannot be written, no more pages are made: the run stops
// with a message and its own status.
void TestCliPdf::answersThatCannotBeWrittenStopThePages()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("recibos"));
    testsupport::Child::Options o = command({"--jsonl", "--pdf-dir", bytes(folder)});
    for (int i = 0; i < 20; ++i)
        o.input += request(QStringLiteral("Docente %1").arg(i)).toStdString() + "\n";
    // Every write to /dev/full fails with no space left, so the first answer already cannot be
    // written.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(full >= 0);
    o.out = testsupport::Child::Stream::of(full);
    const testsupport::Ended r = testsupport::run(std::move(o), std::chrono::seconds(120));
    ::close(full);
    QVERIFY(r.exited);
    // Status 5 is this failure's own, set apart from the 2 and 3 of the other tests.
    QCOMPARE(r.status, 5);
    QVERIFY2(QString::fromStdString(r.err).contains(QStringLiteral(
                 "no se pudieron escribir las respuestas en la salida estándar: no queda lugar en el disco")),
             r.err.c_str());
    // At most one page may come before the failed write stops the run; an absent folder lists as
    // empty.
    QVERIFY2(filesIn(folder).size() <= 1, qPrintable(filesIn(folder).join(u' ')));
}

void TestCliPdf::pagesOnEveryCore_data()
{
    QTest::addColumn<QStringList>("jobs");
    // -j and --hilos are both accepted; the last row gives no count and leaves the choice to the
    // command.
    QTest::newRow("one core") << QStringList{"-j", "1"};
    QTest::newRow("two") << QStringList{"--hilos", "2"};
    QTest::newRow("three") << QStringList{"-j", "3"};
    QTest::newRow("more than there are pages") << QStringList{"-j", "40"};
    QTest::newRow("as many as the cores") << QStringList{};
}

// However many pages are made at once, the answers come in input order and
// are those of a run that makes one page after the other; every page is in
// place, whole, and shows its own receipt.
void TestCliPdf::pagesOnEveryCore()
{
    QFETCH(QStringList, jobs);
    QTemporaryDir dir;
    QByteArray input;
    int receipts = 0;
    for (int i = 0; i < 24; ++i) {
        // Line i is a receipt unless i % 5 == 3 (refused: 3, 8, 13, 18, 23) or i % 7 == 5
        // (malformed: 5, 12, 19); the two sets do not overlap, so 16 of the 24 lines are receipts.
        const bool receipt = i % 5 != 3 && i % 7 != 5;
        receipts += receipt;
        input += (receipt ? request(QStringLiteral("Docente %1").arg(i)) : i % 5 == 3 ? kRefused : kMalformed) + "\n";
    }
    const QString one = dir.filePath(QStringLiteral("uno"));
    const QString many = dir.filePath(QStringLiteral("varios"));
    // One page at a time into "uno" is the reference run that every other count must match.
    const Run sequential =
        runCli({QStringLiteral("--jsonl"), QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("--pdf-dir"), one},
               input);
    const Run r = runCli(QStringList{QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), many} + jobs, input);
    QCOMPARE(r.exitCode, sequential.exitCode);
    // Status and standard error must match the reference exactly, so the messages cannot depend on
    // how many pages are made at once.
    QCOMPARE(r.err, sequential.err);
    const QList<QByteArray> expected = answerLines(sequential.out);
    const QList<QByteArray> lines = answerLines(r.out);
    QCOMPARE(lines.size(), 24);
    QCOMPARE(lines.size(), expected.size());
    QStringList named;
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject got = json(lines[i]);
        QJsonObject want = json(expected[i]);
        if (want.contains(QLatin1String("pdf"))) {
            const QString path = got.value(QLatin1String("pdf")).toString();
            // Same page name as the reference run, and the page is in the "varios" folder.
            QCOMPARE(QFileInfo(path).fileName(), QFileInfo(want.value(QLatin1String("pdf")).toString()).fileName());
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(many).absoluteFilePath());
            named << QFileInfo(path).fileName();
            // The page made by a worker reads as the one made in the command itself.
            const auto words = [](const QString &pdf, const QString &moment) {
                return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                    .remove(moment);
            };
            // The page text must show its own line's name, so no worker wrote another line's
            // receipt, and otherwise it must equal the reference page with each run's moment
            // removed.
            const QString text = words(path, got.value(QLatin1String("fecha")).toString());
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\bDocente %1\\b").arg(i))), qPrintable(text));
            QCOMPARE(text,
                     words(want.value(QLatin1String("pdf")).toString(), want.value(QLatin1String("fecha")).toString()));
        }
        for (QJsonObject *o : {&got, &want})
            for (const char *key : {"pdf", "fecha"})
                o->remove(QLatin1String(key));
        // With "pdf" and "fecha" removed, each answer must equal the reference answer at the same
        // place, which also fixes the input order.
        QCOMPARE(got, want);
    }
    QCOMPARE(named.size(), receipts);
    QCOMPARE(filesIn(many), filesIn(one));
    // filesIn sorts by name, and names begin with the zero-padded line number, so this equality
    // also checks that page names rise with answer order.
    QCOMPARE(filesIn(many), named);
    for (const QString &file : named)
        QVERIFY2(onePagePdf(contents(QDir(many).filePath(file))), qPrintable(file));
}

// A caller that sends one line and waits for its answer gets it, pages made
// in parallel or not: an answer held for its page is not held for more input.
void TestCliPdf::eachAnswerAsSoonAsItsPage()
{
    QTemporaryDir dir;
    for (const char *jobs : {"1", "2", "4"}) {
        testsupport::Child::Options o =
            command({"--jsonl", "--pdf-dir", bytes(dir.filePath(QStringLiteral("j%1").arg(jobs))), "-j", jobs});
        // Standard input stays open, so the command cannot wait for the end of input before
        // answering.
        o.keepInputOpen = true;
        testsupport::Child child(std::move(o));
        QVERIFY(child.started());
        for (int i = 1; i <= 3; ++i) {
            child.write(request(QStringLiteral("Docente %1").arg(i)).toStdString() + "\n");
            // The i-th answer is there once the output holds i newlines; a command that held it
            // back for the next line would time out here.
            const auto answered = [i](const std::string &out) { return std::count(out.begin(), out.end(), '\n') == i; };
            QVERIFY2(child.waitFor(answered, std::chrono::seconds(120)),
                     qPrintable(QStringLiteral("-j %1: no answer to line %2").arg(jobs).arg(i)));
        }
        child.closeInput();
        const testsupport::Ended r = child.wait(std::chrono::seconds(120));
        QVERIFY(r.exited);
        QCOMPARE(r.status, 0);
        QCOMPARE(answerLines(QByteArray::fromStdString(r.out)).size(), 3);
    }
}

void TestCliPdf::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("one page in a stream") << QStringList{"--jsonl", "--pdf", "x.pdf"} << "--pdf-dir";
    QTest::newRow("a folder for one request") << QStringList{"--pdf-dir", "x"} << "--jsonl --pdf-dir";
    QTest::newRow("a folder with --json") << QStringList{"--json", "--pdf-dir", "x"} << "--jsonl --pdf-dir";
    QTest::newRow("both") << QStringList{"--jsonl", "--pdf", "x.pdf", "--pdf-dir", "x"} << "una sola";
    QTest::newRow("replace without pages") << QStringList{"--jsonl", "--sobrescribir"} << "--sobrescribir";
    QTest::newRow("pages of the catalogue") << QStringList{"--cargos", "--pdf", "x.pdf"} << "--cargos";
    QTest::newRow("empty file name") << QStringList{"--pdf", ""} << "falta";
    QTest::newRow("no file name") << QStringList{"--pdf"} << "pdf";
    QTest::newRow("no pages at a time") << QStringList{"--jsonl", "--pdf-dir", "x", "--hilos", "0"} << "--hilos";
    QTest::newRow("pages at a time not a number")
        << QStringList{"--jsonl", "--pdf-dir", "x", "-j", "dos"} << "--hilos espera un número de 1 a 256";
    QTest::newRow("too many at a time") << QStringList{"--jsonl", "--pdf-dir", "x", "-j", "257"} << "de 1 a 256";
    QTest::newRow("at a time without a folder") << QStringList{"--jsonl", "--hilos", "2"} << "--hilos va con --pdf-dir";
    QTest::newRow("standard output replaces nothing") << QStringList{"--pdf", "-", "--sobrescribir"} << "--pdf -";
}

void TestCliPdf::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Each run has an empty folder of its own as working folder, so relative names like "x" or
    // "x.pdf" would land there if anything were made.
    const Run r =
        runCli(args, request(QStringLiteral("Ruiz")), headless(), QStringLiteral(PAGAREL_CLI_PATH), dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    // A usage error makes nothing: no answer on standard output and no entry in the working
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestCliPdf::fastPathMapsNoGuiLibrary_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("pages");
    QTest::newRow("--jsonl") << QStringList{"--jsonl"} << false;
    QTest::newRow("--json") << QStringList{"--json"} << false;
    QTest::newRow("text") << QStringList{} << false;
    QTest::newRow("--cargos") << QStringList{"--cargos"} << false;
    // The control: the same check sees Qt Gui and the module when pages are
    // written; the widget stack never, since the page is drawn without a form.
    QTest::newRow("--jsonl --pdf-dir") << QStringList{"--jsonl", "--pdf-dir", "PAGES"} << true;
    QTest::newRow("--json --pdf") << QStringList{"--json", "--pdf", "PAGES/r.pdf"} << true;
    QTest::newRow("--pdf") << QStringList{"--pdf", "PAGES/r.pdf"} << true;
}

void TestCliPdf::fastPathMapsNoGuiLibrary()
{
    QFETCH(QStringList, args);
    QFETCH(bool, pages);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("PAGES")));
    args.replaceInStrings(QStringLiteral("PAGES"), dir.filePath(QStringLiteral("PAGES")));
    QProcessEnvironment env = headless();
    // LD_DEBUG=libs makes the glibc dynamic loader trace on standard error, with a "calling init:"
    // line for each object it initialises, modules loaded later included.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    const Run r = runCli(args, request(QStringLiteral("Ruiz")), env);
    QCOMPARE(r.exitCode, 0);
    // The dynamic loader names every object it initialises.
    QStringList loaded;
    for (const QByteArray &line : r.err.split('\n')) {
        const qsizetype at = line.indexOf("calling init: ");
        if (at >= 0)
            loaded << QFileInfo(QString::fromUtf8(line.mid(at + 14))).fileName();
    }
    // Qt Core must appear, which shows that the trace was read at all, so the absence of the other
    // libraries means something.
    QVERIFY2(loaded.join(QLatin1Char(' ')).contains(QStringLiteral("libQt6Core.so")),
             qPrintable(loaded.join(QLatin1Char(' '))));
    struct Library {
        const char *name;
        bool withPages;
    };
    for (const Library &gui : {Library{"libQt6Widgets.so", false}, Library{"libQt6PrintSupport.so", false},
                               Library{"libQt6Gui.so", true}, Library{"pagarel-pdf.so", true}}) {
        const bool mapped = loaded.join(QLatin1Char(' ')).contains(QLatin1String(gui.name));
        // Widgets and Print Support must never be mapped; Qt Gui and the PDF module only when the
        // row writes pages.
        QVERIFY2(mapped == (pages && gui.withPages),
                 qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(gui.name), mapped ? "mapped" : "not mapped")));
    }
}

void TestCliPdf::moduleMissing()
{
    // A copy of the command with no module beside it and none installed.
    QTemporaryDir dir;
    // The copy lives in a "bin" folder of its own, with no PDF module beside it.
    const QString copy = dir.filePath(QStringLiteral("bin/pagarel-cli"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::copy(QStringLiteral(PAGAREL_CLI_PATH), copy));
    const Run pages = runCli({QStringLiteral("--pdf"), dir.filePath(QStringLiteral("r.pdf"))},
                             request(QStringLiteral("Ruiz")), headless(), copy);
    // Asking for a page then fails with status 3 and a message that the module is missing, and no
    // file is made.
    QCOMPARE(pages.exitCode, 3);
    QVERIFY2(pages.err.contains("no se encuentra el módulo de PDF"), pages.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("r.pdf"))));
    // Answers need no module.
    const Run answers = runCli({QStringLiteral("--jsonl")}, request(QStringLiteral("Ruiz")), headless(), copy);
    QCOMPARE(answers.exitCode, 0);
    QVERIFY(json(answers.out).contains(QLatin1String("rows")));
}

void TestCliPdf::progressOnlyOnATerminal()
{
    QTemporaryDir dir;
    QByteArray input;
    for (int i = 0; i < 30; ++i)
        input += request(QStringLiteral("Docente %1").arg(i)) + "\n";
    QFile requests(dir.filePath(QStringLiteral("requests.jsonl")));
    QVERIFY(requests.open(QIODevice::WriteOnly));
    requests.write(input);
    requests.close();

    // Into a pipe: nothing.
    const Run piped = runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), dir.filePath(QStringLiteral("a")),
                              requests.fileName()},
                             {});
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.err, QByteArray());

    // A terminal: the count of the known total, the rate, the time left, and a last line.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    QProcess p;
    p.setProcessEnvironment(headless());
    // Only standard error goes to the terminal, while standard output stays a pipe to this
    // process.
    p.setStandardErrorFile(terminal);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(PAGAREL_CLI_PATH), {QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"),
                                               dir.filePath(QStringLiteral("b")), requests.fileName()});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(answerLines(p.readAllStandardOutput()).size(), 30); // answers still on standard output only
    QByteArray shown;
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        shown.append(buf, n);
    ::close(master);
    const QString text = QString::fromUtf8(shown);
    // The total of 30 is known, so the progress shows "de 30 líneas", a rate and the time left,
    // and then the closing summary.
    QVERIFY2(text.contains(QStringLiteral(" de 30 líneas · ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("PDF/s")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("· faltan ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("30 líneas, 30 PDF en ")), qPrintable(text));
    // A carriage return followed by the erase-line escape, so each update writes over the last one
    // on the same terminal line.
    QVERIFY(text.contains(QStringLiteral("\r\033[K")));
}

void TestCliPdf::batchOfAThousand()
{
    if (qEnvironmentVariableIsEmpty("PAGAREL_PDF_BATCH"))
        QSKIP("the batch runs in its own test, cli_pdf_batch");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("lote"));
    const QString requests = dir.filePath(QStringLiteral("requests.jsonl"));
    {
        QProcess gen;
        gen.setStandardOutputFile(requests);
        // The generator program writes 1000 request lines to the file.
        gen.start(QStringLiteral(PAGAREL_REQUESTS_PATH), {QStringLiteral("1000")});
        QVERIFY(gen.waitForFinished(60000));
        QCOMPARE(gen.exitCode(), 0);
    }
    const Run r = runCli({QStringLiteral("--jsonl"), QStringLiteral("--pdf-dir"), folder, requests}, {});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = answerLines(r.out);
    QCOMPARE(lines.size(), 1000);

    QSet<QString> named;
    int refused = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QJsonObject answer = json(lines[i]);
        // The expected prefix is line i + 1 padded to five digits, so answer 0 owns "00001".
        const QString prefix = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        if (answer.contains(QLatin1String("error"))) {
            ++refused;
            QVERIFY(!answer.contains(QLatin1String("pdf")));
            // A refused line has no "pdf" key, and no file starts with its line number.
            QCOMPARE(QDir(folder).entryList({prefix + QStringLiteral("*")}), QStringList());
            continue;
        }
        const QString path = answer.value(QLatin1String("pdf")).toString();
        QVERIFY2(!path.isEmpty(), lines[i].constData());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY2(QFileInfo(path).fileName().startsWith(prefix), qPrintable(path));
        named << QFileInfo(path).fileName();
    }
    // The generator refuses only some lines, so both kinds appear: between 50 and 300 of the 1000
    // are refused.
    QVERIFY(refused > 50 && refused < 300); // the generator's mix: about one in eight is refused
    const QStringList files = filesIn(folder);
    QCOMPARE(QSet<QString>(files.begin(), files.end()), named);
    // Files and refusals add up to 1000, so no stray or extra file is in the folder.
    QCOMPARE(files.size() + refused, 1000);
    // Every file whole and of one page; poppler reads every tenth too (it
    // costs a process each, and the batch must stay quick under the sanitizers).
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir(folder).filePath(files[i]);
        QVERIFY2(onePagePdf(contents(path)), qPrintable(files[i]));
        // i indexes the sorted file list, not the input lines.
        if (i % 10 == 0)
            QVERIFY2(pdfPages(path) == 1, qPrintable(files[i]));
    }
}

// SIGINT and SIGTERM at random moments of a batch: every page in the folder
// has its answer on standard output and every answer its page, no temporary
// page is left, and the program dies of the signal it was sent.
void TestCliPdf::stopSignalsDuringPages()
{
    if (qEnvironmentVariableIsEmpty("PAGAREL_PDF_SIGNALS"))
        QSKIP("the signals run in their own test, cli_pdf_signals");
    QTemporaryDir dir;
    const QString requests = dir.filePath(QStringLiteral("requests.jsonl"));
    {
        QFile f(requests);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 300; ++i)
            f.write(request(QStringLiteral("Docente %1").arg(i)) + "\n");
    }
    // A fixed seed makes the waits, and so the moments of the signals, the same from run to run.
    std::mt19937 random(2008);
    int stopped = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString folder = dir.filePath(QStringLiteral("recibos-%1").arg(attempt));
        // Even attempts send SIGTERM and odd ones SIGINT, ten of each.
        const int signal = attempt % 2 ? SIGINT : SIGTERM;
        testsupport::Child child(command({"--jsonl", "--pdf-dir", bytes(folder), bytes(requests)}));
        QVERIFY(child.started());
        // The predicate never holds, so this only waits a random 100 to 2500 ms while the command
        // works.
        child.waitFor([](const std::string &) { return false; },
                      std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 2500)(random)));
        child.signal(signal);
        const testsupport::Ended r = child.wait(std::chrono::seconds(120));
        const QList<QByteArray> lines = answerLines(QByteArray::fromStdString(r.out));
        const QString attemptText = QStringLiteral("attempt %1, %2 answers").arg(attempt).arg(lines.size());
        // A run that finished before its signal must have ended normally with all 300 answers; any
        // other run must have died of exactly the signal sent.
        if (r.exited) {
            // Done before the signal came.
            QCOMPARE(r.status, 0);
            QCOMPARE(lines.size(), 300);
        } else {
            QVERIFY2(r.signal == signal, qPrintable(attemptText));
            ++stopped;
        }
        // No half-written answer: the output is empty or ends at a newline.
        QVERIFY2(r.out.empty() || r.out.back() == '\n', qPrintable(attemptText));
        QStringList named;
        for (int i = 0; i < lines.size(); ++i) {
            const QString path = json(lines[i]).value(QLatin1String("pdf")).toString();
            // Every answer names a page whose name starts with its own line number, so answers are
            // neither skipped nor reordered.
            QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("%1-").arg(i + 1, 5, 10, QLatin1Char('0'))),
                     qPrintable(attemptText + u' ' + QString::fromUtf8(lines[i])));
            named << QFileInfo(path).fileName();
        }
        // The folder matches the answers exactly, so a page with no answer, or a hidden temporary
        // one, fails the test.
        QCOMPARE(filesIn(folder), named); // nothing hidden, nothing without its answer
        for (const QString &file : named)
            QVERIFY2(onePagePdf(contents(QDir(folder).filePath(file))), qPrintable(file));
    }
    // At least one of the 20 runs must have been stopped by its signal.
    QVERIFY2(stopped > 0, "every run ended before its signal");
}

int main(int argc, char **argv)
{
    // A QCoreApplication, with no GUI, is all the test needs.
    QCoreApplication app(argc, argv);
    TestCliPdf test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cli_pdf.moc"
