#pragma once

// A finished file written in one step: the bytes go to a hidden temporary
// file in the target's folder, reach the disk, and only then take the
// target's name. Whatever fails on the way, nothing half-written is left.

#include <QByteArrayView>
#include <QString>

namespace pagarel::forms
{

enum class Replace { No, Yes };

struct FileWrite {
    int error = 0;  // errno of the step that failed; 0 once the file is in place
    QString reason; // what went wrong, in Spanish, for a sentence: "no queda lugar en el disco"
    bool written() const { return error == 0; }
};

// With Replace::No an existing file keeps its contents and the result is EEXIST.
FileWrite writeFileAtomically(const QString &path, QByteArrayView bytes, Replace replace);

// The Spanish reason for a failed file operation in folder.
QString fileErrorReason(int error, const QString &folder);

} // namespace pagarel::forms
