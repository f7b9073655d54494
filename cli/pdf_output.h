#pragma once

// pagarel-cli's PDF pages: --pdf ARCHIVO.pdf for one request, --pdf-dir
// CARPETA for every answered line of a --jsonl stream, --sobrescribir to
// replace files that are there. The pages come from a module loaded only when
// one of these options is given; without them nothing here loads anything.

#include "page_workers.h"
#include "paycalculator.h"
#include "progress.h"
#include "stream.h"

#include <QCommandLineOption>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <string>

class QCommandLineParser;
class QCoreApplication;

namespace pagarel::cli
{

class PdfModule;

// The run's application object: a plain QCoreApplication, or the PDF module's
// offscreen QApplication when pages are asked for. nullptr (with a message on
// standard error) when the module cannot be loaded.
std::unique_ptr<QCoreApplication> createApplication(int &argc, char **argv);

// The pages of a run, made one after the other as the lines are answered.
class PdfOutput final : public Pages
{
public:
    // Adds the options to the parser.
    explicit PdfOutput(QCommandLineParser &parser);

    // After parsing: checks how the options combine and prepares the folder.
    // 0, or the exit status after a message on standard error.
    int configure(const QCommandLineParser &parser, bool jsonl, bool catalogue);

    // Whether pages are asked for (configure() has succeeded with --pdf or --pdf-dir).
    bool writesPages() const { return module_ != nullptr; }

    // Where the answers go: standard output, or standard error when the page
    // itself goes to standard output ("--pdf -").
    int answerFd() const;
    const char *answerStreamName() const;

    // The input, to count its lines for the time left.
    void setInput(int fd);

    // Every request line, answered or not, before it is answered.
    void nextLine() override
    {
        ++line_;
        if (progress_)
            progress_->update(line_ - 1, pages_);
    }
    // A receipt was answered into out (JSON or text): writes its page and, in
    // JSON, adds "pdf" (or "pdf": null and "pdfError") to the answer.
    void addPage(const Receipt &receipt, const SelectedCargo &cargo, OutBuffer &out, bool asJson) override;

    // With --pdf-dir and more than one core, pages are made in worker
    // processes and each answer waits for its page, given back in order.
    void lineAnswered(OutBuffer &out, std::size_t answerStart) override;
    void allLinesAnswered(OutBuffer &out) override;
    void stop(OutBuffer &out) override;

    // The exit status: status, or kPageNotWritten when that was 0 and a page failed.
    int finish(int status);

private:
    // Counts the page and, for a JSON answer in out (ending in its '}'), adds "pdf" or "pdfError".
    void record(const PageWrite &written, const std::string &path, OutBuffer &out, bool asJson);
    // An answer held back until its page is in place (job -1: it has none).
    struct Held {
        std::string answer;
        long job = -1;
        std::string path;
        bool ready = false;
        PageWrite written;
    };
    void take(std::vector<PageWorkers::Done> done);
    // Draws the pages waiting in this process as one batch.
    void drawWaiting();
    void giveBack(OutBuffer &out);
    bool inputWaiting() const;

    QCommandLineOption file_;
    QCommandLineOption folder_;
    QCommandLineOption replace_;
    QCommandLineOption jobs_;

    PdfModule *module_ = nullptr;
    std::string filePath_;    // --pdf
    std::string folderPath_;  // --pdf-dir, ending in '/'
    std::string folderError_; // why the folder could not be made; every page fails with it
    bool replaceFiles_ = false;
    bool stream_ = false;
    bool pageToOutput_ = false; // --pdf -
    int jobCount_ = 1;          // -j, --hilos
    bool workersTried_ = false;
    PageWorkers workers_;
    long lineJob_ = -1; // the page of the line being answered, when a worker makes it
    std::string linePath_;
    std::deque<Held> held_;
    // Without workers, pages wait here for a batch (its fonts prepared once).
    struct Waiting {
        Receipt receipt;
        SelectedCargo cargo;
        std::string path;
        long job;
    };
    std::vector<Waiting> waiting_;
    long nextWaiting_ = 0;
    bool answerGiven_ = false;
    int input_ = -1;

    long line_ = 0;
    long pages_ = 0;
    long failures_ = 0;
    std::optional<Progress> progress_;
};

} // namespace pagarel::cli
