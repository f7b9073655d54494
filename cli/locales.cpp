/*
 * Checks locale names of the form language[_TERRITORY][.codeset][@modifier] and keeps per-locale
 * formatting data. acceptedLocale checks the syntax, confirms a codeset through iconv, and accepts
 * a QLocale only when Qt resolves it to the very language and territory asked for.
 * environmentLocale checks the first set variable among LC_ALL, LC_NUMERIC and LANG. LocaleInfo
 * holds a locale's decimal separator, a calculator built from it and a short date-time text.
 * LocaleCache hands out LocaleInfo by name.
 */
#include "locales.h"

#include "messages.h"

#include <QDateTime>
#include <QString>

#include <cstdlib>
#include <iconv.h>

namespace pagarel::cli
{

namespace
{

bool lower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool upper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes an optional ".codeset" off the end of rest; false when it is there
// but not a character set's name that the system knows.
bool takeCodeset(std::string_view &rest)
{
    if (rest.empty() || rest.front() != '.')
        return true;
    const std::string_view codeset = rest.substr(1);
    if (codeset.empty() || codeset.size() > 32)
        return false;
    for (const char c : codeset)
        if (!lower(c) && !upper(c) && !digit(c) && c != '-' && c != '_')
            return false;
    // Opening a conversion from the codeset to UTF-8 succeeds only for a character set the system
    // knows; the converter is closed at once, since only that check matters.
    const iconv_t converter = ::iconv_open("UTF-8", std::string(codeset).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    ::iconv_close(converter);
    rest = {};
    return true;
}

} // namespace

std::optional<QLocale> acceptedLocale(std::string_view name)
{
    if (name.size() > 64)
        return std::nullopt;
    // Split as language[_TERRITORY][.codeset][@modifier].
    std::string_view rest = name;
    std::string_view modifier;
    // The modifier comes last in the name, so it is split off first and must be 1 to 16 ASCII
    // letters.
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
        modifier = rest.substr(at + 1);
        rest = rest.substr(0, at);
        if (modifier.empty() || modifier.size() > 16)
            return std::nullopt;
        for (const char c : modifier)
            if (!lower(c) && !upper(c))
                return std::nullopt;
    }
    std::string_view codeset;
    // "es_AR.UTF-8@euro" leaves rest "es_AR", codeset ".UTF-8" and modifier "euro".
    if (const std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
        codeset = rest.substr(dot);
        rest = rest.substr(0, dot);
        if (!takeCodeset(codeset))
            return std::nullopt;
    }
    // C and POSIX are accepted with a codeset but not with a modifier.
    if (rest == "C" || rest == "POSIX")
        return modifier.empty() ? std::optional<QLocale>(QLocale::c()) : std::nullopt;

    // The language is 2 or 3 lowercase letters, and any remainder must be "_" with two uppercase
    // letters ("es_AR") or three digits ("es_419").
    std::size_t n = 0;
    while (n < rest.size() && lower(rest[n]))
        ++n;
    if (n < 2 || n > 3)
        return std::nullopt;
    const QString language = QString::fromLatin1(rest.data(), static_cast<qsizetype>(n));
    QString territory;
    if (n < rest.size()) {
        const std::string_view t = rest.substr(n);
        const bool letters = t.size() == 3 && t[0] == '_' && upper(t[1]) && upper(t[2]);
        const bool digits = t.size() == 4 && t[0] == '_' && digit(t[1]) && digit(t[2]) && digit(t[3]);
        if (!letters && !digits)
            return std::nullopt;
        territory = QString::fromLatin1(t.data() + 1, static_cast<qsizetype>(t.size() - 1));
    }
    const QLocale::Language l = QLocale::codeToLanguage(language);
    if (l == QLocale::AnyLanguage || l == QLocale::C)
        return std::nullopt;
    // QLocale turns a combination it has no data for into another one: only
    // the very language and territory asked for count.
    const QLocale locale(territory.isEmpty() ? language : language + u'_' + territory);
    // Comparing what Qt built with the codes parsed refuses a name that Qt would quietly replace
    // with another language or territory.
    if (locale.language() != l)
        return std::nullopt;
    if (!territory.isEmpty()) {
        const QLocale::Territory t = QLocale::codeToTerritory(territory);
        if (t == QLocale::AnyTerritory || locale.territory() != t)
            return std::nullopt;
    }
    return locale;
}

EnvironmentLocale environmentLocale()
{
    // Only the first set, non-empty variable decides: a refused one ends the search with the C
    // locale and a message instead of falling through to the next. An accepted one yields
    // QLocale::system(), not a locale built from the value.
    for (const char *variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *value = std::getenv(variable);
        if (!value || !*value)
            continue;
        if (acceptedLocale(value))
            return {QLocale::system(), {}};
        return {QLocale::c(), std::string("la configuración regional del sistema no es válida (") + variable + "=«" +
                                  shown(value) + "»): indique \"locale\" en la solicitud, como \"es_AR\""};
    }
    return {QLocale::system(), {}};
}

LocaleInfo::LocaleInfo(const QLocale &locale, std::string problem)
    : locale_(locale), problem_(std::move(problem)), separator_(locale.decimalPoint().toStdString()),
      calculator_(separator_)
{
}

const std::string &LocaleInfo::moment() const
{
    const std::time_t now = std::time(nullptr);
    // The text is rebuilt only when the second changes, so repeated calls within one second reuse
    // moment_.
    if (now != second_) {
        moment_ = locale_.toString(QDateTime::fromSecsSinceEpoch(now), QLocale::ShortFormat).toStdString();
        second_ = now;
    }
    return moment_;
}

LocaleCache::LocaleCache(const QLocale &systemLocale, std::string systemProblem)
    : system_(std::make_unique<LocaleInfo>(systemLocale, std::move(systemProblem)))
{
}

const LocaleInfo *LocaleCache::find(std::string_view name)
{
    for (const Named &n : named_)
        if (n.name == name)
            return n.info.get();
    // The cache is emptied all at once on reaching 64 names, so it never holds more than 64.
    if (named_.size() >= 64)
        named_.clear();
    const std::optional<QLocale> locale = acceptedLocale(name);
    // A refused name is stored with a null info, so asking for it again returns nullptr without
    // parsing it again.
    named_.push_back({std::string(name), locale ? std::make_unique<LocaleInfo>(*locale) : nullptr});
    return named_.back().info.get();
}

} // namespace pagarel::cli
