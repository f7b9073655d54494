#pragma once

#include "paycalculator.h"
#include "receipt_text.h"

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

// Answers, one JSON object on one line, without a trailing newline.
void appendReceiptJson(std::string &out, const Receipt &receipt);
void appendErrorJson(std::string &out, std::string_view field, std::string_view message); // empty field -> null

// Short date then time, in the given locale.
std::string momentText(const QLocale &locale);

} // namespace pagarel::cli
