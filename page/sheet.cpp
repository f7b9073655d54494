#include "sheet.h"

#include "pdfsplit.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegion>
#include <QTransform>

namespace pagarel::page
{

namespace
{

void paintSheet(QPainter &painter, const QPagedPaintDevice &device, int resolution, const QPicture &drawing,
                const QRect &area, double pixelsPerInch)
{
    // The form's pixels at the device's own resolution.
    const double scale = resolution / pixelsPerInch;
    // Playback already scales the picture from its resolution to the device's.
    const double playback = double(device.logicalDpiX()) / drawing.logicalDpiX();
    painter.scale(scale / playback, scale / playback);
    painter.drawPicture(0, 0, drawing);

    // Only the area goes on paper, but a drawing may reach beyond it (the
    // receipt's frame reaches below the window) and its own clips replace
    // any clip set here; so the rest of the sheet is painted over with white.
    painter.resetTransform();
    whitenOutside(painter, resolution, QTransform::fromScale(scale, scale).mapRect(QRectF(area)).toAlignedRect());
}

} // namespace

bool drawOnSheet(QPagedPaintDevice &device, int resolution, const QPicture &drawing, const QRect &area,
                 double pixelsPerInch)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintSheet(painter, device, resolution, drawing, area, pixelsPerInch);
    return painter.end();
}

QByteArray onePagePdf(const QPicture &drawing, const QRect &area, double pixelsPerInch, const QPageLayout &layout,
                      int dpi, const QString &title, const QString &creator)
{
    return pdfOfOnePage(layout, dpi, title, creator,
                        [&](QPagedPaintDevice &pdf) { return drawOnSheet(pdf, dpi, drawing, area, pixelsPerInch); });
}

std::vector<QByteArray> onePagePdfs(const std::vector<QPicture> &drawings, const QRect &area, double pixelsPerInch,
                                    const QPageLayout &layout, int dpi, const QString &title, const QString &creator)
{
    return pdfsOfPages(drawings.size(), layout, dpi, title, creator, [&](QPainter &painter, std::size_t i) {
        paintSheet(painter, *static_cast<QPagedPaintDevice *>(painter.device()), dpi, drawings[i], area, pixelsPerInch);
    });
}

void whitenOutside(QPainter &painter, int resolution, const QRect &onSheet)
{
    const int inch = resolution; // spare, so that rounding leaves no sliver at the edges
    const QPageLayout layout = static_cast<QPagedPaintDevice *>(painter.device())->pageLayout();
    const QRect sheet = layout.fullRectPixels(resolution)
                            .translated(-layout.paintRectPixels(resolution).topLeft())
                            .adjusted(-inch, -inch, inch, inch);
    for (const QRect &outside : QRegion(sheet.united(onSheet)) - QRegion(onSheet))
        painter.fillRect(outside, Qt::white);
}

QByteArray pdfOfOnePage(const QPageLayout &layout, int dpi, const QString &title, const QString &creator,
                        const std::function<bool(QPagedPaintDevice &)> &draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpi);
        pdf.setTitle(title);
        pdf.setCreator(creator);
        pdf.setPageLayout(layout);
        if (!draw(pdf))
            return {};
    }
    return buffer.data();
}

std::vector<QByteArray> pdfsOfPages(std::size_t count, const QPageLayout &layout, int dpi, const QString &title,
                                    const QString &creator, const std::function<void(QPainter &, std::size_t)> &paint)
{
    if (count == 0)
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpi);
        pdf.setTitle(title);
        pdf.setCreator(creator);
        pdf.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && !pdf.newPage())
                return {};
            // Each page starts from a fresh painter state, as in a document of its own.
            painter.save();
            paint(painter, i);
            painter.restore();
        }
        if (!painter.end())
            return {};
    }
    std::vector<QByteArray> pages = splitPages(buffer.data());
    if (pages.size() != count)
        return {};
    return pages;
}

} // namespace pagarel::page
