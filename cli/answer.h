#pragma once

#include "receipt.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace pagarel::cli
{

// Where answers are written: one growing buffer, written to the output in
// one go. Room is asked for before writing, so writing itself never checks.
class OutBuffer
{
public:
    // A pointer where at least n more bytes may be written.
    char *room(std::size_t n)
    {
        if (capacity_ - size_ < n)
            grow(n);
        return data_.get() + size_;
    }
    // The bytes up to end (a pointer into the room) are now written.
    void commit(const char *end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view s) { commit(copy(room(s.size()), s)); }
    void push(char c) { commit(copy(room(1), std::string_view(&c, 1))); }

    const char *data() const noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }
    std::string_view view() const noexcept { return {data_.get(), size_}; }
    void clear() noexcept { size_ = 0; }

    static char *copy(char *p, std::string_view s) noexcept
    {
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }

private:
    void grow(std::size_t n);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Answers, one JSON object on one line, without a trailing newline. With
// explanations, each row carries its "formula", the answer the totals'
// "formulas" and "noPagados": the rows not written, each {"codigo",
// "concepto", "motivo"}.
void writeReceiptJson(OutBuffer &out, const Receipt &receipt, bool explanations = false);
void writeErrorJson(OutBuffer &out, std::string_view field, std::string_view message); // empty field -> null

// The same, appended to a text.
void appendReceiptJson(std::string &out, const Receipt &receipt, bool explanations = false);
void appendErrorJson(std::string &out, std::string_view field, std::string_view message);

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void writeJsonString(OutBuffer &out, std::string_view s);

// A key or a text named in a message: "cantkm", between quotes, as it is.
std::string quoted(std::string_view s);

} // namespace pagarel::cli
