// Random bytes on Windows from the system's preferred generator (BCrypt), the one the system
// seeds and reseeds itself; no provider has to be opened for it.
#include "platform/random_bytes.h"

// The Windows API types come first: this header uses them without including them.
#include "windows_headers.h"

#include <bcrypt.h>

#include <algorithm>

namespace platform {

bool fill_random(std::span<std::uint8_t> bytes) {
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t kLargestCall = 0x40000000;
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece = std::min(bytes.size() - done, kLargestCall);
        if (BCryptGenRandom(nullptr, bytes.data() + done, static_cast<ULONG>(piece), BCRYPT_USE_SYSTEM_PREFERRED_RNG) <
            0) {
            return false;
        }
        done += piece;
    }
    return true;
}

}  // namespace platform
