#pragma once

#include "compare.h"
#include "locales.h"
#include "paycalculator.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace pagarel::cli
{

class OutBuffer;

// One request of the command-line front end, turned into what the pay run reads.
struct Request {
    const LocaleInfo *locale = nullptr; // the request's "locale", or the system's
    PayInput input;
    SelectedCargo cargo;
    std::optional<RealReceipt> recibo; // the paper receipt to compare with, when the request has one
};

// Reads requests: JSON objects whose every key is optional and defaults to
// the state of the forms at start-up. An unknown key, a wrong type, a value
// out of its range, invalid JSON or UTF-8 makes a request malformed, with a
// Spanish reason; of several faults, the one under the first key in order
// (as the keys sort) is told. A repeated key: the last one counts.
class RequestParser
{
public:
    // systemLocaleProblem: why requests may not use the system's locale
    // (LocaleInfo::problem), or empty.
    explicit RequestParser(const QLocale &systemLocale, std::string systemLocaleProblem = {});
    ~RequestParser();
    RequestParser(const RequestParser &) = delete;
    RequestParser &operator=(const RequestParser &) = delete;

    // Bytes a request's buffer must have readable past its end.
    static constexpr std::size_t kPadding = 64;

    // json must stay readable for kPadding bytes past its end (what follows
    // does not matter). out keeps its texts' storage from one request to the next.
    bool parse(std::string_view json, Request &out, std::string &error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The request that reads back as input, cargo and paper (when given), with
// "locale" naming locale, whose decimal separator the paper's amounts use:
// what the desktop saves as a cotejo file. One object, keys in order, no
// line break.
std::string writeRequest(const PayInput &input, const SelectedCargo &cargo, const RealReceipt *paper,
                         const QLocale &locale);

// The selection form's state as a request's "cargo" writes it: every key, in order.
void writeCargo(OutBuffer &out, const SelectedCargo &cargo);

// One request from any buffer (copied with its padding); for tests and tools.
bool parseRequest(const QByteArray &json, const QLocale &systemLocale, Request &out, QString &error);

} // namespace pagarel::cli
