#include "qtspanish.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <mutex>

namespace pagarel
{

namespace
{

// Qt's Spanish catalogue, read the first time Qt needs one of its texts (a
// context menu, a standard button, a dialog) rather than at start-up, where
// the forms need none. The one question Qt asks as it starts, which way the
// language is written, is answered here.
class SpanishQtTexts : public QTranslator
{
public:
    SpanishQtTexts(QString file, QObject *parent) : QTranslator(parent), file_(std::move(file)) {}

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "QGuiApplication") == 0 && qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return QStringLiteral("LTR");
        // Should the file be unreadable after all, Qt keeps its English texts.
        std::call_once(loaded_, [this] { (void)catalogue_.load(file_); });
        return catalogue_.translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    QString file_;
    mutable std::once_flag loaded_;
    mutable QTranslator catalogue_;
};

} // namespace

void installQtSpanish()
{
    static bool installed = false;
    if (installed)
        return;
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
    if (!QFileInfo::exists(file))
        return;
    // Owned by the application, which needs it until the end.
    installed = QCoreApplication::installTranslator(new SpanishQtTexts(file, qApp));
}

} // namespace pagarel
