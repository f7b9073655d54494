#pragma once

// What the tests of the receipt's menu share, offscreen and under X: the
// open popup menu, the menu opened with a real right click, a numbered PDF
// printer standing in for the default one, and the receipt as "Copiar como
// texto" gives it.

#include "form_controls.h"
#include "real_input.h"
#include "receipt.h"
#include "receipt_text.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

namespace pagarel::test
{

inline QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A real right click on the receipt's page (under X); the menu it opens, or null.
inline QMenu *rightClickReceipt(QWidget &receipt)
{
    if (!pointAt(ctl(receipt, QStringLiteral("sosten")), QPoint(200, 140)) ||
        !xdotool({QStringLiteral("click"), QStringLiteral("3")}) ||
        !QTest::qWaitFor([] { return openPopup() != nullptr; }, kStateWait))
        return nullptr;
    return openPopup();
}

// Menus left open by a test would take the next test's input.
inline void closePopups()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// A default printer that writes each print to an A4 PDF in `folder`:
// print-1.pdf, print-2.pdf, … `count` is the number of the last one.
inline std::function<std::unique_ptr<QPrinter>()> numberedPdfPrinter(const QString &folder, int &count)
{
    return [folder, &count]() {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setOutputFileName(QDir(folder).filePath(QStringLiteral("print-%1.pdf").arg(++count)));
        return printer;
    };
}

// The text "Copiar como texto" gives for `receipt` shown on `form`, with the date the form shows.
inline QString receiptAsText(Receipt receipt, QWidget &form)
{
    receipt.Text10 = ctl<QLineEdit>(form, QStringLiteral("Text10"))->text().toStdString();
    return QString::fromStdString(receiptText(receipt));
}

} // namespace pagarel::test
