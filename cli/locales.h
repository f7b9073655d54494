#pragma once

#include "paycalculator.h"

#include <QLocale>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagarel::cli
{

// The locales a request's "locale" (and the environment) may name:
// "C" and "POSIX"; a language and its territory as "es_AR" (a lowercase
// language code of two or three letters, an uppercase territory code of two
// letters or three digits; or the language alone, "es", for its main
// territory), that Qt knows as such; either may end in a codeset the system
// knows (".UTF-8", ".utf8", ".ISO-8859-1") and the territory's in a modifier
// of letters ("@euro"). Neither changes the numbers: answers are UTF-8.
// Anything else is no locale.
std::optional<QLocale> acceptedLocale(std::string_view name);

// The locale the environment gives numbers, as Qt reads it: LC_ALL, else
// LC_NUMERIC, else LANG ("C" when none is set). problem is empty when the
// name is accepted; otherwise it says which variable holds what, and the
// locale is "C".
struct EnvironmentLocale {
    QLocale locale;
    std::string problem;
};
EnvironmentLocale environmentLocale();

// What a request's locale gives a run: its decimal separator, a calculator
// that writes with it, and the moment of the run in its short form.
class LocaleInfo
{
public:
    // problem: why a request may not use this locale (the environment's
    // name was not accepted), or empty.
    explicit LocaleInfo(const QLocale &locale, std::string problem = {});

    const QLocale &locale() const { return locale_; }
    const std::string &problem() const { return problem_; }
    const std::string &decimalSeparator() const { return separator_; }
    const PayCalculator &calculator() const { return calculator_; }

    // Short date then time. A stream answers thousands of requests a second:
    // the text is made once a second, from the plain clock, so that the time
    // zone is not looked up again for every request.
    const std::string &moment() const;

private:
    QLocale locale_;
    std::string problem_;
    std::string separator_;
    PayCalculator calculator_;
    mutable std::time_t second_ = -1;
    mutable std::string moment_;
};

// The locales requests name, each built once. A stream usually repeats a
// few names; one that keeps naming new ones must not grow without end.
class LocaleCache
{
public:
    // systemProblem: see LocaleInfo.
    explicit LocaleCache(const QLocale &systemLocale, std::string systemProblem = {});

    const LocaleInfo &system() const { return *system_; }
    // The locale a request names ("es_AR"), or null when it is not accepted.
    const LocaleInfo *find(std::string_view name);

private:
    std::unique_ptr<LocaleInfo> system_;
    struct Named {
        std::string name;
        std::unique_ptr<LocaleInfo> info; // null: the name is no locale
    };
    std::vector<Named> named_;
};

} // namespace pagarel::cli
