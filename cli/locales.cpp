#include "locales.h"

#include <QDateTime>
#include <QString>

namespace pagarel::cli
{

LocaleInfo::LocaleInfo(const QLocale &locale)
    : locale_(locale), separator_(locale.decimalPoint().toStdString()), calculator_(separator_)
{
}

const std::string &LocaleInfo::moment() const
{
    const std::time_t now = std::time(nullptr);
    if (now != second_) {
        moment_ = locale_.toString(QDateTime::fromSecsSinceEpoch(now), QLocale::ShortFormat).toStdString();
        second_ = now;
    }
    return moment_;
}

LocaleCache::LocaleCache(const QLocale &systemLocale) : system_(std::make_unique<LocaleInfo>(systemLocale)) {}

const LocaleInfo *LocaleCache::find(std::string_view name)
{
    for (const Named &n : named_)
        if (n.name == name)
            return n.info.get();
    if (named_.size() >= 64)
        named_.clear();
    const QString qname = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QLocale l(qname);
    // QLocale turns any name it does not know into "C"; only "C" itself may give it.
    const bool known = !name.empty() && (l.language() != QLocale::C || name == "C" || name == "POSIX");
    named_.push_back({std::string(name), known ? std::make_unique<LocaleInfo>(l) : nullptr});
    return named_.back().info.get();
}

} // namespace pagarel::cli
