#pragma once

// "Cotejo con el recibo real": Pagarel's rows next to the amounts the teacher
// types from the paper, with each line's difference, state and cause. The
// form only shows; what agrees and why comes from core's comparison, which
// the owner runs whenever the paper or the receipt changes.

#include "compare.h"
#include "receipt.h"
#include "search.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace pagarel::forms
{

class Cotejo : public QWidget
{
    Q_OBJECT
public:
    explicit Cotejo(QWidget *parent = nullptr);
    ~Cotejo() override;

    // What the form asks of its owner.
    struct Hooks {
        std::function<void()> paperChanged; // compare again
        std::function<void()> save;         // "Guardar cotejo…"
        std::function<void()> open;         // "Abrir cotejo…"
        std::function<void()> search;       // "Buscar datos que den este recibo"
        std::function<void()> cancelSearch; // "Cancelar búsqueda", or the form closed
        std::function<void(int)> apply;     // "Aplicar" on the candidate of that index
    };
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // A new receipt: one line per row, in the receipt's order. Amounts already
    // typed stay with their code (the n-th line of a code keeps the n-th amount);
    // one typed for a row that went stays, in its place, as a line only the paper has.
    void setReceipt(const pagarel::Receipt &receipt);
    bool hasReceipt() const { return receipt_.has_value(); }
    // The paper as typed: lines with a readable amount, in the form's order;
    // absent and empty lines are not on it.
    pagarel::RealReceipt paper() const;
    // Puts a paper on the form (a cotejo file): the receipt's lines get the
    // paper's amounts, codes the receipt lacks become added lines, and the
    // receipt's lines the paper lacks are marked absent.
    void setPaper(const pagarel::RealReceipt &paper);
    void showComparison(const pagarel::Comparison &comparison);
    // A refusal of the owner (a file that could not be read or written).
    void showProblem(const QString &text);

    void showInFront();

    // The search for the data behind the paper, as the owner runs it.
    void showSearching();
    // Its answer: the candidates, best first, each with "Aplicar" when it changes anything.
    void showCandidates(const pagarel::SearchResult &result);
    // Stopped by the user: no candidates, the button back to searching.
    void showSearchCancelled();
    // The receipt or the paper changed: candidates of before no longer apply.
    // `note` says what happened ("Datos aplicados: …"), or nothing.
    void clearSearch(const QString &note = {});
    // A candidate was applied: `note` names its changes; the keyboard goes back to the search.
    void showApplied(const QString &note);
    bool searching() const { return searching_; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    struct Line;
    enum class Typed { Empty, Amount, Unreadable };

    void deleteLine(Line &line);
    void clearLines();
    Line &addLine(const QString &code, const QString &conceptName, bool added);
    void layOutLines();
    void addPaperLine();
    void changed();
    void focusBelow(QLineEdit *edit);
    // The typed amount of an edit, in the system's locale, with or without "$".
    Typed readTyped(const QLineEdit *edit, pagarel::Money &amount, QString &why) const;
    void showLineState(Line &line, const QString &symbolText, const QString &description);
    std::vector<QLineEdit *> amountEdits() const;
    void searchClicked();
    // The lines the search cannot read the paper of: empty or unreadable amounts.
    QStringList linesWithoutAmount() const;
    void showSearchState(const QString &text);
    void clearCandidates();

    Hooks hooks_;
    std::optional<pagarel::Receipt> receipt_;
    std::vector<std::unique_ptr<Line>> lines_;
    QLabel *summary_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *sheet_ = nullptr;
    QGridLayout *grid_ = nullptr;
    QLineEdit *newCode_ = nullptr;
    QLineEdit *newAmount_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QLabel *problem_ = nullptr;
    struct TotalLine {
        QLabel *caption = nullptr;
        QLabel *calculated = nullptr;
        QLineEdit *real = nullptr;
        QLabel *difference = nullptr;
        QLabel *state = nullptr;
        QLabel *cause = nullptr;
    };
    TotalLine totals_[3];
    QPushButton *searchButton_ = nullptr;
    QProgressBar *busy_ = nullptr;
    QTimer *busyDelay_ = nullptr;
    QLabel *searchState_ = nullptr;
    QScrollArea *candidateArea_ = nullptr;
    QWidget *candidateSheet_ = nullptr;
    QVBoxLayout *candidateList_ = nullptr;
    bool searching_ = false;
    // "Ausente" marks of rows a recalculation took away, for when they come back.
    struct GoneAbsent {
        QString code;
        QString text;
        bool taken = false;
    };
    std::vector<GoneAbsent> goneAbsent_;
    // Where the paper's lines came from: the form's line of each paper line.
    mutable std::vector<int> paperLines_;
};

} // namespace pagarel::forms
