#pragma once

#include "paycalculator.h"

#include <QLocale>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pagarel::cli
{

// What a request's locale gives a run: its decimal separator, a calculator
// that writes with it, and the moment of the run in its short form.
class LocaleInfo
{
public:
    explicit LocaleInfo(const QLocale &locale);

    const QLocale &locale() const { return locale_; }
    const std::string &decimalSeparator() const { return separator_; }
    const PayCalculator &calculator() const { return calculator_; }

    // Short date then time. A stream answers thousands of requests a second:
    // the text is made once a second, from the plain clock, so that the time
    // zone is not looked up again for every request.
    const std::string &moment() const;

private:
    QLocale locale_;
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
    explicit LocaleCache(const QLocale &systemLocale);

    const LocaleInfo &system() const { return *system_; }
    // The locale a request names ("es_AR"), or null when the name is no locale.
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
