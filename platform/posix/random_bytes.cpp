// Random bytes from getrandom(), which waits only until the kernel's generator is seeded once
// after boot and never hands out bytes from an unseeded one.
#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace platform {

bool fill_random(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace platform
