#include "stream.h"

#include "diagnose.h"
#include "messages.h"
#include "receipt_text.h"
#include "recibo.h"
#include "stop_signals.h"
#include "writeall.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

std::string limitText(std::size_t limit)
{
    std::string text = std::to_string(limit) + " bytes";
    if (limit == kMaxRequestBytes)
        text = "1 MiB (" + text + ")";
    return text;
}

// Answers go out through here; after the first failed write nothing more is tried.
class Output
{
public:
    explicit Output(int fd) : fd_(fd) {}

    bool write(std::string_view s)
    {
        if (error_ == 0)
            error_ = files::writeAll(fd_, s);
        return error_ == 0;
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// Input read in blocks into one buffer that always keeps the parser's
// padding readable past its end. It grows only while a line needs it, up to
// about twice the longest request: a longer line is let go of as it is read.
class InputBuffer
{
public:
    explicit InputBuffer(std::size_t capacity) { resize(capacity); }

    enum class Read { Some, End, Failed, Stopped };

    char *data() { return data_.get(); }
    std::size_t size() const { return size_; }
    int error() const { return error_; }

    Read fill(int fd)
    {
        if (size_ == capacity_)
            resize(capacity_ * 2);
        for (;;) {
            if (!waitForInput(fd))
                return Read::Stopped;
            const ssize_t n = ::read(fd, data_.get() + size_, capacity_ - size_);
            if (n > 0) {
                size_ += static_cast<std::size_t>(n);
                return Read::Some;
            }
            if (n == 0)
                return Read::End;
            if (errno == EINTR || errno == EAGAIN)
                continue;
            error_ = errno;
            return Read::Failed;
        }
    }
    // Drops the first n bytes, keeping the rest at the front.
    void drop(std::size_t n)
    {
        std::memmove(data_.get(), data_.get() + n, size_ - n);
        size_ -= n;
    }
    void clear() { size_ = 0; }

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
    int error_ = 0;
};

// A line's length without its "\r\n" or "\n".
std::string_view withoutLineEnd(std::string_view s)
{
    if (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    if (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    return s;
}

} // namespace

Answerer::Answerer(const QLocale &systemLocale, std::string systemLocaleProblem, Answering how, Pages *pages)
    : parser_(systemLocale, std::move(systemLocaleProblem)), how_(how), pages_(pages)
{
}

int Answerer::answer(std::string_view json, OutBuffer &out)
{
    ++line_;
    if (pages_)
        pages_->nextLine();
    if (!parser_.parse(json, request_, error_))
        return malformed(out, error_);
    // A request that leaves its locale to a system whose locale is not accepted.
    if (!request_.locale->problem().empty())
        return malformed(out, request_.locale->problem());
    request_.locale->calculator().run(request_.input, request_.cargo, outcome_);
    if (std::holds_alternative<NoCategory>(outcome_)) {
        fail(out, {}, "No seleccionaste cargo ni horas");
        if (summary_)
            summary_->addRefused(line_, request_.input.Docente);
        return kRefused;
    }
    if (const auto *refusal = std::get_if<Refusal>(&outcome_)) {
        fail(out, refusal->field, refusal->message);
        if (summary_)
            summary_->addRefused(line_, request_.input.Docente);
        return kRefused;
    }
    Receipt &receipt = std::get<Receipt>(outcome_);
    receipt.Text10 = request_.locale->moment();
    if (how_.json) {
        writeReceiptJson(out, receipt, how_.explanations);
    } else {
        // Whatever a request's texts hold, nothing reaches a terminal that acts on it.
        out.append(shownLines(receiptText(receipt, how_.explanations, how_.width)));
    }
    if (request_.recibo || summary_)
        addCotejo(out, receipt);
    if (pages_)
        pages_->addPage(receipt, request_.cargo, out, how_.json);
    return kReceipt;
}

// The comparison with the request's paper receipt: "cotejo" in the JSON
// answer (before its closing brace), a block after the text receipt.
void Answerer::addCotejo(OutBuffer &out, const Receipt &receipt)
{
    std::optional<Comparison> comparison;
    if (request_.recibo) {
        comparison =
            compareWithReal(request_.locale->calculator(), request_.input, request_.cargo, receipt, *request_.recibo);
        const std::string_view sep = receipt.decimalSeparator();
        if (how_.json) {
            out.commit(out.data() + out.size() - 1); // the answer's closing brace
            out.append(",\"cotejo\":");
            writeCotejoJson(out, *comparison, sep);
            if (how_.diagnose) {
                out.push(',');
                writeCandidatesJson(
                    out, searchInputs(request_.locale->calculator(), request_.input, request_.cargo, *request_.recibo),
                    sep);
            }
            out.push('}');
        } else {
            out.append(shownLines(cotejoText(*comparison, sep)));
        }
    }
    if (summary_)
        summary_->addReceipt(line_, request_.input.Docente, comparison ? &*comparison : nullptr,
                             receipt.decimalSeparator());
}

int Answerer::answerTooLong(OutBuffer &out, std::size_t limit, bool line)
{
    ++line_;
    if (pages_)
        pages_->nextLine();
    return malformed(out, std::string(line ? "la línea" : "la solicitud") + " pasa de " + limitText(limit) +
                              ", el largo máximo de una solicitud");
}

int Answerer::malformed(OutBuffer &out, std::string_view why)
{
    if (summary_)
        summary_->addMalformed(line_);
    fail(out, {}, std::string("Solicitud mal formada: ").append(why));
    return kMalformed;
}

void Answerer::fail(OutBuffer &out, std::string_view field, std::string_view message) const
{
    if (how_.json) {
        writeErrorJson(out, field, message);
        return;
    }
    out.append("pagarel-cli: ");
    out.append(shown(message));
}

RunResult answerLines(int fd, int outFd, Answerer &answerer, Pages *pages, StreamLimits limits)
{
    RunResult result;
    InputBuffer in(limits.firstRead);
    OutBuffer out;
    Output output(outFd);
    const bool atOnce = pages && pages->answersAtOnce();
    const std::size_t limit = limits.maxRequest;

    const auto flush = [&] {
        if (out.size() > 0 && !output.write(out.view()))
            result.writeError = output.error();
        out.clear();
    };
    // Whether the run goes on after a line.
    const auto answered = [&](std::size_t answerStart) {
        out.push('\n');
        if (pages) {
            pages->lineAnswered(out, answerStart);
            if (atOnce)
                flush();
        }
        result.signal = stopSignal();
        return result.signal == 0 && result.writeError == 0;
    };
    const auto handle = [&](std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t start = out.size();
        const int status = line.size() > limit ? answerer.answerTooLong(out, limit, true) : answerer.answer(line, out);
        if (status == kMalformed)
            result.status = kMalformed;
        return answered(start);
    };

    std::size_t scanned = 0; // bytes already searched for a line end
    bool skipping = false;   // inside a line already answered as too long
    bool goOn = true;
    while (goOn) {
        const InputBuffer::Read read = in.fill(fd);
        if (read == InputBuffer::Read::Stopped) {
            result.signal = stopSignal();
            break;
        }
        if (read == InputBuffer::Read::Failed) {
            // What was read of the line the failure cut is no request.
            result.readError = in.error();
            break;
        }
        std::size_t start = 0;
        while (goOn) {
            const void *nl = std::memchr(in.data() + scanned, '\n', in.size() - scanned);
            if (!nl)
                break;
            const auto end = static_cast<std::size_t>(static_cast<const char *>(nl) - in.data());
            if (skipping)
                skipping = false; // the end of a line answered already
            else
                goOn = handle(std::string_view(in.data() + start, end - start));
            start = scanned = end + 1;
        }
        if (!goOn)
            break;
        scanned = in.size();
        in.drop(start);
        scanned -= start;
        // A line without its end yet: the part at hand is kept only while it
        // may still be a request ("\r" and "\n" may follow the longest one).
        if (!skipping && in.size() > limit + 1) {
            skipping = true;
            goOn = handle(std::string_view(in.data(), in.size())); // answered as too long
        }
        if (skipping) {
            in.clear();
            scanned = 0;
        }
        if (read == InputBuffer::Read::End) {
            if (goOn && !skipping && in.size() > 0) // a last line without its newline
                handle(std::string_view(in.data(), in.size()));
            break;
        }
        if (goOn)
            flush();
        goOn = goOn && result.writeError == 0;
    }
    if (pages && result.writeError == 0) {
        // After a failed read the lines before it stand: their pages are finished.
        if (result.signal != 0)
            pages->stop(out);
        else
            pages->allLinesAnswered(out);
    }
    if (result.writeError == 0)
        flush();
    if (result.writeError != 0 && pages) {
        // No more pages once their answers cannot be written.
        OutBuffer lost;
        pages->stop(lost);
    }
    return result;
}

RunResult answerOne(int fd, int outFd, int errFd, Answerer &answerer, Pages *pages, StreamLimits limits)
{
    RunResult result;
    InputBuffer in(limits.firstRead);
    const std::size_t limit = limits.maxRequest;
    // Read up to the limit and the line end that may follow it, and a byte more.
    for (;;) {
        const InputBuffer::Read read = in.fill(fd);
        if (read == InputBuffer::Read::Stopped) {
            result.signal = stopSignal();
            return result;
        }
        if (read == InputBuffer::Read::Failed) {
            result.readError = in.error();
            return result;
        }
        if (read == InputBuffer::Read::End || in.size() > limit + 2)
            break;
    }
    const std::string_view request(in.data(), in.size());
    OutBuffer out;
    result.status = withoutLineEnd(request).size() > limit ? answerer.answerTooLong(out, limit, false)
                                                           : answerer.answer(request, out);
    const bool toOut = answerer.how().json || result.status == kReceipt;
    if (answerer.how().json || result.status != kReceipt)
        out.push('\n');
    if (pages) {
        pages->lineAnswered(out, 0);
        pages->allLinesAnswered(out);
    }
    Output output(toOut ? outFd : errFd);
    if (!output.write(out.view()) && toOut)
        result.writeError = output.error();
    result.signal = stopSignal();
    return result;
}

} // namespace pagarel::cli
