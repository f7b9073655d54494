#pragma once

// pagarel-cli's PDF pages: --pdf ARCHIVO.pdf for one request, --pdf-dir
// CARPETA for every answered line of a --jsonl stream, --sobrescribir to
// replace files that are there. The pages come from a module loaded only when
// one of these options is given; without them nothing here loads anything.

#include "paycalculator.h"
#include "progress.h"
#include "stream.h"

#include <QCommandLineOption>
#include <QString>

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

    // The exit status: status, or kPageNotWritten when that was 0 and a page failed.
    int finish(int status);

private:
    QCommandLineOption file_;
    QCommandLineOption folder_;
    QCommandLineOption replace_;

    PdfModule *module_ = nullptr;
    std::string filePath_;    // --pdf
    std::string folderPath_;  // --pdf-dir, ending in '/'
    std::string folderError_; // why the folder could not be made; every page fails with it
    bool replaceFiles_ = false;
    bool stream_ = false;
    bool pageToOutput_ = false; // --pdf -

    long line_ = 0;
    long pages_ = 0;
    long failures_ = 0;
    std::optional<Progress> progress_;
};

} // namespace pagarel::cli
