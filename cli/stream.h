#pragma once

// pagarel-cli's reading and answering: one request from the whole input, or
// one per line of a stream. Whatever the input holds, every line gets one
// answer, in order; memory stays bounded however long a line is; a read that
// fails, a write that fails and a stop signal each end the run in their own
// way, told to the caller, with every answer of a finished line written.

#include "answer.h"
#include "request.h"
#include "summary.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pagarel::cli
{

// Exit statuses, as the README lists them.
enum ExitStatus : int {
    kReceipt = 0,
    kRefused = 1,          // no category, or a field that cannot be used
    kMalformed = 2,        // a malformed request, or wrong usage
    kPageNotWritten = 3,   // a page that was asked for is not there
    kInputUnreadable = 4,  // the input could not be opened or read to its end
    kAnswersUnwritten = 5, // the answers could not be written
    // A stop signal ends the program by that very signal (128 + its number in the shell).
};

// The longest request, not counting the end of its line: a request is a few
// hundred bytes, so this is only ever reached by something that is not one.
inline constexpr std::size_t kMaxRequestBytes = std::size_t{1} << 20;

struct StreamLimits {
    std::size_t maxRequest = kMaxRequestBytes;
    std::size_t firstRead = std::size_t{1} << 16; // the first reads' size; they grow with a long line
};

// What the reading loop asks of a run that writes pages (--pdf, --pdf-dir).
// A run without pages has none, and its loop does none of this.
class Pages
{
public:
    // Before each line (or the one request) is answered, whether it is
    // answered with a receipt or not.
    virtual void nextLine() = 0;
    // The line's receipt was answered into out (JSON or text): its page is
    // made, and a JSON answer gains "pdf" (or "pdf": null and "pdfError").
    virtual void addPage(const Receipt &receipt, const SelectedCargo &cargo, OutBuffer &out, bool asJson) = 0;

    // After each line of a stream, whose answer is what out holds from
    // answerStart on (its newline included). Pages made in the background
    // may take that answer away and give it back later; out must then gain
    // the answers, in input order, of every earlier line whose page is now in
    // place. Done at once, it does nothing.
    virtual void lineAnswered(OutBuffer &out, std::size_t answerStart)
    {
        (void)out;
        (void)answerStart;
    }
    // The end of the input: out gains every answer still held, in order,
    // each once its page is in place.
    virtual void allLinesAnswered(OutBuffer &out) { (void)out; }
    // A stop signal, or answers that can no longer be written: no page is
    // started any more, no temporary file is left, and out gains the answers
    // of the pages that are in place and not yet given back, so that the
    // answers written and the pages in the folder stay one for one.
    virtual void stop(OutBuffer &out) { (void)out; }
    // Whether each answer is written to the output (and so flushed) as soon
    // as out gains it, rather than with the next block of input.
    virtual bool answersAtOnce() const { return true; }

protected:
    ~Pages() = default;
};

// How answers are written.
struct Answering {
    bool json = false;
    bool explanations = false; // each row and total says how it was computed
    std::size_t width = 100;   // columns the text receipt's explanations wrap at
    bool diagnose = false;     // JSON answers with a paper also name the data that would give it
};

// Parses, runs and answers requests, keeping every buffer from one to the next.
class Answerer
{
public:
    // systemLocaleProblem: see LocaleInfo::problem. pages may be null.
    Answerer(const QLocale &systemLocale, std::string systemLocaleProblem, Answering how, Pages *pages);

    // Answers one request (json readable for RequestParser::kPadding bytes
    // past its end) into out, without a newline; returns its exit status.
    int answer(std::string_view json, OutBuffer &out);
    // Answers a request longer than limit as malformed, without reading it.
    int answerTooLong(OutBuffer &out, std::size_t limit, bool line);

    const Answering &how() const { return how_; }

    // Every answer from now on also gains a row in summary (--resumen).
    void setSummary(Summary *summary) { summary_ = summary; }

private:
    int malformed(OutBuffer &out, std::string_view why);
    void addCotejo(OutBuffer &out, const Receipt &receipt);
    void fail(OutBuffer &out, std::string_view field, std::string_view message) const;

    RequestParser parser_;
    Answering how_;
    Pages *pages_;
    Summary *summary_ = nullptr;
    std::size_t line_ = 0; // the request being answered, from 1
    Request request_;
    PayOutcome outcome_;
    std::string error_;
};

// How a run ended.
struct RunResult {
    int status = kReceipt; // of the answered requests (a stream: kMalformed if any line was, else 0)
    int readError = 0;     // errno of a read that failed; the lines before it were answered
    int writeError = 0;    // errno of a failed write of the answers; nothing was read after it
    int signal = 0;        // the stop signal that ended the run after the line it was answering
};

// One answer line per line of fd, written to out as soon as the lines at
// hand are answered (each at once when pages say so), so that a caller
// feeding one line at a time gets its answer at once. A line longer than the
// limit is answered malformed as soon as it is known to be, and its rest is
// read past without being kept.
RunResult answerLines(int fd, int out, Answerer &answerer, Pages *pages, StreamLimits limits = {});

// The whole of fd as one request. A receipt, and any answer in JSON, goes to
// out; a refusal or a malformed request in text goes to err. pages (the
// answerer's, or null) are asked as for a stream of one line.
RunResult answerOne(int fd, int out, int err, Answerer &answerer, Pages *pages, StreamLimits limits = {});

} // namespace pagarel::cli
