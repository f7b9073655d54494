// Finding and loading pagarel-print.so at the first print.

#include "printmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace pagarel::forms
{

// The module lies next to the program in the build tree, and in the
// library folder once installed; both are found from the program's own place.
PrintModule *printModule(QString *why)
{
    static PrintModule *loaded = nullptr;
    if (loaded)
        return loaded;
    const QString name = QStringLiteral("pagarel-print.so");
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral(PAGAREL_PRINT_MODULE_DIR_FROM_BINDIR)));
    const QString cannot = QStringLiteral("No se pudo imprimir el recibo: ");
    QString notice =
        cannot +
        QStringLiteral("no se encuentra el módulo de impresión (%1) junto al programa ni en %2.").arg(name, installed);
    for (const QString &candidate : {programDir.filePath(name), QDir(installed).filePath(name)}) {
        if (!QFileInfo::exists(candidate))
            continue;
        void *handle = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            notice = cannot + QStringLiteral("no se pudo cargar el módulo de impresión: %1.")
                                  .arg(QString::fromLocal8Bit(::dlerror()));
            break;
        }
        auto entry = reinterpret_cast<PagarelPrintModuleEntry>(::dlsym(handle, PAGAREL_PRINT_MODULE_ENTRY));
        loaded = entry ? entry(kPrintModuleVersion) : nullptr;
        if (loaded)
            return loaded;
        notice = cannot +
                 QStringLiteral("el módulo de impresión %1 no corresponde a esta versión de Pagarel.").arg(candidate);
        break;
    }
    if (why)
        *why = notice;
    return nullptr;
}

} // namespace pagarel::forms
