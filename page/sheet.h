#pragma once

// The receipt page on paper: a drawing made in the form's pixels, put on a
// sheet of any paged device (a printer, a PDF file) at the form's own size,
// from the top-left corner of what the device can print.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPainter;
class QPicture;

namespace pagarel::page
{

// Paints white over every part of the device's sheet outside `onSheet` (in
// device pixels at `resolution`): a drawing may reach beyond its area.
void whitenOutside(QPainter &painter, int resolution, const QRect &onSheet);

// A one-page PDF document on a sheet of `layout` at `dpi`, drawn by `draw`
// onto the writer; empty when it could not be drawn.
QByteArray pdfOfOnePage(const QPageLayout &layout, int dpi, const QString &title, const QString &creator,
                        const std::function<bool(QPagedPaintDevice &)> &draw);

// `count` pages drawn as one document, so that each font is prepared once,
// then cut into one-page documents; `paint` draws page i with the painter.
// Empty when any could not be drawn.
std::vector<QByteArray> pdfsOfPages(std::size_t count, const QPageLayout &layout, int dpi, const QString &title,
                                    const QString &creator, const std::function<void(QPainter &, std::size_t)> &paint);

// Draws `drawing` (which covers `area`, in form pixels, `pixelsPerInch` of
// them to the inch) on the device at its `resolution`; the rest of the sheet
// is painted white. False when the device refused the painting.
bool drawOnSheet(QPagedPaintDevice &device, int resolution, const QPicture &drawing, const QRect &area,
                 double pixelsPerInch);

// The same drawing as a one-page PDF document on a sheet of `layout` at `dpi`,
// with its fonts embedded; empty when it could not be drawn. `creator` names
// the program in the document (a print job's names none, as Qt's own print does).
QByteArray onePagePdf(const QPicture &drawing, const QRect &area, double pixelsPerInch, const QPageLayout &layout,
                      int dpi, const QString &title, const QString &creator = {});

// The same for many drawings, each its own one-page document; the fonts are
// prepared once for all of them. Empty when any could not be drawn.
std::vector<QByteArray> onePagePdfs(const std::vector<QPicture> &drawings, const QRect &area, double pixelsPerInch,
                                    const QPageLayout &layout, int dpi, const QString &title,
                                    const QString &creator = {});

} // namespace pagarel::page
