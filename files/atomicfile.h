#pragma once

// A finished file written in one step: the bytes go to a hidden temporary
// file in the target's folder, reach the disk, and only then take the
// target's name. Whatever fails on the way, nothing half-written is left.

#include <QByteArrayView>
#include <QString>

namespace pagarel::files
{

enum class Replace { No, Yes };

struct FileWrite {
    int error = 0;  // errno of the step that failed; 0 once the file is in place
    QString reason; // what went wrong, in Spanish, for a sentence: "no queda lugar en el disco"
    bool written() const { return error == 0; }
};

// With Replace::No an existing file keeps its contents and the result is EEXIST.
// With Replace::Yes only a regular file or a symbolic link is replaced (a link
// as a link: what it points to stays); a folder, device, FIFO or socket by
// that name is left as it is and refused.
FileWrite writeFileAtomically(const QString &path, QByteArrayView bytes, Replace replace);
// The same for a name given as the file system's bytes, which need not be UTF-8.
FileWrite writeFileAtomically(const QByteArray &nativePath, QByteArrayView bytes, Replace replace);

// Why the thing named nativePath may not be replaced by a file: a folder or a
// special file is there. Nothing (error 0) when the name is free or holds a
// regular file or a symbolic link.
FileWrite unreplaceable(const QByteArray &nativePath);

// The Spanish reason for a failed file operation in folder.
QString fileErrorReason(int error, const QString &folder);

} // namespace pagarel::files
