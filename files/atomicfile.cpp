#include "atomicfile.h"

#include "writeall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagarel::files
{

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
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

// A regular file or a link may give way to the new file; nothing else may.
bool replaceable(mode_t mode)
{
    return S_ISREG(mode) || S_ISLNK(mode);
}

FileWrite refusedKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return {EISDIR, fileErrorReason(EISDIR, {})};
    const char *what = S_ISCHR(mode) || S_ISBLK(mode) ? "un dispositivo"
                       : S_ISFIFO(mode)               ? "una tubería (FIFO)"
                       : S_ISSOCK(mode)               ? "un socket"
                                                      : "algo que no es un archivo";
    return {EINVAL, QStringLiteral("ese nombre es el de %1, no el de un archivo común: no se reemplaza")
                        .arg(QString::fromUtf8(what))};
}

// Gives the finished temporary file the target's name, replacing a regular
// file or a link there but nothing else. The target is swapped in one step
// where the file system can and what it held is looked at once more, so a
// special file that took the name meanwhile is put back, not replaced.
FileWrite publishReplacing(const char *temporary, const char *target)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat st;
        if (::lstat(target, &st) != 0) {
            if (errno != ENOENT)
                return {errno, {}};
            const int error = publishWithoutReplacing(temporary, target);
            if (error == EEXIST)
                continue; // something took the name meanwhile: look at it
            return {error, {}};
        }
        if (!replaceable(st.st_mode))
            return refusedKind(st.st_mode);
        if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
            // The temporary name now holds what the target held.
            if (::lstat(temporary, &st) == 0 && !replaceable(st.st_mode)) {
                ::renameat2(AT_FDCWD, temporary, AT_FDCWD, target, RENAME_EXCHANGE);
                return refusedKind(st.st_mode);
            }
            ::unlink(temporary);
            return {};
        }
        if (errno == ENOENT)
            continue; // the target went away meanwhile
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return {errno, {}};
        // No exchange on this file system: the target was looked at just above.
        return {::rename(temporary, target) == 0 ? 0 : errno, {}};
    }
    return {EAGAIN, {}};
}

} // namespace

FileWrite unreplaceable(const QByteArray &nativePath)
{
    struct stat st;
    if (::lstat(nativePath.constData(), &st) != 0 || replaceable(st.st_mode))
        return {};
    return refusedKind(st.st_mode);
}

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
    return writeFileAtomically(QFile::encodeName(path), bytes, replace);
}

FileWrite writeFileAtomically(const QByteArray &nativePath, QByteArrayView bytes, Replace replace)
{
    // The temporary file goes into the target's own folder, so that the
    // rename stays inside one file system; that folder's name is taken as
    // bytes, and shown decoded only in a message.
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray folderBytes = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : nativePath.left(slash);
    const QString folder = QFileInfo(QFile::decodeName(nativePath)).absolutePath();
    // A short name, so that a target name near the length limit still leaves room.
    QByteArray temporary = folderBytes + "/.pagarel-XXXXXX";

    const auto fail = [&](int error) { return FileWrite{error, fileErrorReason(error, folder)}; };

    // Neither a folder nor a special file ever gives way to a page.
    if (const FileWrite refused = unreplaceable(nativePath); !refused.written())
        return refused;
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    // mkostemp makes the file private; a saved file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = 0;
    if (::fchmod(fd, 0666 & ~mask) != 0)
        error = errno;
    else if (const int written = writeAll(fd, std::string_view(bytes.data(), std::size_t(bytes.size()))))
        error = written;
    else if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    FileWrite published;
    if (error == 0) {
        published = replace == Replace::Yes
                        ? publishReplacing(temporary.constData(), nativePath.constData())
                        : FileWrite{publishWithoutReplacing(temporary.constData(), nativePath.constData()), {}};
        error = published.error;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return published.reason.isEmpty() ? fail(error) : published;
    }
    return {};
}

} // namespace pagarel::files
