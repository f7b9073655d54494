#include "locales.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <ctime>
#include <vector>

namespace pagarel::cli {

bool localeFor(const QString &name, QLocale &out)
{
    // Building a QLocale is not free, and a stream usually repeats one name.
    static QHash<QString, QLocale> cache;
    auto it = cache.constFind(name);
    if (it == cache.constEnd()) {
        if (cache.size() >= 64) // a stream of ever new names must not grow without end
            cache.clear();
        QLocale l(name);
        const bool known = l.language() != QLocale::C || name == QLatin1String("C") || name == QLatin1String("POSIX");
        if (!known || name.isEmpty())
            return false;
        it = cache.insert(name, l);
    }
    out = *it;
    return true;
}

std::string momentText(const QLocale &locale)
{
    // A stream answers thousands of requests a second, often in mixed locales:
    // format each second once per locale. The second comes from the plain clock
    // so that the time zone file is not looked at again for every request.
    struct Entry {
        QLocale locale;
        std::time_t second = -1;
        std::string text;
    };
    static std::vector<Entry> cache;
    const std::time_t second = std::time(nullptr);
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Entry &e) { return e.locale == locale; });
    if (it == cache.end())
        it = cache.insert(cache.end(), Entry{locale, -1, {}});
    if (it->second != second) {
        it->text = locale.toString(QDateTime::fromSecsSinceEpoch(second), QLocale::ShortFormat).toStdString();
        it->second = second;
    }
    return it->text;
}

} // namespace pagarel::cli
