#pragma once

#include "paycalculator.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace pagarel::cli {

// One request of the command-line front end, turned into what the pay run reads.
struct Request {
    QLocale locale;
    PayInput input;
    SelectedCargo cargo;
};

// Reads one JSON request. Every key is optional and defaults to the state of
// the forms at start-up; an unknown key, a wrong type or a value out of its
// range makes the request malformed (false, with a Spanish reason in error).
bool parseRequest(const QByteArray &json, const QLocale &systemLocale, Request &out, QString &error);

} // namespace pagarel::cli
