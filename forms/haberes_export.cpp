// The receipt beyond the printer: a context menu and shortcuts for
// "Imprimir", "Guardar como PDF…" and "Copiar como texto". The PDF is the
// printed page itself; the text is the aligned receipt of pagarel-cli.

#include "haberes.h"

#include "atomicfile.h"
#include "receipt_text.h"
#include "ui_haberes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <exception>
#include <utility>

namespace pagarel::forms
{

using files::FileWrite;
using files::Replace;
using files::writeFileAtomically;

namespace
{

// A PDF file's name ends in ".pdf", whatever name the dialog or the hook gave.
QString withPdfSuffix(QString path)
{
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return path;
}

} // namespace

void Haberes::setUpExport()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("menuRecibo"));

    const auto makeAction = [this](const char *name, const QString &text, QKeySequence::StandardKey key,
                                   void (Haberes::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The shortcuts work wherever the focus is on this form.
        action->setShortcutContext(Qt::WindowShortcut);
        this->addAction(action);
        menu_->addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    makeAction("accionImprimir", QStringLiteral("Imprimir"), QKeySequence::Print, &Haberes::Imprimir_Click);
    makeAction("accionGuardarPdf", QStringLiteral("Guardar como PDF…"), QKeySequence::Save, &Haberes::saveAsPdf);
    // Kept: the menu enables it only while a receipt is shown.
    textAction_ =
        makeAction("accionCopiarTexto", QStringLiteral("Copiar como texto"), QKeySequence::Copy, &Haberes::copyAsText);
    auto *cotejar = new QAction(QStringLiteral("Cotejar con el recibo real…"), this);
    cotejar->setObjectName(QStringLiteral("accionCotejar"));
    cotejar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    cotejar->setShortcutContext(Qt::WindowShortcut);
    addAction(cotejar);
    menu_->addAction(cotejar);
    connect(cotejar, &QAction::triggered, this, [this] { flow_.openCotejo(); });

    // Every control but the comment box leaves its right-click and menu key to
    // the form. The read-only boxes would also keep Ctrl+C for their own,
    // mostly empty, selection; on this form it copies the receipt.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w == ui_->Text11 || w->isWindow())
            continue;
        w->setContextMenuPolicy(Qt::NoContextMenu);
        if (qobject_cast<QLineEdit *>(w))
            w->installEventFilter(this);
    }
}

void Haberes::contextMenuEvent(QContextMenuEvent *event)
{
    textAction_->setEnabled(shown_.has_value());
    // popup(), not exec(): the menu runs no event loop of its own.
    menu_->popup(event->globalPos());
    event->accept();
}

bool Haberes::eventFilter(QObject *watched, QEvent *event)
{
    // A read-only box that would claim Ctrl+C lets it through to the form's shortcut.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Haberes::copyAsText()
{
    if (!shown_)
        return;
    pagarel::Receipt receipt = *shown_;
    // The date the form shows, which is the one on paper too.
    receipt.Text10 = ui_->Text10->text().toStdString();
    QGuiApplication::clipboard()->setText(QString::fromStdString(pagarel::receiptText(receipt)));
}

QString Haberes::savePdfFile(const QString &path)
{
    const QString failure =
        QStringLiteral("No se pudo guardar el archivo PDF «%1»").arg(QDir::toNativeSeparators(path));
    QByteArray page = pageToSave_;
    try {
        if (page.isEmpty())
            page = printPagePdf();
    } catch (const std::exception &) {
        page.clear();
    }
    if (page.isEmpty())
        return failure + QStringLiteral(": no se pudo dibujar la página.");
    const FileWrite written = writeFileAtomically(path, page, Replace::Yes);
    if (!written.written())
        return failure + QStringLiteral(": ") + written.reason + QLatin1Char('.');
    return {};
}

void Haberes::writePdf(QString path)
{
    path = withPdfSuffix(std::move(path));
    const QString failure = savePdfFile(path);
    if (!failure.isEmpty())
        showPrintFailure(failure, pageToSave_); // offered again, the same page
}

// The dialog blocks this form only: the data-entry and selection forms stay
// usable while it is open, and no event loop of its own runs meanwhile.
void Haberes::askPdfPathWithoutBlocking(const QString &suggestedPath)
{
    if (pdfDialog_) {
        // Not bringToFront(): show() on an open native dialog asks the
        // platform to open it again on some Qt versions.
        pdfDialog_->raise();
        pdfDialog_->activateWindow();
        return;
    }
    auto *dialog = new QFileDialog(this, QStringLiteral("Guardar el recibo como PDF"));
    dialog->setObjectName(QStringLiteral("dialogoPdf"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Documentos PDF (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Buscar en:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Nombre del archivo:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Tipo de archivo:"));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Guardar"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // Replacing a file is confirmed in Spanish below.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    const QFileInfo suggested(suggestedPath);
    dialog->setDirectory(QFileInfo::exists(suggested.absolutePath()) ? suggested.absolutePath() : QDir::homePath());
    dialog->selectFile(suggested.fileName());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &selected) {
        const QString path = withPdfSuffix(selected);
        if (!QFileInfo::exists(path)) {
            writePdf(path);
            return;
        }
        auto *ask = new QMessageBox(
            QMessageBox::Question, QStringLiteral("Guardar como PDF"),
            QStringLiteral("El archivo «%1» ya existe. ¿Querés reemplazarlo?").arg(QFileInfo(path).fileName()),
            QMessageBox::NoButton, this);
        ask->setObjectName(QStringLiteral("reemplazarPdf"));
        ask->setAttribute(Qt::WA_DeleteOnClose);
        ask->setWindowModality(Qt::WindowModal);
        QPushButton *replace = ask->addButton(QStringLiteral("Reemplazar"), QMessageBox::AcceptRole);
        replace->setObjectName(QStringLiteral("reemplazar"));
        ask->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancelar"));
        ask->setDefaultButton(replace);
        connect(ask, &QMessageBox::finished, this, [this, ask, replace, path] {
            if (ask->clickedButton() == replace)
                writePdf(path);
        });
        ask->open();
    });
    pdfDialog_ = dialog;
    dialog->open();
}

} // namespace pagarel::forms
