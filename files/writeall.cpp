/*
 * Writes a whole byte range to a descriptor, retrying after interruptions and partial writes;
 * returns 0, the errno, or EIO when write reports zero bytes.
 */
#include "writeall.h"

#include <cerrno>
#include <unistd.h>

namespace pagarel::files
{

int writeAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace pagarel::files
