// Arbitrary bytes as pagarel-cli's whole input: a --jsonl stream (or one
// request answered in text), read and answered by the command's own loop with
// a small line limit and small reads, so that long lines, lines cut between
// reads, CR, NUL and control characters all come up. Checked: exactly one
// answer per line, in order (a line over the limit, and only such a line, gets
// the "too long" answer), each a JSON object, and nothing in any output that
// acts on a terminal or is not UTF-8.

#include "messages.h"
#include "receipt_checks.h"
#include "stream.h"

#include <QLocale>

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace pagarel;

namespace
{

int bytesFile(std::string_view bytes)
{
    const int fd = ::memfd_create("pagarel-fuzz", MFD_CLOEXEC);
    PAGAREL_CHECK(fd >= 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        PAGAREL_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string contents(int fd)
{
    std::string s;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        s.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

std::string tooLongAnswer(std::size_t limit)
{
    return R"({"error":{"field":null,"message":"Solicitud mal formada: la línea pasa de )" + std::to_string(limit) +
           R"( bytes, el largo máximo de una solicitud"}})";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned flags = data[0];
    cli::StreamLimits limits;
    limits.maxRequest = 16 + data[1] % 240;
    limits.firstRead = std::size_t{1} << (3 + (flags >> 4) % 8); // 8 bytes to 1 KiB
    const std::string_view input(reinterpret_cast<const char *>(data) + 2, size - 2);
    const bool stream = (flags & 1) == 0;
    const bool explanations = (flags & 2) != 0;

    // A fixed system locale keeps a finding reproducible on any machine.
    static const QLocale systemLocale(QStringLiteral("es_AR"));
    static std::unique_ptr<cli::Answerer> answerers[2][2];
    std::unique_ptr<cli::Answerer> &answerer = answerers[stream][explanations];
    if (!answerer)
        answerer =
            std::make_unique<cli::Answerer>(systemLocale, std::string(), cli::Answering{stream, explanations}, nullptr);

    const int in = bytesFile(input);
    const int out = bytesFile({});
    const int err = bytesFile({});
    const cli::RunResult result = stream ? cli::answerLines(in, out, *answerer, nullptr, limits)
                                         : cli::answerOne(in, out, err, *answerer, nullptr, limits);
    ::close(in);
    PAGAREL_CHECK(result.readError == 0 && result.writeError == 0 && result.signal == 0);
    const std::string answers = contents(out);
    const std::string told = contents(err);
    PAGAREL_CHECK(!cli::hasControlCharacters(answers));
    PAGAREL_CHECK(!cli::hasControlCharacters(told));
    if (!stream) {
        PAGAREL_CHECK(answers.empty() != told.empty());
        return 0;
    }
    PAGAREL_CHECK(told.empty());

    // The input's lines, as the command splits them.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(input.substr(start));
            break;
        }
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    PAGAREL_CHECK(answers.empty() || answers.back() == '\n');
    static simdjson::dom::parser parser;
    std::size_t at = 0;
    for (std::string_view line : lines) {
        PAGAREL_CHECK(at < answers.size());
        const std::size_t end = answers.find('\n', at);
        const std::string_view answer(answers.data() + at, end - at);
        at = end + 1;
        simdjson::dom::object o;
        PAGAREL_CHECK(!parser.parse(answer.data(), answer.size(), true).get(o));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        PAGAREL_CHECK((answer == tooLongAnswer(limits.maxRequest)) == (line.size() > limits.maxRequest));
    }
    PAGAREL_CHECK(at == answers.size());
    PAGAREL_CHECK((result.status == cli::kMalformed) == (answers.find("Solicitud mal formada") != std::string::npos));
    return 0;
}
