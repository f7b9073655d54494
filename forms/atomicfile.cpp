#include "atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagarel::forms
{

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Gives the finished temporary file the target's name without ever replacing
// a file that is there: in one step where the file system can, otherwise by
// a hard link, which fails on an existing name just as well.
int publishWithoutReplacing(const char *temporary, const char *target)
{
    if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(temporary, target) == 0) {
        ::unlink(temporary);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // No hard links either (FAT, some network shares): check, then rename.
    struct stat st;
    if (::lstat(target, &st) == 0)
        return EEXIST;
    return ::rename(temporary, target) == 0 ? 0 : errno;
}

} // namespace

QString fileErrorReason(int error, const QString &folder)
{
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir en la carpeta «%1»").arg(native(folder));
    case EROFS:
        return QStringLiteral("la carpeta «%1» es de solo lectura").arg(native(folder));
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta «%1» no existe").arg(native(folder));
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no queda lugar en el disco");
    case EFBIG:
        return QStringLiteral("el archivo supera el tamaño que se permite escribir");
    case EEXIST:
        return QStringLiteral("el archivo ya existe");
    case EISDIR:
        return QStringLiteral("ese nombre es el de una carpeta");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case EIO:
        return QStringLiteral("el disco dio un error de lectura o escritura");
    default:
        return QStringLiteral("error del sistema %1 (%2)")
            .arg(error)
            .arg(QString::fromLocal8Bit(strerrordesc_np(error) ? strerrordesc_np(error) : "?"));
    }
}

FileWrite writeFileAtomically(const QString &path, QByteArrayView bytes, Replace replace)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // A short name, so that a target name near the length limit still leaves room.
    QByteArray temporary = QFile::encodeName(folder) + "/.pagarel-XXXXXX";

    const auto fail = [&](int error) { return FileWrite{error, fileErrorReason(error, folder)}; };

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    // mkostemp makes the file private; a saved file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = 0;
    if (::fchmod(fd, 0666 & ~mask) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        if (replace == Replace::Yes)
            error = ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
        else
            error = publishWithoutReplacing(temporary.constData(), target.constData());
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return fail(error);
    }
    return {};
}

} // namespace pagarel::forms
