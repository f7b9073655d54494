#pragma once

#include <QLocale>
#include <QString>

#include <string>

namespace pagarel::cli {

// The locale a request names ("es_AR"), from a small cache; false when the
// name is not a locale.
bool localeFor(const QString &name, QLocale &out);

// Short date then time, in the given locale: the moment of a run.
std::string momentText(const QLocale &locale);

} // namespace pagarel::cli
