#pragma once

// The receipt form: one computed receipt in a scrollable ruled frame, a fixed
// side panel with the header boxes and the buttons, and a watermark column
// that only shows on paper.

#include "flow.h"
#include "receipt.h"
#include "receiptpage.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QPageLayout;
class QPagedPaintDevice;
class QPicture;
class QPrinter;

namespace Ui
{
class Haberes;
}

namespace pagarel::forms
{

class FrameWatch;
class LineWidget;
struct PrintOutcome;
struct PrintPage;

class Haberes : public QWidget
{
    Q_OBJECT
public:
    explicit Haberes(Flow &flow, QWidget *parent = nullptr);
    ~Haberes() override;

    // Puts a computed receipt on the form and shows it in front.
    void ShowReceipt(const pagarel::Receipt &receipt);
    // "Listo" on the selection form writes the six position boxes.
    void setPositionBoxes(const QString &numcargo, const QString &punbasicos, const QString &proljor,
                          const QString &jorcom, const QString &tardif, const QString &compbas);

    // Where "Imprimir" sends the page. The system hooks use the default
    // printer and a file dialog; tests put their own in.
    struct PrintHooks {
        // The default printer, or nullptr when there is none.
        std::function<std::unique_ptr<QPrinter>()> defaultPrinter;
        // With no defaultPrinter: the system's default printer, asked of the
        // print module at the print, rather than none.
        bool systemPrinter = false;
        // The PDF file to write, or an empty text when the user cancels. When
        // empty (as in the system hooks) a file dialog asks, blocking only this form.
        std::function<QString(QWidget *parent, const QString &suggestedPath)> askPdfPath;
    };
    static PrintHooks systemPrintHooks();
    void setPrintHooks(PrintHooks hooks);

    // The receipt frame's place in twips; its pixel geometry is these rounded.
    int frameTopTwips() const { return frameTopTwips_; }
    qint64 frameHeightTwips() const { return frameHeightTwips_; }

    // The page "Imprimir" would print, drawn onto any printer (a PDF one too)
    // with the form dressed for paper for the time it takes. False when the
    // printer refused the page, or when the print module is missing.
    bool renderPrintPage(QPrinter &printer);

    // The page "Imprimir" prints, as a one-page A4 PDF document with its fonts
    // embedded; empty when it could not be drawn. The form's colours stay as
    // they were, since only a print turns the form lighter.
    QByteArray printPagePdf();
    // What the page painter needs of the form: its controls dressed for
    // paper, and the receipt with the side panel's boxes.
    page::PageDecorations paperDecorations();
    page::PageContent pageContent() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Resize();
    void movedor_Change(int value);
    void Imprimir_Click();
    void Volver_Click();
    void Salir_Click();

    void buildControlArrays();
    void placeFrame();
    void setAmountText(QLabel *cell, const QString &text);
    void setCarsel(const QString &text);
    void moveLabelTop(QLabel *label, int topTwips);
    bool paintPage(QPagedPaintDevice &device, int resolution);
    // The page as the form stands, as a one-page PDF document on a sheet of
    // `layout` at `dpi`; empty when it could not be drawn. `creator` names the
    // program in the document; a print job's names none, as Qt's own print does.
    QByteArray pagePdf(const QPageLayout &layout, int dpi, const QString &creator = {});
    QString printOnDefaultPrinter();
    // The page as the print module draws it: painted, or as a PDF document.
    PrintPage printedPage();
    QString sendToPrintService(const PrintOutcome &made);
    // `page`: the PDF of a job the print service gave up on, offered as it was sent.
    void showPrintFailure(const QString &why, const QByteArray &page = {});
    void saveAsPdf();
    void saveFailedPage();
    void choosePdfPath();

    // The context menu and the shortcuts: "Imprimir", "Guardar como PDF…", "Copiar como texto".
    void setUpExport();
    void copyAsText();
    void askPdfPathWithoutBlocking(const QString &suggestedPath);
    void writePdf(QString path);
    // Writes printPagePdf() to path, replacing a file there. Empty on success,
    // otherwise the Spanish message the form shows.
    QString savePdfFile(const QString &path);

    static constexpr int kSlots = 27;
    // The print job's name and the PDF file's title.
    static constexpr char kDocumentTitle[] = "Recibo de haberes";

    Flow &flow_;
    std::unique_ptr<Ui::Haberes> ui_;
    std::array<QLabel *, kSlots> cod_{};
    std::array<QLabel *, kSlots> Label10_{};
    std::array<QLabel *, kSlots> Label19_{};
    std::array<QLabel *, 2 * kSlots> Label1_{};
    std::array<LineWidget *, kSlots> Line8_{};
    std::array<LineWidget *, 2> Line3_{};

    int frameTopTwips_ = 0;
    qint64 frameHeightTwips_ = 12000;

    std::unique_ptr<FrameWatch> frameWatch_;

    PrintHooks hooks_;
    QPointer<QMessageBox> printFailure_;

    // The controls the receipt fills or shows, with what it does to each.
    std::vector<std::pair<QWidget *, page::ControlSlot>> receiptControls_;
    std::optional<pagarel::Receipt> shown_; // the receipt on the form, for "Copiar como texto"
    QMenu *menu_ = nullptr;
    QAction *textAction_ = nullptr;
    QPointer<QFileDialog> pdfDialog_;
    QByteArray failedPage_; // the page of the print the service last gave up on
    QByteArray pageToSave_; // the page "Guardar como PDF…" writes; empty: the form as it stands
};

} // namespace pagarel::forms
