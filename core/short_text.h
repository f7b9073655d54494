#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace pagarel
{

// A text kept inside its owner when it is at most N bytes, as nearly every
// receipt text is; a longer one (an hours text typed with many digits, a long
// name) goes to the heap. A fresh receipt is then built without allocating.
template <std::size_t N> class ShortText
{
    static_assert(N > 0 && N < 255, "the size is kept in one byte");

public:
    static constexpr std::size_t kInline = N;

    ShortText() noexcept = default;
    explicit ShortText(std::string_view s) { assign(s); }
    ShortText(const ShortText &other) { assign(other.view()); }
    ShortText(ShortText &&other) noexcept : size_(other.size_), long_(std::move(other.long_))
    {
        std::memcpy(buf_, other.buf_, size_);
    }
    ShortText &operator=(const ShortText &other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    ShortText &operator=(ShortText &&other) noexcept
    {
        size_ = other.size_;
        long_ = std::move(other.long_);
        std::memcpy(buf_, other.buf_, size_);
        return *this;
    }
    ShortText &operator=(std::string_view s)
    {
        assign(s);
        return *this;
    }
    ShortText &operator=(const char *s)
    {
        assign(s);
        return *this;
    }
    ~ShortText() = default;

    void assign(std::string_view s)
    {
        if (s.size() <= N) {
            // Most receipt texts are a few bytes: a plain loop beats a call.
            if (s.size() <= 8) {
                for (std::size_t i = 0; i < s.size(); ++i)
                    buf_[i] = s[i];
            } else {
                std::memcpy(buf_, s.data(), s.size());
            }
            size_ = static_cast<std::uint8_t>(s.size());
            // Only now: s may lie in the old long text.
            if (long_) [[unlikely]]
                dropLong();
        } else if (long_) {
            long_->assign(s);
        } else {
            long_ = std::make_unique<std::string>(s);
        }
    }
    void clear() noexcept
    {
        size_ = 0;
        long_.reset();
    }

    // Room to write up to N bytes in place; commit() sets how many were written.
    char *inlineBuffer() noexcept { return buf_; }
    void commit(std::size_t size) noexcept
    {
        if (long_) [[unlikely]]
            dropLong();
        size_ = static_cast<std::uint8_t>(size);
    }

    std::string_view view() const noexcept { return long_ ? std::string_view(*long_) : std::string_view(buf_, size_); }
    operator std::string_view() const noexcept { return view(); } // NOLINT: reads like a std::string
    std::string str() const { return std::string(view()); }
    const char *data() const noexcept { return view().data(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return size() == 0; }

    friend bool operator==(const ShortText &a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const ShortText &a, const ShortText &b) noexcept { return a.view() == b.view(); }
    friend std::string operator+(const ShortText &a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string a, const ShortText &b) { return a.append(b.view()); }
    friend std::ostream &operator<<(std::ostream &os, const ShortText &t) { return os << t.view(); }

private:
    [[gnu::noinline]] void dropLong() noexcept { long_.reset(); }

    char buf_[N];
    std::uint8_t size_ = 0;
    std::unique_ptr<std::string> long_;
};

} // namespace pagarel
