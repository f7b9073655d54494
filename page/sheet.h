#pragma once

// The receipt page on paper: a drawing made in the form's pixels, put on a
// sheet of any paged device (a printer, a PDF file) at the form's own size,
// from the top-left corner of what the device can print.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <vector>

class QPageLayout;
class QPagedPaintDevice;
class QPicture;

namespace pagarel::page
{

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
