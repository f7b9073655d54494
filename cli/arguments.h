#pragma once

// The command line as the file system's bytes. Qt decodes each argument as
// UTF-8 and turns a byte that is not into U+FFFD, so a file named
// "req\xff.jsonl" would become another name. Here such a byte becomes one of
// the code points U+DC80..U+DCFF, which UTF-8 text can never hold, so that
// the parser sees the same options and a value gives back its very bytes.

#include <QStringList>

#include <string>

namespace pagarel::cli
{

QStringList argumentsOf(int argc, char **argv);

// The bytes of a value taken from argumentsOf()'s list.
std::string argumentBytes(const QString &value);

} // namespace pagarel::cli
