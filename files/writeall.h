#pragma once

// Writing a whole buffer to a file descriptor: a write may take only part of
// it, or be cut short by a signal before taking anything.

#include <string_view>

namespace pagarel::files
{

// 0 once every byte is written; else the errno of the write that failed
// (EIO for one that took nothing without saying why).
int writeAll(int fd, std::string_view bytes) noexcept;

} // namespace pagarel::files
