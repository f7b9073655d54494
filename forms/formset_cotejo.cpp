// The owner's side of the comparison with the paper receipt: which run is
// behind the receipt shown, running core's comparison for the form, and the
// search for the data behind the paper on a thread of its own.

#include "formset.h"

#include "advertencia.h"
#include "compare.h"
#include "cotejo.h"
#include "formutil.h"
#include "ingreso.h"
#include "search.h"

#include "atomicfile.h"
#include "request.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace pagarel::forms
{

struct CotejoCase {
    pagarel::PayInput input;
    pagarel::SelectedCargo cargo;
    pagarel::Receipt receipt;
};

// How many candidates the form lists.
constexpr int kCandidatesShown = 5;

struct CotejoSearch {
    // One search: what it reads is its own copy, so the forms may change meanwhile.
    struct Job {
        std::atomic_bool stop{false};
        pagarel::PayInput input;
        pagarel::SelectedCargo cargo;
        pagarel::RealReceipt paper;
        std::string separator;
        pagarel::SearchResult result; // written by the worker before it posts
    };
    // Where workers post their answers, while anyone is there to take them.
    struct Mailbox {
        std::mutex lock;
        QObject *context = nullptr;
    };

    CotejoSearch() : mailbox(std::make_shared<Mailbox>()) { mailbox->context = &context; }
    CotejoSearch(const CotejoSearch &) = delete;
    CotejoSearch &operator=(const CotejoSearch &) = delete;
    ~CotejoSearch()
    {
        if (current)
            current->stop = true;
        // A worker still running posts nowhere; one that posted already is
        // undone with `context`.
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        mailbox->context = nullptr;
    }

    QObject context;                                  // answers land through it, on the forms' thread
    std::shared_ptr<Mailbox> mailbox;                 // shared with the workers
    std::shared_ptr<Job> current;                     // the one search whose answer may still land
    std::vector<pagarel::SearchCandidate> candidates; // those shown
    pagarel::RealReceipt shownPaper;                  // the paper they were found for
};

namespace
{

bool samePaper(const pagarel::RealReceipt &a, const pagarel::RealReceipt &b)
{
    const auto sameLine = [](const pagarel::RealLine &x, const pagarel::RealLine &y) {
        return x.code == y.code && x.amount == y.amount;
    };
    return std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine) &&
           a.thaberes == b.thaberes && a.tdescuentos == b.tdescuentos && a.liquido == b.liquido;
}

// Puts a run's data on the data-entry form (and the selection, for a
// position) and presses "Calcular", as the user would.
void restoreRun(FormSet &forms, const pagarel::PayInput &input, const pagarel::SelectedCargo &cargo)
{
    ingreso &entry = forms.ingresoForm();
    entry.restoreInput(input);
    if (input.category == pagarel::Category::Cargo)
        forms.advertenciaForm().restoreSelection(cargo);
    if (auto *calcular = entry.findChild<QPushButton *>(QStringLiteral("Command1")))
        calcular->click();
}

} // namespace

Cotejo &FormSet::cotejoForm()
{
    if (!cotejo_) {
        cotejo_ = new Cotejo();
        cotejo_->setHooks({
            .paperChanged =
                [this] {
                    if (!cotejoCase_)
                        return;
                    // Amounts as the data-entry form types them.
                    const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
                    const pagarel::RealReceipt paper = cotejo_->paper();
                    cotejo_->showComparison(pagarel::compareWithReal(calculator, cotejoCase_->input, cotejoCase_->cargo,
                                                                     cotejoCase_->receipt, paper));
                    // Candidates, found or to come, are for the paper as it was.
                    if (!cotejoSearch_)
                        return;
                    const bool searching = cotejoSearch_->current != nullptr;
                    const pagarel::RealReceipt &searched =
                        searching ? cotejoSearch_->current->paper : cotejoSearch_->shownPaper;
                    if ((searching || !cotejoSearch_->candidates.empty()) && !samePaper(searched, paper)) {
                        dropCotejoSearch();
                        cotejo_->clearSearch(searching ? QStringLiteral("Búsqueda cancelada: cambió el recibo real.")
                                                       : QStringLiteral("Cambió el recibo real: busque de nuevo."));
                    }
                },
            .save =
                [this] {
                    const QString path = QFileDialog::getSaveFileName(
                        cotejo_, QStringLiteral("Guardar cotejo"), QDir::home().filePath(QStringLiteral("cotejo.json")),
                        QStringLiteral("Cotejo (*.json)"));
                    if (!path.isEmpty())
                        cotejo_->showProblem(saveCotejo(path));
                },
            .open =
                [this] {
                    const QString path = QFileDialog::getOpenFileName(
                        cotejo_, QStringLiteral("Abrir cotejo"), QDir::homePath(), QStringLiteral("Cotejo (*.json)"));
                    if (!path.isEmpty())
                        cotejo_->showProblem(openCotejoFile(path));
                },
            .search = [this] { startCotejoSearch(); },
            .cancelSearch =
                [this] {
                    if (dropCotejoSearch())
                        cotejo_->showSearchCancelled();
                },
            .apply = [this](int index) { applyCandidate(index); },
        });
    }
    return *cotejo_;
}

void FormSet::receiptShown(const pagarel::Receipt &receipt)
{
    auto run = std::make_shared<CotejoCase>();
    // The data the receipt was computed from: the forms as "Calcular" read them.
    if (ingreso_) {
        run->input = ingreso_->payInput();
        if (run->input.category == pagarel::Category::Cargo && advertencia_)
            run->cargo = advertencia_->selectedCargo();
    }
    run->receipt = receipt;
    cotejoCase_ = std::move(run);
    // A search, or its candidates, were for the receipt of before.
    const bool searching = dropCotejoSearch();
    if (cotejo_) {
        cotejo_->clearSearch(searching ? QStringLiteral("Búsqueda cancelada: se recalculó el recibo.") : QString());
        cotejo_->setReceipt(cotejoCase_->receipt);
    }
}

void FormSet::startCotejoSearch()
{
    if (!cotejoCase_ || !cotejo_)
        return;
    dropCotejoSearch();
    if (!cotejoSearch_)
        cotejoSearch_ = std::make_shared<CotejoSearch>();
    CotejoSearch &search = *cotejoSearch_;
    auto job = std::make_shared<CotejoSearch::Job>();
    job->input = cotejoCase_->input;
    job->cargo = cotejoCase_->cargo;
    job->paper = cotejo_->paper();
    // Numbers in the candidates' texts as the data-entry form types them.
    job->separator = QLocale::system().decimalPoint().toStdString();
    search.current = job;
    // The answer is queued to the forms' thread; only the search still wanted
    // lands: one stopped, or overtaken by another, says nothing.
    const auto land = [this, job] {
        CotejoSearch &s = *cotejoSearch_;
        if (s.current != job)
            return;
        s.current.reset();
        s.candidates = job->result.candidates;
        s.shownPaper = job->paper;
        if (cotejo_)
            cotejo_->showCandidates(job->result);
    };
    cotejo_->showSearching();
    QThreadPool::globalInstance()->start([job, mailbox = search.mailbox, land] {
        const pagarel::PayCalculator calculator(job->separator);
        job->result =
            pagarel::searchInputs(calculator, job->input, job->cargo, job->paper, kCandidatesShown, &job->stop);
        const std::lock_guard<std::mutex> hold(mailbox->lock);
        if (mailbox->context)
            QMetaObject::invokeMethod(mailbox->context, land, Qt::QueuedConnection);
    });
}

bool FormSet::dropCotejoSearch()
{
    if (!cotejoSearch_)
        return false;
    CotejoSearch &search = *cotejoSearch_;
    search.candidates.clear();
    search.shownPaper = {};
    if (!search.current)
        return false;
    search.current->stop = true;
    search.current.reset();
    return true;
}

void FormSet::applyCandidate(int index)
{
    if (!cotejoSearch_ || index < 0 || static_cast<std::size_t>(index) >= cotejoSearch_->candidates.size())
        return;
    // Copies: the new receipt forgets the candidates.
    const pagarel::SearchCandidate candidate = cotejoSearch_->candidates[static_cast<std::size_t>(index)];
    const pagarel::RealReceipt paper = cotejoSearch_->shownPaper;
    restoreRun(*this, candidate.input, candidate.cargo);
    Cotejo &form = cotejoForm();
    // The paper as it was searched, line for line, against the new receipt's rows.
    form.setPaper(paper);
    QStringList changes;
    for (const pagarel::InputChange &change : candidate.changes)
        changes << toQString(change.text());
    placeInside(&form);
    form.showInFront();
    form.showApplied(QStringLiteral("Datos aplicados: ") + changes.join(QStringLiteral("; ")) + QStringLiteral("."));
}

void FormSet::openCotejo()
{
    Cotejo &form = cotejoForm();
    if (cotejoCase_ && !form.hasReceipt())
        form.setReceipt(cotejoCase_->receipt);
    placeInside(&form);
    form.showInFront();
}

namespace
{

// A cotejo file is a request of a few kilobytes; anything much larger is not one.
constexpr qint64 kMaxCotejoBytes = 1 << 20;

} // namespace

QString FormSet::saveCotejo(const QString &path)
{
    if (!cotejoCase_)
        return QStringLiteral("No hay recibo calculado para guardar.");
    const pagarel::RealReceipt paper = cotejoForm().paper();
    std::string json = pagarel::cli::writeRequest(cotejoCase_->input, cotejoCase_->cargo, &paper, QLocale::system());
    json += '\n';
    const files::FileWrite written =
        files::writeFileAtomically(path, QByteArrayView(json.data(), qsizetype(json.size())), files::Replace::Yes);
    if (!written.written())
        return QStringLiteral("No se pudo guardar el cotejo en %1: %2.")
            .arg(QFileInfo(path).fileName(), written.reason);
    return {};
}

QString FormSet::openCotejoFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("No se pudo abrir %1: %2.").arg(name, file.errorString());
    if (file.size() > kMaxCotejoBytes)
        return QStringLiteral("%1 no es un cotejo: es demasiado grande.").arg(name);
    const QByteArray bytes = file.readAll();
    pagarel::cli::Request request;
    QString why;
    if (!pagarel::cli::parseRequest(bytes.trimmed(), QLocale::system(), request, why))
        return QStringLiteral("%1 no es un cotejo válido: %2.").arg(name, why);
    if (!request.recibo)
        return QStringLiteral("%1 no es un cotejo: le falta \"recibo\", el recibo real.").arg(name);
    // The run must give a receipt before any form changes.
    const pagarel::PayCalculator calculator(QLocale::system().decimalPoint().toStdString());
    const pagarel::PayOutcome outcome = calculator.run(request.input, request.cargo);
    if (std::holds_alternative<pagarel::NoCategory>(outcome))
        return QStringLiteral("%1 no es un cotejo válido: no elige categoría (cargo u horas).").arg(name);
    if (const auto *refusal = std::get_if<pagarel::Refusal>(&outcome))
        return QStringLiteral("%1 no es un cotejo válido: %2").arg(name, toQString(refusal->message));

    restoreRun(*this, request.input, request.cargo);
    Cotejo &form = cotejoForm();
    if (cotejoCase_)
        form.setReceipt(cotejoCase_->receipt);
    form.setPaper(*request.recibo);
    placeInside(&form);
    form.showInFront();
    return {};
}

} // namespace pagarel::forms
