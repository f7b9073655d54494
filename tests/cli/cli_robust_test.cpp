// The command-line front end against hostile input and failing systems:
// lines of any length, inputs that cannot be read, outputs that cannot be
// written, stop signals, locales that are not, file names that are not UTF-8,
// and texts that would act on a terminal. The program is run as a shell runs
// it (tests/support/child_process.h), so that closed streams, /dev/full and
// signals are real.

#include "arguments.h"
#include "child_process.h"
#include "locales.h"
#include "messages.h"
#include "stream.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <random>
#include <sys/socket.h>
#include <sys/stat.h>

using namespace testsupport;
using namespace std::chrono_literals;
using pagarel::cli::kMaxRequestBytes;

namespace
{

// The boundary rows below are sized from the program's own limit, so "the limit" and "a byte more"
// follow it if it moves; the expected message text, though, spells out 1 MiB (1048576 bytes), so
// the two must be changed together.
constexpr std::size_t kLimit = kMaxRequestBytes;

// Every run starts the built program with the given arguments after argv[0]. The default locale,
// es_AR.UTF-8, gives a decimal comma, so a test that needs another separator passes its own
// locale, as localeOfTheRequest does with en_US.UTF-8.
Child::Options cli(std::vector<std::string> args, std::string input = {}, const std::string &locale = "es_AR.UTF-8")
{
    Child::Options o;
    o.argv = {PAGAREL_CLI_PATH};
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    // LC_NUMERIC is given as an empty value instead of being left out. The "LANG alone" row of
    // localeOfTheEnvironment expects an empty variable to count as unset, so the locale comes from
    // LC_ALL or LANG.
    o.env = {{"LC_ALL", locale}, {"LANG", locale}, {"LC_NUMERIC", ""}};
    o.input = std::move(input);
    return o;
}

// Answers end with a line feed, so splitting leaves one empty piece at the end, and that piece is
// dropped: "a\nb\n" gives two lines and "" gives none. Output cut before its line feed keeps the
// partial last line, which then fails the JSON checks instead of going unnoticed.
QList<QByteArray> linesOf(const std::string &out)
{
    QList<QByteArray> lines = QByteArray::fromStdString(out).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// When parsing fails, or the document is not an object, the result is an empty object. Lookups
// then yield empty values and the test's comparison fails with a readable difference. The warning
// shows only the first 200 bytes, because a line can be over a megabyte long.
QJsonObject parsed(const QByteArray &line)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &e);
    if (e.error != QJsonParseError::NoError || !doc.isObject())
        qWarning() << "not a JSON object:" << line.left(200);
    return doc.object();
}

// The empty string when the answer has no "error" object, such as a receipt.
QString errorMessage(const QByteArray &line)
{
    return parsed(line).value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
}

// For a request made by hours(n) or requestOfSize(), the first row's detail is the number of
// hours, so this is how the stream tests tell which answer belongs to which line.
QString firstDetail(const QByteArray &line)
{
    return parsed(line)
        .value(QLatin1String("rows"))
        .toArray()
        .first()
        .toObject()
        .value(QLatin1String("detail"))
        .toString();
}

// The detail of the receipt's row with this code, or a null string.
QString detailOf(const QByteArray &line, const QString &code)
{
    // The first row whose "code" matches wins; a later row with the same code is never looked at.
    for (const QJsonValue &row : parsed(line).value(QLatin1String("rows")).toArray())
        if (row.toObject().value(QLatin1String("code")).toString() == code)
            return row.toObject().value(QLatin1String("detail")).toString();
    return {};
}

// A request for N hours of the middle level, whose first row's detail is N.
std::string hours(int n)
{
    // The number goes in as a JSON string, as the program reads it: hours(3) gives
    // {"category":"horasmedio","numerohorasmed":"3"}. No line feed is added, so each caller
    // chooses its own line ending.
    return R"({"category":"horasmedio","numerohorasmed":")" + std::to_string(n) + "\"}";
}

// A valid request exactly size bytes long: blanks pad it inside its braces.
std::string requestOfSize(std::size_t size)
{
    // The head is 45 bytes, so size must be at least 46. The blanks count as part of the request's
    // length, and the request still asks for 7 hours.
    const std::string head = R"({"category":"horasmedio","numerohorasmed":"7")";
    // Blanks fill size − 46 bytes before the closing brace, so the total is exactly size: for
    // 1048576 that is 45 + 1048530 + 1 bytes.
    return head + std::string(size - head.size() - 1, ' ') + "}";
}

// Written by hand rather than with the program's own check: what a terminal
// acts on, or what turns text around — C0 but the line feed, DEL, C1, the
// bidirectional embeddings, overrides and isolates, the line and paragraph
// separators.
QString firstControlCharacter(const std::string &s)
{
    // The scan works on raw bytes, so text that is not valid UTF-8 is looked at byte by byte
    // instead of being rejected.
    const auto *b = reinterpret_cast<const unsigned char *>(s.data());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned c = b[i];
        // Past the end the look-ahead bytes read as 0, which matches no second byte below, so a
        // lead byte at the very end is not read beyond the string and is not reported.
        const unsigned c1 = i + 1 < s.size() ? b[i + 1] : 0;
        const unsigned c2 = i + 2 < s.size() ? b[i + 2] : 0;
        // The line feed is allowed because answers are separated by it. The 0xC2 test is the
        // standard UTF-8 encoding of U+0080–U+009F. The two 0xE2 tests cover U+2028–U+202E and
        // U+2066–U+2069. Marks such as U+200E fall outside these ranges and pass.
        const bool bad = (c < 0x20 && c != '\n') || c == 0x7F || (c == 0xC2 && c1 >= 0x80 && c1 <= 0x9F) ||
                         (c == 0xE2 && c1 == 0x80 && c2 >= 0xA8 && c2 <= 0xAE) ||
                         (c == 0xE2 && c1 == 0x81 && c2 >= 0xA6 && c2 <= 0xA9);
        // The report is percent-encoded so that the QVERIFY2 message carries no control bytes
        // itself. It gives the byte in two hex digits, its offset, and up to 80 bytes from 40
        // before it: "ab\x1b" gives "byte 1b at 2 in: ab%1B".
        if (bad)
            return QStringLiteral("byte %1 at %2 in: %3")
                .arg(c, 2, 16, QLatin1Char('0'))
                .arg(i)
                .arg(QString::fromUtf8(
                    QByteArray::fromStdString(s.substr(i > 40 ? i - 40 : 0, 80)).toPercentEncoding()));
    }
    // A null string means nothing was found, and callers test for that with isEmpty().
    return {};
}

bool runningAsRoot()
{
    // Root reads files whatever their mode bits say, so a test of missing permission needs another
    // user when it runs as root.
    return ::geteuid() == 0;
}

// A copy of the program that the user "nobody" may run (the build tree may
// sit in a private folder, such as root's home), and the argv prefix that
// runs it as nobody.
struct AsNobody {
    // Holds the copy of the program; the folder and the copy go away with the object.
    QTemporaryDir dir;
    // Stays empty when the copy failed, and ready() reports that as not usable.
    std::vector<std::string> prefix;

    // Built once per unreadableInput row, before its loop, even for cases that never run as
    // nobody.
    AsNobody()
    {
        // A temporary folder is made for the owner alone, so both the folder and the copy are
        // opened to others (0755) before nobody can enter it and run the program.
        const QString copy = dir.filePath(QStringLiteral("pagarel-cli"));
        if (!QFile::copy(QStringLiteral(PAGAREL_CLI_PATH), copy))
            return;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(copy).constData(), 0755);
        // The switches match those ready() tries with /bin/true. 65534 is the uid and gid of the
        // user named "nobody" in the comment above, and "--" keeps the program's own arguments
        // from being read as setpriv options.
        prefix = {"/usr/bin/setpriv",
                  "--reuid=65534",
                  "--regid=65534",
                  "--clear-groups",
                  "--",
                  QFile::encodeName(copy).toStdString()};
    }
    // setpriv is there and may change the user (a container may not allow it).
    bool ready() const
    {
        // QProcess::execute returns a negative value when setpriv cannot be started or crashes,
        // and a non-zero status when it is refused the change of user. Either way the test is
        // skipped instead of failing.
        return !prefix.empty() && QProcess::execute(QStringLiteral("/usr/bin/setpriv"),
                                                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                     QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                                     QStringLiteral("/bin/true")}) == 0;
    }
};

} // namespace

// QtTest runs these slots in order, and each slot with a matching _data slot once per row of its
// table. The "units" call the program's functions directly; the others start the program as its
// own process.
class CliRobustTest : public QObject
{
    Q_OBJECT

private slots:
    void shownEscapesWhatActsOnATerminal_data();
    void shownEscapesWhatActsOnATerminal();
    void reasonsInSpanish_data();
    void reasonsInSpanish();
    void acceptedLocales_data();
    void acceptedLocales();
    void argumentsKeepTheirBytes_data();
    void argumentsKeepTheirBytes();

    void overlongRequests_data();
    void overlongRequests();
    void aHundredMegabyteLineCostsNoMemory();
    void endlessInputStaysFlat();
    void unreadableInput_data();
    void unreadableInput();
    void readFailureAfterSomeLines();
    void unwritableOutput_data();
    void unwritableOutput();
    void stopSignals_data();
    void stopSignals();
    void interruptedStreamLeavesWholeLines();
    void localeOfTheRequest_data();
    void localeOfTheRequest();
    void localeOfTheEnvironment_data();
    void localeOfTheEnvironment();
    void fileNameThatIsNotUtf8();
    void noControlCharacterReachesTheTerminal_data();
    void noControlCharacterReachesTheTerminal();
    void randomStreamsAreAnsweredLineForLine_data();
    void randomStreamsAreAnsweredLineForLine();
    void nameIsOneLineOfText_data();
    void nameIsOneLineOfText();
    void repeatedKeyDiscardsWhatItReplaces_data();
    void repeatedKeyDiscardsWhatItReplaces();
};

// --- units --------------------------------------------------------------------

void CliRobustTest::shownEscapesWhatActsOnATerminal_data()
{
    // The text given to shown() and the exact bytes it must return.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    // Plain text, accents, guillemets and the comma included, must come back unchanged.
    QTest::newRow("plain Spanish") << QByteArray("Pérez, Ana María «x» 12,5 $")
                                   << QByteArray("Pérez, Ana María «x» 12,5 $");
    // The backslash passes through as is, not doubled.
    QTest::newRow("backslash stays") << QByteArray("a\\b") << QByteArray("a\\b");
    // C0 bytes and DEL become \x with two uppercase hex digits.
    QTest::newRow("escape sequence") << QByteArray("a\x1b[2Jb") << QByteArray("a\\x1B[2Jb");
    QTest::newRow("title and bell") << QByteArray("\x1b]0;x\x07") << QByteArray("\\x1B]0;x\\x07");
    QTest::newRow("line feed, return, tab") << QByteArray("a\nb\rc\td") << QByteArray("a\\x0Ab\\x0Dc\\x09d");
    // The explicit length of 4 is needed because the one-argument constructor stops at the NUL.
    QTest::newRow("NUL and DEL") << QByteArray("a\0b\x7f", 4) << QByteArray("a\\x00b\\x7F");
    QTest::newRow("C1 next line and CSI") << QByteArray("a\xc2\x85"
                                                        "b\xc2\x9b"
                                                        "c")
                                          << QByteArray("a\\u{0085}b\\u{009B}c");
    // Split again because "f" is a hex digit.
    QTest::newRow("right-to-left override") << QByteArray("abc\xe2\x80\xae"
                                                          "fdp.exe")
                                            << QByteArray("abc\\u{202E}fdp.exe");
    // Both isolates are shown escaped, while the x between them stays.
    QTest::newRow("isolates") << QByteArray("\xe2\x81\xa6x\xe2\x81\xa9") << QByteArray("\\u{2066}x\\u{2069}");
    // Dates in Arabic carry them.
    QTest::newRow("marks stay") << QByteArray("\xd9\xa1\xe2\x80\x8f/\xe2\x80\x8e\xd8\x9c")
                                << QByteArray("\xd9\xa1\xe2\x80\x8f/\xe2\x80\x8e\xd8\x9c");
    // Split for the same reason: "b" is a hex digit.
    QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8"
                                                  "b")
                                    << QByteArray("a\\u{2028}b");
    // Bytes that are not valid UTF-8 are shown one at a time as \x: 0xC3 followed by "(" is not a
    // complete sequence, so 0xC3 is escaped alone and "(" stays.
    QTest::newRow("not UTF-8") << QByteArray("carp\xff\xc3(") << QByteArray("carp\\xFF\\xC3(");
    // These three bytes have the shape of a three-byte sequence but encode a surrogate, which
    // UTF-8 does not allow, so each byte is escaped as if invalid.
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\\xED\\xA0\\x80");
    // Split because "A" is a hex digit. The apostrophe is outside the ranges that are escaped, so
    // the name comes back as given.
    QTest::newRow("typographic apostrophe stays") << QByteArray("D\xe2\x80\x99"
                                                                "Alessandro")
                                                  << QByteArray("D\xe2\x80\x99"
                                                                "Alessandro");
}

// Three views of the same rule. shown() must return the expected bytes. hasControlCharacters(s,
// true) must be true exactly when shown() changes the text. And whatever shown() returns must pass
// the scanner above, which is written separately from the program.
void CliRobustTest::shownEscapesWhatActsOnATerminal()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    // toStdString() copies by size, so the NUL row keeps its NUL.
    const std::string s = text.toStdString();
    QCOMPARE(QByteArray::fromStdString(pagarel::cli::shown(s)), shown);
    QCOMPARE(pagarel::cli::hasControlCharacters(s, true), text != shown);
    QVERIFY(firstControlCharacter(pagarel::cli::shown(s)).isEmpty());
}

void CliRobustTest::reasonsInSpanish_data()
{
    // An errno value and a part of the Spanish wording it must produce.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("es una carpeta");
    QTest::newRow("EBADF") << EBADF << QStringLiteral("no está abierto");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("no hay permiso");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("no existe");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("no es una carpeta");
    QTest::newRow("EIO") << EIO << QStringLiteral("error de lectura o escritura");
    QTest::newRow("ENOMEM") << ENOMEM << QStringLiteral("memoria");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("no queda lugar en el disco");
    QTest::newRow("EPIPE") << EPIPE << QStringLiteral("la cerró");
    QTest::newRow("ECONNRESET") << ECONNRESET << QStringLiteral("se cortó la conexión");
    // EXDEV stands for any errno without wording of its own: the text must carry the number
    // itself.
    QTest::newRow("anything else") << EXDEV << QStringLiteral("error del sistema número %1").arg(EXDEV);
}

void CliRobustTest::reasonsInSpanish()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    const QString text = QString::fromStdString(pagarel::cli::reasonOf(error));
    // contains() rather than equality, so the checked phrase may sit inside a longer sentence; the
    // whole text is printed on failure.
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void CliRobustTest::acceptedLocales_data()
{
    // The locale name as raw bytes, so that an embedded NUL or a control byte can be tried.
    QTest::addColumn<QByteArray>("name");
    // Checking the decimal point proves that an accepted name reached the intended Qt locale:
    // es_AR gives a comma and en_US a point.
    QTest::addColumn<QString>("decimalPoint"); // empty: not accepted
    const QString comma = QStringLiteral(",");
    const QString point = QStringLiteral(".");
    QTest::newRow("es_AR") << QByteArray("es_AR") << comma;
    QTest::newRow("en_US") << QByteArray("en_US") << point;
    QTest::newRow("with its codeset") << QByteArray("es_AR.UTF-8") << comma;
    // The codeset is accepted both as glibc writes it and in its usual spelling, and other known
    // codesets are too.
    QTest::newRow("codeset as glibc writes it") << QByteArray("es_AR.utf8") << comma;
    QTest::newRow("another codeset") << QByteArray("es_AR.ISO-8859-1") << comma;
    QTest::newRow("modifier") << QByteArray("es_ES@euro") << comma;
    QTest::newRow("language alone") << QByteArray("es") << comma;
    // A territory written as digits is accepted, with a point as the decimal separator.
    QTest::newRow("territory in digits") << QByteArray("es_419") << point;
    QTest::newRow("three-letter language") << QByteArray("ast_ES") << comma;
    QTest::newRow("C") << QByteArray("C") << point;
    QTest::newRow("POSIX") << QByteArray("POSIX") << point;
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << point;
    QTest::newRow("C.utf8") << QByteArray("C.utf8") << point;
    QTest::newRow("trailing garbage") << QByteArray("es_AR garbage") << QString();
    QTest::newRow("a brace for a letter") << QByteArray("es_}R") << QString();
    QTest::newRow("unknown territory") << QByteArray("es_ZZ") << QString();
    QTest::newRow("territory missing") << QByteArray("es_") << QString();
    // The explicit size of 9 puts a NUL and more bytes inside the name; since the whole 9 bytes
    // reach the check, the NUL is seen and the name refused.
    QTest::newRow("NUL inside") << QByteArray("es_AR\0xyz", 9) << QString();
    QTest::newRow("unknown language") << QByteArray("xx_YY") << QString();
    // Both parts are known on their own, but the pair is refused.
    QTest::newRow("a pair Qt has no data for") << QByteArray("en_AR") << QString();
    QTest::newRow("codeset nobody knows") << QByteArray("es_AR.garbage") << QString();
    QTest::newRow("empty codeset") << QByteArray("es_AR.") << QString();
    QTest::newRow("empty modifier") << QByteArray("es_AR@") << QString();
    QTest::newRow("C with a modifier") << QByteArray("C@euro") << QString();
    QTest::newRow("hyphen") << QByteArray("es-AR") << QString();
    QTest::newRow("lowercase territory") << QByteArray("es_ar") << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("control character") << QByteArray("es_AR\x1b") << QString();
    // 106 bytes: a known locale followed by a long run of codeset letters.
    QTest::newRow("very long") << QByteArray("es_AR.") + QByteArray(100, 'u') << QString();
}

void CliRobustTest::acceptedLocales()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, decimalPoint);
    // The string_view carries the size, so bytes after an embedded NUL are part of what is
    // checked.
    const std::optional<QLocale> locale = pagarel::cli::acceptedLocale(std::string_view(name.data(), name.size()));
    QCOMPARE(locale.has_value(), !decimalPoint.isEmpty());
    if (locale)
        QCOMPARE(locale->decimalPoint(), decimalPoint);
}

void CliRobustTest::argumentsKeepTheirBytes_data()
{
    // One command-line argument as raw bytes, including sequences that are not valid UTF-8.
    QTest::addColumn<QByteArray>("argument");
    QTest::newRow("ASCII") << QByteArray("--jsonl");
    QTest::newRow("Spanish") << QByteArray("recibos-Pérez.jsonl");
    QTest::newRow("a byte that is not UTF-8") << QByteArray("req\xff.jsonl");
    QTest::newRow("Latin-1 name") << QByteArray("Per\xe9z");
    QTest::newRow("cut sequence at the end") << QByteArray("a\xc3");
    // A slash encoded in two bytes, which valid UTF-8 does not allow.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb2\x80");
    QTest::newRow("beyond the BMP") << QByteArray("\xf0\x9f\x98\x80 \xf0\x90\x82\x80");
    // A valid four-byte sequence followed by a continuation byte that belongs to nothing.
    QTest::newRow("beyond the BMP then a stray byte") << QByteArray("\xf0\x90\x82\x80\x80");
    QTest::newRow("option with a value") << QByteArray("--pdf-dir=carp\xff");
}

void CliRobustTest::argumentsKeepTheirBytes()
{
    QFETCH(QByteArray, argument);
    QByteArray program("pagarel-cli");
    // Built as the C runtime would hand it to main, with the null pointer after the last argument.
    char *argv[] = {program.data(), argument.data(), nullptr};
    const QStringList list = pagarel::cli::argumentsOf(2, argv);
    QCOMPARE(list.size(), 2);
    // The round trip must give back exactly the bytes given, so that a file name that is not UTF-8
    // can still open that very file.
    QCOMPARE(QByteArray::fromStdString(pagarel::cli::argumentBytes(list[1])), argument);
    // Text that is valid UTF-8 survives fromUtf8() and toUtf8() unchanged, while invalid bytes
    // turn into replacement characters and do not. So this tells the valid rows apart, and only
    // those are held to the plain UTF-8 reading.
    if (QString::fromUtf8(argument).toUtf8() == argument)
        QCOMPARE(list[1], QString::fromUtf8(argument)); // valid UTF-8 reads as it always did
}

// --- through the command ------------------------------------------------------

void CliRobustTest::overlongRequests_data()
{
    // --jsonl if true, --json if false.
    QTest::addColumn<bool>("stream");
    // Length of the request's own bytes; the line ending is not counted.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<bool>("answered"); // a receipt, else malformed as too long

    // Each case runs in both modes, with the mode as a prefix of its row name so that the names
    // stay unique.
    for (const bool stream : {true, false}) {
        const char *mode = stream ? "--jsonl: " : "one request: ";
        // The lambda returns QTestData& so that the row's values can be streamed straight after
        // it.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow((QByteArray(mode) + name).constData());
        };
        // Exactly the limit is still answered, whatever ending follows, so the CR of CRLF does not
        // count toward the length.
        row("the limit") << stream << qint64(kLimit) << QByteArray("\n") << true;
        row("the limit and CRLF") << stream << qint64(kLimit) << QByteArray("\r\n") << true;
        row("the limit, last without its end") << stream << qint64(kLimit) << QByteArray() << true;
        // One byte over the limit is refused in each of the three endings.
        row("a byte more") << stream << qint64(kLimit + 1) << QByteArray("\n") << false;
        row("a byte more, CRLF") << stream << qint64(kLimit + 1) << QByteArray("\r\n") << false;
        row("a byte more, last without its end") << stream << qint64(kLimit + 1) << QByteArray() << false;
        row("ten times the limit") << stream << qint64(10 * kLimit) << QByteArray("\n") << false;
    }
}

// A line over the limit is answered malformed, and the lines around it as ever.
void CliRobustTest::overlongRequests()
{
    QFETCH(bool, stream);
    QFETCH(qint64, size);
    QFETCH(QByteArray, ending);
    QFETCH(bool, answered);

    // The body comes from requestOfSize(), so an answered request shows 7 hours.
    const std::string request = requestOfSize(static_cast<std::size_t>(size)) + ending.toStdString();
    // With no ending, the long request must be the last line, since anything appended would join
    // it.
    const bool last = ending.isEmpty();
    // In stream mode the long line sits between a 3-hour line and, unless it is last, a 4-hour
    // line: for "the limit" with "\n" that is three lines answered 3, 7 and 4. A single request is
    // sent alone.
    const std::string input = stream ? hours(3) + "\n" + request + (last ? "" : hours(4) + "\n") : request;
    const Ended r = run(cli({stream ? "--jsonl" : "--json"}, input));
    QVERIFY(r.exited);
    // The run's status is 2 when any request was refused as malformed, 0 otherwise.
    QCOMPARE(r.status, answered ? 0 : 2);
    // Nothing on standard error: a line that is too long gets an answer, and the run itself has
    // not failed.
    QCOMPARE(r.err, std::string());
    const QList<QByteArray> lines = linesOf(r.out);
    // Stream mode: one answer per line, 2 or 3. Single mode: one answer.
    QCOMPARE(lines.size(), stream ? (last ? 2 : 3) : 1);
    // The long request's answer is the second line in stream mode.
    const QByteArray &answer = stream ? lines[1] : lines[0];
    if (answered) {
        QCOMPARE(firstDetail(answer), QStringLiteral("7"));
    } else {
        // Only the noun changes with the mode: "línea" for --jsonl, "solicitud" for --json.
        QCOMPARE(errorMessage(answer),
                 QStringLiteral("Solicitud mal formada: la %1 pasa de 1 MiB (1048576 bytes), el largo máximo de "
                                "una solicitud")
                     .arg(stream ? QStringLiteral("línea") : QStringLiteral("solicitud")));
    }
    // The lines around the long one must be answered as usual, so one bad line does not cost its
    // neighbours.
    if (stream) {
        QCOMPARE(firstDetail(lines[0]), QStringLiteral("3"));
        if (!last)
            QCOMPARE(firstDetail(lines[2]), QStringLiteral("4"));
    }
}

void CliRobustTest::aHundredMegabyteLineCostsNoMemory()
{
    // A 104857600-byte line of "x", then a sound 5-hour request.
    Child::Options o = cli({"--jsonl"}, std::string(100u << 20, 'x') + "\n" + hours(5) + "\n");
#if !defined(__SANITIZE_ADDRESS__)
    // 300 MiB is 307200 KiB, the unit that ulimit -v takes.
    o.addressSpace = rlim_t{300} << 20; // as "ulimit -v 307200"; the sanitizers need far more address space
#endif
    o.keepInputOpen = true; // so that the program is still there to be measured once it has answered
    Child child(std::move(o));
    // Two answers mean the long line has been read past and the next one answered.
    QVERIFY(child.waitFor([](const std::string &out) { return linesOf(out).size() == 2; }, 120s));
    // Measured while the program still runs, before its input is closed.
    const long peak = child.peakMemoryKiB();
    child.closeInput();
    const Ended r = child.wait(60s);
    QVERIFY2(r.exited, qPrintable(QStringLiteral("signal %1: %2").arg(r.signal).arg(QString::fromStdString(r.err))));
    // Status 2 because one of the two lines was refused.
    QCOMPARE(r.status, 2);
    const QList<QByteArray> lines = linesOf(r.out);
    QCOMPARE(lines.size(), 2);
    // Only the distinctive phrase is checked here; overlongRequests checks the whole message.
    QVERIFY(errorMessage(lines[0]).contains(QStringLiteral("pasa de 1 MiB")));
    QCOMPARE(firstDetail(lines[1]), QStringLiteral("5"));
    // The program itself takes about 12 MiB (more under the sanitizers); the line is never held.
    QVERIFY2(peak > 0 && peak < 64 * 1024, qPrintable(QString::number(peak)));
}

// /dev/zero is one line without end: answered once as too long, then read
// past for as long as it lasts, in the same few megabytes.
void CliRobustTest::endlessInputStaysFlat()
{
    // Both modes are tried, with /dev/zero named as the input file instead of given on standard
    // input.
    for (const bool stream : {true, false}) {
        Child::Options o = cli({stream ? "--jsonl" : "--json", "/dev/zero"});
#if !defined(__SANITIZE_ADDRESS__)
        // A tighter bound than the 100 MiB case, since nothing here needs to be kept either.
        o.addressSpace = rlim_t{200} << 20;
#endif
        Child child(std::move(o));
        QVERIFY(child.started());
        // The first line feed of output is the answer that the line is too long.
        QVERIFY(child.waitFor([](const std::string &out) { return out.find('\n') != std::string::npos; }, 30s));
        long peak = 0;
        if (stream) {
            // Hundreds of megabytes more go by, and then a stop.
            child.waitFor([](const std::string &) { return false; }, 1500ms);
            // Read after the stream has run on, so the figure covers the reading past the long
            // line and not only its start.
            peak = child.peakMemoryKiB();
            // /dev/zero never ends, so in stream mode only a signal stops the run.
            child.signal(SIGTERM);
        }
        const Ended r = child.wait(30s);
        if (stream) {
            // The program must die of that very signal, not exit with a status.
            QCOMPARE(r.signal, SIGTERM);
            QVERIFY2(peak > 0 && peak < 64 * 1024, qPrintable(QString::number(peak)));
        } else {
            // In single-request mode the program must exit by itself with status 2, without any
            // signal.
            QVERIFY(r.exited);
            QCOMPARE(r.status, 2);
        }
        const QList<QByteArray> lines = linesOf(r.out);
        // The NUL bytes form one line without end, so there is no second answer.
        QCOMPARE(lines.size(), 1);
        QVERIFY(errorMessage(lines[0]).contains(QStringLiteral("pasa de 1 MiB")));
    }
}

void CliRobustTest::unreadableInput_data()
{
    // A keyword that unreadableInput turns into the way the input is given.
    QTest::addColumn<QString>("how"); // how the input is given
    // The whole message after "pagarel-cli: "; %1 stands for the path given on the command line.
    QTest::addColumn<QString>("reason");
    QTest::newRow("standard input is a folder") << "stdin-folder"
                                                << "no se pudo leer la entrada estándar: es una carpeta";
    QTest::newRow("a folder by name") << "folder"
                                      << "no se pudo leer «%1»: es una carpeta";
    QTest::newRow("standard input closed") << "stdin-closed"
                                           << "no se pudo leer la entrada estándar: está cerrada";
    // A descriptor open for writing only gets the same wording as a closed one.
    QTest::newRow("standard input open for writing only") << "stdin-write-only"
                                                          << "no se pudo leer la entrada estándar: está cerrada";
    QTest::newRow("no such file") << "missing"
                                  << "no se puede abrir «%1»: no existe";
    QTest::newRow("a path through a file") << "through-file"
                                           << "no se puede abrir «%1»: una parte de la ruta no es una carpeta";
    QTest::newRow("a file without permission") << "no-permission"
                                               << "no se puede abrir «%1»: no hay permiso";
}

// Not the end of the input: a message with the reason, and status 4.
void CliRobustTest::unreadableInput()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    // One folder serves every case: it is itself the "folder" input, and it holds req.jsonl for
    // the others.
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string file = folder + "/req.jsonl";
    {
        QFile f(QString::fromStdString(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(hours(2) + "\n"));
    }
    AsNobody nobody;
    // The same failure is tried under --jsonl, --json and with no option, and must end alike in
    // each.
    for (const std::vector<std::string> &mode : std::vector<std::vector<std::string>>{{"--jsonl"}, {"--json"}, {}}) {
        Child::Options o = cli(mode);
        std::string named;
        int fd = -1;
        if (how == QLatin1String("stdin-folder")) {
            // A directory can be opened for reading, but reading from it fails with EISDIR; that
            // is the reason the message must give.
            fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
            o.in = Child::Stream::of(fd);
        } else if (how == QLatin1String("stdin-closed")) {
            o.in = Child::Stream::closed();
        } else if (how == QLatin1String("stdin-write-only")) {
            fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
            o.in = Child::Stream::of(fd);
        } else if (how == QLatin1String("folder")) {
            named = folder;
        } else if (how == QLatin1String("missing")) {
            named = folder + "/nada.jsonl";
        } else if (how == QLatin1String("through-file")) {
            // A path that goes through the regular file fails with ENOTDIR.
            named = file + "/x.jsonl";
        } else if (how == QLatin1String("no-permission")) {
            named = file;
            // The mode is set back to 0600 on every pass, since an earlier pass as an ordinary
            // user left it at 0. As root, 0600 on a file root owns keeps nobody from reading it.
            QVERIFY(::chmod(file.c_str(), 0600) == 0);
            if (runningAsRoot()) {
                // Root reads every file: nobody does not.
                if (!nobody.ready())
                    QSKIP("setpriv is needed to run as nobody");
                // argv[0], the program's path, is swapped for the setpriv prefix, which ends with
                // the path of the copy nobody can run.
                o.argv.erase(o.argv.begin());
                o.argv.insert(o.argv.begin(), nobody.prefix.begin(), nobody.prefix.end());
            } else {
                // Mode 0 keeps even the owner from reading, which is enough when not running as
                // root.
                QVERIFY(::chmod(file.c_str(), 0) == 0);
            }
        }
        if (!named.empty())
            o.argv.push_back(named);
        const Ended r = run(std::move(o));
        // The test's descriptor is closed only after the run has ended.
        if (fd >= 0)
            ::close(fd);
        const QString err = QString::fromStdString(r.err);
        QVERIFY2(r.exited, qPrintable(err));
        // Status 4 for input that cannot be read, and no answer on standard output.
        QCOMPARE(r.status, 4);
        QCOMPARE(r.out, std::string());
        // The standard-input cases have no %1 and leave named empty.
        const QString expected =
            reason.contains(QLatin1String("%1")) ? reason.arg(QString::fromStdString(named)) : reason;
        QCOMPARE(err, QStringLiteral("pagarel-cli: ") + expected + u'\n');
    }
}

// A read that fails after some lines: those lines keep their answers, and
// the run says why it stopped.
void CliRobustTest::readFailureAfterSomeLines()
{
    int ends[2];
    // The program reads one end of a connected socket pair as its standard input; the test writes
    // through the other.
    QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
    // A byte the test never reads: closing its end then resets the connection for the reader.
    QVERIFY(::write(ends[1], "x", 1) == 1);
    // Written before the program starts, so both requests are already waiting in the socket.
    const std::string lines = hours(1) + "\n" + hours(2) + "\n";
    QVERIFY(::write(ends[0], lines.data(), lines.size()) == ssize_t(lines.size()));
    Child::Options o = cli({"--jsonl"});
    o.in = Child::Stream::of(ends[1]);
    // The test's copy of the program's end is closed, so the program's copy is the only one left.
    Child child(std::move(o));
    ::close(ends[1]);
    // Waiting for both answers before closing the other end ensures the two lines were read before
    // the connection is reset; otherwise fewer answers could come.
    QVERIFY(child.waitFor([](const std::string &out) { return linesOf(out).size() == 2; }, 30s));
    ::close(ends[0]);
    const Ended r = child.wait();
    QVERIFY(r.exited);
    // The answers already given stand, yet the run still ends with status 4 and says why it
    // stopped.
    QCOMPARE(r.status, 4);
    QCOMPARE(linesOf(r.out).size(), 2);
    QCOMPARE(QString::fromStdString(r.err),
             QStringLiteral("pagarel-cli: no se pudo leer la entrada estándar: se cortó la conexión\n"));
}

void CliRobustTest::unwritableOutput_data()
{
    // Where standard output goes: /dev/full, a pipe whose reader is gone, or a closed descriptor.
    QTest::addColumn<QString>("output");
    // The wording of the system's reason, as reasonsInSpanish checks it.
    QTest::addColumn<QString>("reason");
    QTest::newRow("a full disk") << "/dev/full"
                                 << "no queda lugar en el disco";
    QTest::newRow("a pipe nobody reads") << "pipe"
                                         << "quien leía la salida la cerró";
    QTest::newRow("closed") << "closed"
                            << "el descriptor de archivo no está abierto";
}

// Answers that cannot be written: status 5 and a message, never a silent
// death by SIGPIPE nor the status of a malformed request.
void CliRobustTest::unwritableOutput()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    // A mode's arguments and the start of the message it must give; --cargos writes the catalogue,
    // not answers, and names that instead.
    struct Mode {
        std::vector<std::string> args;
        const char *told;
    };
    const char *answers = "pagarel-cli: no se pudieron escribir las respuestas en la salida estándar: ";
    for (const Mode &mode :
         {Mode{{"--jsonl"}, answers}, Mode{{"--json"}, answers}, Mode{{}, answers},
          Mode{{"--cargos"}, "pagarel-cli: no se pudo escribir el catálogo en la salida estándar: "}}) {
        // Only --jsonl reads a second line, so only it is given one.
        const bool stream = !mode.args.empty() && mode.args[0] == "--jsonl";
        Child::Options o = cli(mode.args, hours(1) + "\n" + (stream ? hours(2) + "\n" : ""));
        int fd = -1;
        int pipeEnds[2] = {-1, -1};
        if (output == QLatin1String("pipe")) {
            // The read end is closed at once, so a write to the pipe fails with EPIPE and raises
            // SIGPIPE.
            QVERIFY(::pipe2(pipeEnds, O_CLOEXEC) == 0);
            ::close(pipeEnds[0]);
            o.out = Child::Stream::of(pipeEnds[1]);
        } else if (output == QLatin1String("closed")) {
            o.out = Child::Stream::closed();
        } else {
            // Any write to /dev/full fails with ENOSPC.
            fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            o.out = Child::Stream::of(fd);
        }
        const Ended r = run(std::move(o));
        // The test's copies of the output descriptors are closed after the run.
        for (int f : {fd, pipeEnds[1]})
            if (f >= 0)
                ::close(f);
        const QString err = QString::fromStdString(r.err);
        // When the program died of a signal, the message gives its number.
        QVERIFY2(r.exited, qPrintable(QStringLiteral("signal %1").arg(r.signal)));
        QCOMPARE(r.status, 5);
        // startsWith(), so the message may go on after the reason.
        QVERIFY2(err.startsWith(QString::fromUtf8(mode.told) + reason), qPrintable(err));
    }
}

void CliRobustTest::stopSignals_data()
{
    QTest::addColumn<int>("signal");
    // 3 means three requests answered before the signal; 0 means the signal comes while the
    // program waits for its first line.
    QTest::addColumn<int>("answered"); // lines answered before the signal
    // Each stop signal gets both cases, six rows in all.
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        const QByteArray name = s == SIGINT ? "SIGINT" : s == SIGTERM ? "SIGTERM" : "SIGHUP";
        QTest::newRow((name + " after three lines").constData()) << s << 3;
        QTest::newRow((name + " while waiting for the first").constData()) << s << 0;
    }
}

// A stop signal between lines, or while the program waits for one: every
// answer given is whole, and the program dies of that very signal.
void CliRobustTest::stopSignals()
{
    QFETCH(int, signal);
    QFETCH(int, answered);
    Child::Options o = cli({"--jsonl"});
    // Input stays open, so the program is reading, not finishing, when the signal comes.
    o.keepInputOpen = true;
    Child child(std::move(o));
    for (int i = 0; i < answered; ++i)
        child.write(hours(i + 1) + "\n");
    // The signal is sent only after every request written has been answered.
    QVERIFY(child.waitFor([&](const std::string &out) { return int(linesOf(out).size()) == answered; }, 30s));
    // Time to be waiting in its read again.
    child.waitFor([](const std::string &) { return false; }, 200ms);
    child.signal(signal);
    const Ended r = child.wait(10s);
    // The program must not ignore the signal and sit until the wait gives up.
    QVERIFY(!r.timedOut);
    // It must die of that very signal rather than exit with a status.
    QCOMPARE(r.signal, signal);
    const QList<QByteArray> lines = linesOf(r.out);
    // Exactly the answers given before the signal, each of them whole.
    QCOMPARE(int(lines.size()), answered);
    for (int i = 0; i < answered; ++i)
        QCOMPARE(firstDetail(lines[i]), QString::number(i + 1));
}

// A stop at any moment of a long stream: every answer written is whole.
void CliRobustTest::interruptedStreamLeavesWholeLines()
{
    std::string input;
    // 200000 lines whose hours cycle from 0 to 39, so line i must be answered with i % 40.
    for (int i = 0; i < 200000; ++i)
        input += hours(i % 40) + "\n";
    // A fixed seed makes the delays the same on every run.
    std::mt19937 random(20);
    for (int attempt = 0; attempt < 5; ++attempt) {
        Child child(cli({"--jsonl"}, input));
        child.waitFor([](const std::string &) { return false; },
                      std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 600)(random)));
        // Odd attempts send SIGINT, even ones SIGTERM.
        const int s = attempt % 2 ? SIGINT : SIGTERM;
        child.signal(s);
        const Ended r = child.wait(30s);
        // The program may also have finished the stream before the signal came, and then it exits
        // with 0.
        QVERIFY(r.signal == s || (r.exited && r.status == 0));
        // Output is empty or ends with a line feed: no answer is cut in the middle.
        QVERIFY(r.out.empty() || r.out.back() == '\n');
        const QList<QByteArray> lines = linesOf(r.out);
        // The answers written are in order, from the first line on, whatever their number.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(firstDetail(lines[i]), QString::number(i % 40));
    }
}

void CliRobustTest::localeOfTheRequest_data()
{
    QTest::addColumn<QByteArray>("locale");
    // The 12-hour request's "punbasicos" with the separator the locale gives.
    QTest::addColumn<QString>("punbasicos"); // empty: malformed, naming "locale"
    QTest::newRow("es_AR") << QByteArray("es_AR") << QStringLiteral("776,4");
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QStringLiteral("776.4");
    QTest::newRow("POSIX") << QByteArray("POSIX") << QStringLiteral("776.4");
    QTest::newRow("es_AR.UTF-8") << QByteArray("es_AR.UTF-8") << QStringLiteral("776,4");
    QTest::newRow("es_AR garbage") << QByteArray("es_AR garbage") << QString();
    QTest::newRow("es_}R") << QByteArray("es_}R") << QString();
    QTest::newRow("es_ZZ") << QByteArray("es_ZZ") << QString();
    QTest::newRow("es_") << QByteArray("es_") << QString();
    QTest::newRow("es_AR NUL xyz") << QByteArray("es_AR\\u0000xyz") << QString();
}

void CliRobustTest::localeOfTheRequest()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, punbasicos);
    const std::string request =
        R"({"locale":")" + locale.toStdString() + R"(","category":"horasmedio","numerohorasmed":"12"})";
    // The environment is en_US, so a comma in the answer can come only from the request's locale.
    const Ended r = run(cli({"--json"}, request, "en_US.UTF-8"));
    QVERIFY(r.exited);
    // The whole output is one answer, parsed as one document.
    const QJsonObject answer = parsed(QByteArray::fromStdString(r.out));
    if (punbasicos.isEmpty()) {
        QCOMPARE(r.status, 2);
        // The message must name the key "locale", quotes included.
        QVERIFY(errorMessage(QByteArray::fromStdString(r.out)).contains(QStringLiteral("\"locale\"")));
    } else {
        QCOMPARE(r.status, 0);
        // The two locales give the same figure, with only the decimal separator different.
        QCOMPARE(answer.value(QLatin1String("header")).toObject().value(QLatin1String("punbasicos")).toString(),
                 punbasicos);
    }
}

void CliRobustTest::localeOfTheEnvironment_data()
{
    // LC_ALL, LC_NUMERIC and LANG as the program sees them; an empty value counts as unset.
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcNumeric");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("punbasicos"); // empty: malformed
    // Variable=«value», as the message quotes it.
    QTest::addColumn<QString>("told");       // the variable a malformed answer names
    QTest::newRow("LC_ALL es_AR") << "es_AR.UTF-8"
                                  << ""
                                  << ""
                                  << "776,4"
                                  << "";
    QTest::newRow("LC_ALL en_US") << "en_US.UTF-8"
                                  << ""
                                  << ""
                                  << "776.4"
                                  << "";
    QTest::newRow("LC_ALL C.UTF-8") << "C.UTF-8"
                                    << ""
                                    << ""
                                    << "776.4"
                                    << "";
    // LC_NUMERIC outranks LANG: a point, although LANG asks for a comma.
    QTest::newRow("LC_NUMERIC before LANG") << ""
                                            << "en_US.UTF-8"
                                            << "es_AR.UTF-8"
                                            << "776.4"
                                            << "";
    QTest::newRow("LANG alone") << ""
                                << ""
                                << "es_AR.UTF-8"
                                << "776,4"
                                << "";
    // With no variable set, the C locale gives a point.
    QTest::newRow("nothing set: C") << ""
                                    << ""
                                    << ""
                                    << "776.4"
                                    << "";
    // A bad LC_ALL is refused although LANG holds a good locale, and LC_ALL is the variable named.
    QTest::newRow("LC_ALL es_ZZ") << "es_ZZ"
                                  << ""
                                  << "es_AR.UTF-8"
                                  << ""
                                  << "LC_ALL=«es_ZZ»";
    QTest::newRow("LC_NUMERIC es_") << ""
                                    << "es_"
                                    << "es_AR.UTF-8"
                                    << ""
                                    << "LC_NUMERIC=«es_»";
    QTest::newRow("LANG with garbage") << ""
                                       << ""
                                       << "es_AR garbage"
                                       << ""
                                       << "LANG=«es_AR garbage»";
    // The escape byte in LANG must come back as \x1B inside the message, and the scan of standard
    // output below must find no control byte.
    QTest::newRow("LANG with an escape") << ""
                                         << ""
                                         << "es_AR\x1b[2J"
                                         << ""
                                         << "LANG=«es_AR\\x1B[2J»";
}

// The environment's locale is checked as a request's is: a request that
// leaves its locale to a bad one is malformed, saying which variable holds
// what; a request that names its own is answered as ever.
void CliRobustTest::localeOfTheEnvironment()
{
    QFETCH(QString, lcAll);
    QFETCH(QString, lcNumeric);
    QFETCH(QString, lang);
    QFETCH(QString, punbasicos);
    QFETCH(QString, told);
    // Each row runs twice: once leaving the locale to the environment, once with "locale":"es_AR"
    // in the request, which must always be answered with a comma.
    for (const bool ownLocale : {false, true}) {
        Child::Options o = cli({"--json"}, std::string(ownLocale ? R"({"locale":"es_AR",)" : "{") +
                                               R"("category":"horasmedio","numerohorasmed":"12"})");
        // All three variables are given on each run, empty or not, so the default from cli() plays
        // no part.
        o.env = {
            {"LC_ALL", lcAll.toStdString()}, {"LC_NUMERIC", lcNumeric.toStdString()}, {"LANG", lang.toStdString()}};
        const Ended r = run(std::move(o));
        QVERIFY(r.exited);
        // This is where the escape from LANG would reach the terminal if it were not escaped.
        QVERIFY2(firstControlCharacter(r.out).isEmpty(), qPrintable(firstControlCharacter(r.out)));
        const QByteArray out = QByteArray::fromStdString(r.out);
        // Read before the status is known; it comes out empty for a refused request.
        const QString points =
            parsed(out).value(QLatin1String("header")).toObject().value(QLatin1String("punbasicos")).toString();
        if (ownLocale) {
            QCOMPARE(r.status, 0);
            QCOMPARE(points, QStringLiteral("776,4"));
        } else if (punbasicos.isEmpty()) {
            QCOMPARE(r.status, 2);
            QCOMPARE(errorMessage(out), QStringLiteral("Solicitud mal formada: la configuración regional del sistema "
                                                       "no es válida (%1): indique \"locale\" en la solicitud, "
                                                       "como \"es_AR\"")
                                            .arg(told));
        } else {
            QCOMPARE(r.status, 0);
            QCOMPARE(points, punbasicos);
        }
    }
}

// The file system's own bytes: a name that is not UTF-8 opens that very
// file, and a message that echoes it shows it escaped.
void CliRobustTest::fileNameThatIsNotUtf8()
{
    QTemporaryDir dir;
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    // The name has a 0xFF byte, so it is not valid UTF-8; the file is made with open() so those
    // bytes reach the file system as written.
    const std::string name = folder + "/req\xff.jsonl";
    {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const std::string text = hours(9) + "\n";
        QVERIFY(::write(fd, text.data(), text.size()) == ssize_t(text.size()));
        ::close(fd);
    }
    const Ended found = run(cli({"--jsonl", name}));
    QVERIFY(found.exited);
    // Nothing on standard error, so the file was found and read.
    QCOMPARE(QString::fromStdString(found.err), QString());
    QCOMPARE(found.status, 0);
    // value(0) gives an empty line instead of failing when there is no answer at all.
    QCOMPARE(firstDetail(linesOf(found.out).value(0)), QStringLiteral("9"));
    ::unlink(name.c_str()); // QTemporaryDir cannot name it

    // A missing file whose name also holds an escape sequence: both the 0xFF and the ESC must come
    // back as \x escapes.
    const Ended missing = run(cli({"--jsonl", folder + "/nada\xff\x1b[2J.jsonl"}));
    QCOMPARE(missing.status, 4);
    // The temporary folder goes into the expected text unchanged, which holds while its path has
    // nothing that needs escaping.
    QCOMPARE(missing.err, "pagarel-cli: no se puede abrir «" + folder + "/nada\\xFF\\x1B[2J.jsonl»: no existe\n");
}

void CliRobustTest::noControlCharacterReachesTheTerminal_data()
{
    // Command-line arguments; an empty list means the text receipt.
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("shows"); // on standard output or standard error
    // A position request whose "cargox" holds JSON escapes for ESC, U+0085 and U+202E, so the raw
    // characters exist only once the program has decoded them.
    const QByteArray position =
        R"({"category":"cargo","cargo":{"row":0,"codeRow":0,"codcargo":"999","punbas":"1000","compbas":"0",)"
        R"("proljor":"0","jorcom":"0","tardif":"0","cargox":"X\u001b[2J\u0085\u202eY"}})";
    // An unknown option whose text holds a terminal title sequence and a bell.
    QTest::newRow("unknown option") << QByteArrayList{"--\x1b]0;x\x07"} << QByteArray() << QByteArray("\\x1B]0;x\\x07");
    // Only the part after the escape is looked for, so any form of showing the ESC passes as long
    // as the scanner finds no raw control byte.
    QTest::newRow("unknown key, text") << QByteArrayList{} << QByteArray(R"({"\u001b[31m":1})") << QByteArray("[31m");
    QTest::newRow("a position's name, text receipt")
        << QByteArrayList{} << position << QByteArray("X\\x1B[2J\\u{0085}\\u{202E}Y");
    QTest::newRow("a position's name, JSON")
        << QByteArrayList{"--json"} << position << QByteArray("X\\u001b[2J\\u0085\\u202eY");
    // The explained output shows them as the text receipt does.
    QTest::newRow("a position's name, explained")
        << QByteArrayList{"--explicar"} << position << QByteArray("X\\x1B[2J\\u{0085}\\u{202E}Y");
}

// Whatever a request or a command line holds, what the program writes acts
// on no terminal: escaped in text, \u escapes in JSON.
void CliRobustTest::noControlCharacterReachesTheTerminal()
{
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, shows);
    std::vector<std::string> a;
    for (const QByteArray &arg : args)
        a.push_back(arg.toStdString());
    // Both standard output and standard error are checked, since a message may go to either.
    const Ended r = run(cli(a, input.toStdString()));
    QVERIFY(r.exited);
    QVERIFY2(firstControlCharacter(r.out).isEmpty(), qPrintable(firstControlCharacter(r.out)));
    QVERIFY2(firstControlCharacter(r.err).isEmpty(), qPrintable(firstControlCharacter(r.err)));
    // The visible form must appear somewhere, which proves the characters were escaped and not
    // just dropped.
    QVERIFY2((r.out + r.err).find(shows.toStdString()) != std::string::npos, (r.out + r.err).c_str());
}

void CliRobustTest::randomStreamsAreAnsweredLineForLine_data()
{
    // Three seeds, each a fixed and repeatable stream.
    QTest::addColumn<unsigned>("seed");
    for (const unsigned seed : {1u, 2u, 3u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// A property: a stream of arbitrary bytes, control characters, broken JSON,
// texts with escapes and overlong lines gets exactly one answer per line,
// each a JSON object, in order, and nothing that acts on a terminal.
void CliRobustTest::randomStreamsAreAnsweredLineForLine()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    // pick(n) is uniform over 0 to n − 1.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // JSON punctuation, JSON escapes for control and direction characters and a lone surrogate,
    // raw control bytes, bytes that are not valid UTF-8, the program's key words and an
    // out-of-range number, joined at random into half-formed requests.
    static const char *const pieces[] = {"{",
                                         "}",
                                         "\"",
                                         ":",
                                         ",",
                                         "[",
                                         "]",
                                         "\\",
                                         "\\u001b",
                                         "\\u0085",
                                         "\\u202e",
                                         "\\ud800",
                                         "\\n",
                                         "\r",
                                         "\t",
                                         "\x1b[2J",
                                         "\xc2\x85",
                                         "\xe2\x80\xae",
                                         "\xff",
                                         "\xc3",
                                         "\x00",
                                         "\x7f",
                                         "Docente",
                                         "cargox",
                                         "locale",
                                         "es_AR",
                                         "C.UTF-8",
                                         "true",
                                         "null",
                                         "1e400",
                                         "category",
                                         "horassup",
                                         "Pérez",
                                         " ",
                                         "\"Docente\":\"",
                                         "\"locale\":\"",
                                         "\"cargo\":{\"cargox\":\""};
    std::string input;
    // Only the sound requests have a known answer to check.
    std::vector<int> markers; // per line: the hours of a sound request, or -1
    const int lines = 400;
    for (int i = 0; i < lines; ++i) {
        // Kinds 0–3 give a sound request (4 in 10), 4–5 a run of pieces, 6–7 random bytes, 8 a
        // name holding an escaped control character, 9 an overlong line or a few carriage returns.
        const int kind = pick(10);
        std::string line;
        int marker = -1;
        if (kind < 4) {
            marker = pick(40);
            line = hours(marker);
        } else if (kind < 6) {
            // Up to 39 pieces.
            for (int n = pick(40); n > 0; --n) {
                const char *p = pieces[pick(int(std::size(pieces)))];
                // For the NUL piece strlen() would give 0, so one byte is appended instead.
                line.append(p, *p ? std::strlen(p) : 1);
            }
        } else if (kind < 8) {
            for (int n = pick(200); n > 0; --n) {
                char c = static_cast<char>(pick(256));
                // A line feed would split the line and upset the count of answers, so it becomes a
                // blank.
                line.push_back(c == '\n' ? ' ' : c);
            }
        } else if (kind < 9) {
            static const char hex[] = "0123456789abcdef";
            const int c = pick(2) ? pick(32) : 0x7f + pick(0x21);
            line = R"({"category":"horasmedio","numerohorasmed":"1","Docente":"a\u00)" + std::string(1, hex[c >> 4]) +
                   hex[c & 15] + R"(b"})";
        } else if (pick(20) == 0) {
            // One time in twenty the line is from 1 to 1000 bytes over the limit.
            line = std::string(kLimit + 1 + pick(1000), 'z');
        } else {
            // Otherwise zero to two carriage returns, so empty lines and lines of CRs alone get
            // tried.
            line = std::string(pick(3), '\r');
        }
        markers.push_back(marker);
        input += line;
        // One line in eight ends with CRLF.
        input += pick(8) == 0 ? "\r\n" : "\n";
    }
    const Ended r = run(cli({"--jsonl"}, input), 120s);
    QVERIFY(r.exited);
    // 2 because some random lines are malformed, 0 only if none was.
    QVERIFY(r.status == 0 || r.status == 2);
    QVERIFY2(firstControlCharacter(r.out).isEmpty(), qPrintable(firstControlCharacter(r.out)));
    QVERIFY2(firstControlCharacter(r.err).isEmpty(), qPrintable(firstControlCharacter(r.err)));
    const QList<QByteArray> answers = linesOf(r.out);
    // Exactly one answer per line, empty and overlong lines included.
    QCOMPARE(int(answers.size()), lines);
    for (int i = 0; i < lines; ++i) {
        const QJsonObject o = parsed(answers[i]);
        // Each answer is an object with either rows or an error; the line is printed on failure.
        QVERIFY2(o.contains(QLatin1String("rows")) || o.contains(QLatin1String("error")), answers[i].constData());
        // Sound requests keep their own answers: the first detail is the hours they asked for.
        if (markers[std::size_t(i)] >= 0)
            QCOMPARE(firstDetail(answers[i]), QString::number(markers[std::size_t(i)]));
    }
}

void CliRobustTest::nameIsOneLineOfText_data()
{
    QTest::addColumn<QByteArray>("name"); // as the request writes it, JSON escapes and all
    QTest::addColumn<QString>("kept");    // the receipt's name, or a null string when the request is malformed
    // A null QString marks rows where the name is refused.
    const QString refused;
    // Every row from here to the line separator is refused.
    QTest::newRow("escape sequences") << QByteArray(R"(Ana\u001b[2J\u001b]0;x\u0007)") << refused;
    // The forged line would read as a second line of the receipt.
    QTest::newRow("line feed and a forged line") << QByteArray(R"(Ana\nLiquido a pagar  $ 999999\r)") << refused;
    QTest::newRow("tab") << QByteArray(R"(Ana\tMaría)") << refused;
    QTest::newRow("NUL") << QByteArray(R"(Ana\u0000)") << refused;
    QTest::newRow("unit separator, last of C0") << QByteArray(R"(Ana\u001f)") << refused;
    QTest::newRow("DEL") << QByteArray(R"(Ana\u007f)") << refused;
    QTest::newRow("C1, first") << QByteArray(R"(Ana\u0080)") << refused;
    // Split because "2" is a hex digit.
    QTest::newRow("C1 CSI, raw UTF-8") << QByteArray("Ana\xc2\x9b"
                                                     "2J")
                                       << refused;
    QTest::newRow("C1, last") << QByteArray(R"(Ana\u009f)") << refused;
    QTest::newRow("left-to-right embedding") << QByteArray(R"(Ana\u202a)") << refused;
    QTest::newRow("right-to-left override") << QByteArray(R"(Ana\u202eanA)") << refused;
    QTest::newRow("override, raw UTF-8") << QByteArray("Ana\xe2\x80\xae") << refused;
    QTest::newRow("left-to-right isolate") << QByteArray(R"(Ana\u2066)") << refused;
    QTest::newRow("pop directional isolate") << QByteArray(R"(Ana\u2069)") << refused;
    QTest::newRow("line separator") << QByteArray(R"(Ana\u2028)") << refused;
    QTest::newRow("paragraph separator") << QByteArray(R"(Ana\u2029)") << refused;
    // What one line of a name may hold.
    QTest::newRow("accents and capitals") << QByteArray("Pérez, Ana María") << QStringLiteral("Pérez, Ana María");
    // QStringLiteral("") is empty but not null, so an empty name counts as accepted, not refused.
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("");
    // U+00A0 is the first character past the C1 range and is kept, as is the one after it.
    QTest::newRow("no-break space") << QByteArray(R"(Ana\u00a0Paz)") << QStringLiteral("Ana\u00a0Paz");
    QTest::newRow("first after C1") << QByteArray(R"(Ana\u00a1)") << QStringLiteral("Ana¡");
    QTest::newRow("left-to-right mark") << QByteArray(R"(Ana\u200e)") << QStringLiteral("Ana\u200e");
    // U+206A is just past the isolates and is kept.
    QTest::newRow("beyond the isolates") << QByteArray(R"(Ana\u206a)") << QStringLiteral("Ana\u206a");
    // JSON-escaped quotes come back as plain quotes in the kept name.
    QTest::newRow("apostrophe and quote") << QByteArray(R"(O'Brien \"Tito\")") << QStringLiteral("O'Brien \"Tito\"");
}

// The name box holds one line of text: a request's name that would act on a
// terminal, break the line or turn the text around is malformed, naming it.
void CliRobustTest::nameIsOneLineOfText()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, kept);
    // The name is pasted in raw, so its JSON escapes are decoded by the program and not by this
    // test.
    const std::string request =
        R"({"category":"horasmedio","numerohorasmed":"3","Docente":")" + name.toStdString() + "\"}";
    // --json and --jsonl must treat the name alike.
    for (const char *mode : {"--json", "--jsonl"}) {
        const Ended r = run(cli({mode}, request + "\n"));
        QVERIFY(r.exited);
        const QList<QByteArray> answers = linesOf(r.out);
        QCOMPARE(int(answers.size()), 1);
        // A refused name gives status 2 and one fixed message, whichever character caused it.
        if (kept.isNull()) {
            QCOMPARE(r.status, 2);
            QCOMPARE(errorMessage(answers[0]),
                     QStringLiteral("Solicitud mal formada: \"Docente\" debe ser una línea de texto, sin caracteres "
                                    "de control ni cambios de dirección del texto"));
        } else {
            QCOMPARE(r.status, 0);
            // The answer names the field "docente", in lowercase, while the request writes
            // "Docente".
            QCOMPARE(parsed(answers[0]).value(QLatin1String("docente")).toString(), kept);
        }
    }
}

void CliRobustTest::repeatedKeyDiscardsWhatItReplaces_data()
{
    // Extra keys, with a comma after the base request's last key.
    QTest::addColumn<QByteArray>("keys");   // added to a request for 3 hours of the middle level
    // The detail of the row with code 010, which follows the last "antiguedad".
    QTest::addColumn<QString>("seniority"); // row 010's detail, or a null string when malformed
    // Compared as a prefix after "Solicitud mal formada: ".
    QTest::addColumn<QString>("reason");    // what a malformed answer says
    // A null QString marks a refused request.
    const QString none;
    const QString number =
        QStringLiteral("JSON no válido: un número no es válido o no cabe en un número de coma flotante");
    // 400 sevens are far beyond what a double can hold.
    const QByteArray digits400(400, '7');
    QTest::newRow("1e400 replaced") << QByteArray(R"("antiguedad":1e400,"antiguedad":3)") << QStringLiteral("15 %")
                                    << none;
    QTest::newRow("-1e400 replaced") << QByteArray(R"("antiguedad":-1e400,"antiguedad":3)") << QStringLiteral("15 %")
                                     << none;
    // 2^64 does not fit in a 64-bit integer.
    QTest::newRow("2^64 replaced") << QByteArray(R"("antiguedad":18446744073709551616,"antiguedad":3)")
                                   << QStringLiteral("15 %") << none;
    // One below the smallest signed 64-bit integer; the value that replaces it is 4.
    QTest::newRow("below -2^63 replaced")
        << QByteArray(R"("antiguedad":-9223372036854775809,"antiguedad":4)") << QStringLiteral("30 %") << none;
    QTest::newRow("400 digits replaced") << "\"antiguedad\":" + digits400 + ",\"antiguedad\":3"
                                         << QStringLiteral("15 %") << none;
    // Two values in a row are replaced, and only the third is read.
    QTest::newRow("replaced twice") << QByteArray(R"("antiguedad":1e400,"antiguedad":2e999,"antiguedad":5)")
                                    << QStringLiteral("40 %") << none;
    QTest::newRow("inside a replaced array")
        << QByteArray(R"("antiguedad":[1,1e400],"antiguedad":3)") << QStringLiteral("15 %") << none;
    // The whole position object is replaced, including the out-of-range number inside it.
    QTest::newRow("inside a replaced position")
        << QByteArray(R"("cargo":{"row":1e400},"cargo":{"codcargo":"734"},"antiguedad":3)") << QStringLiteral("15 %")
        << none;
    QTest::newRow("after kept nulls") << QByteArray(R"("cargo":{"row":null,"codeRow":null},"antiguedad":1e400,)"
                                                    R"("antiguedad":3)")
                                      << QStringLiteral("15 %") << none;
    QTest::newRow("between nulls") << QByteArray(R"("category":null,"antiguedad":1e400,"antiguedad":3,)"
                                                 R"("category":"horasmedio","cargo":{"row":null})")
                                   << QStringLiteral("15 %") << none;
    // Inside a string, 1e400 is only text and is never read as a number.
    QTest::newRow("inside a string, untouched")
        << QByteArray(R"("Docente":"1e400","antiguedad":3)") << QStringLiteral("15 %") << none;
    // What is kept must still be a number that fits.
    QTest::newRow("1e400 kept") << QByteArray(R"("antiguedad":3,"antiguedad":1e400)") << none << number;
    QTest::newRow("2^64 kept, alone") << QByteArray(R"("antiguedad":18446744073709551616)") << none << number;
    // A key that is not repeated keeps its out-of-range value, even inside an array, although
    // antiguedad's own is replaced.
    QTest::newRow("kept inside an array")
        << QByteArray(R"("zona":[1e400],"antiguedad":1e400,"antiguedad":3)") << none << number;
    // zona's out-of-range value is replaced, but antiguedad's last one is not.
    QTest::newRow("kept, after a replaced one")
        << QByteArray(R"("zona":1e400,"zona":1,"antiguedad":3,"antiguedad":1e400)") << none << number;
    // A value that is not a number at all is malformed wherever it stands.
    QTest::newRow("leading zero replaced")
        << QByteArray(R"("antiguedad":01,"antiguedad":3)") << none << QStringLiteral("JSON no válido: ");
    QTest::newRow("bare minus replaced") << QByteArray(R"("antiguedad":-,"antiguedad":3)") << none
                                         << QStringLiteral("JSON no válido: ");
    // The unknown key is what is reported, not its out-of-range first value.
    QTest::newRow("unknown key, out of range")
        << QByteArray(R"("x":1e400,"x":1,"antiguedad":3)") << none << QStringLiteral("clave desconocida: \"x\"");
}

// A repeated key: the last value counts, and what it replaces is not read, so
// a number out of range there does not make the request malformed.
void CliRobustTest::repeatedKeyDiscardsWhatItReplaces()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, seniority);
    QFETCH(QString, reason);
    // The base request asks for 3 hours, so the first row's detail is 3 whatever the extra keys
    // hold.
    const std::string request = R"({"category":"horasmedio","numerohorasmed":"3",)" + keys.toStdString() + "}\n";
    const Ended r = run(cli({"--jsonl"}, request));
    QVERIFY(r.exited);
    const QList<QByteArray> answers = linesOf(r.out);
    QCOMPARE(int(answers.size()), 1);
    if (seniority.isNull()) {
        QCOMPARE(r.status, 2);
        const QString told = errorMessage(answers[0]);
        // The JSON reasons are checked only up to where the system's detail begins.
        QVERIFY2(told.startsWith(QStringLiteral("Solicitud mal formada: ") + reason), qPrintable(told));
    } else {
        QCOMPARE(r.status, 0);
        // For a repeated key, the value that counts decides row 010's detail.
        QCOMPARE(detailOf(answers[0], QStringLiteral("010")), seniority);
        QCOMPARE(firstDetail(answers[0]), QStringLiteral("3"));
    }
}

// main runs every slot under a QCoreApplication, with no display needed; the moc file included
// below holds the meta-object code for the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(CliRobustTest)
#include "cli_robust_test.moc"
