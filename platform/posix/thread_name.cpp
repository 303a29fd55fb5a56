// Thread names on Linux: pthread names hold at most 15 bytes plus the terminator.
#include <pthread.h>

#include "platform/thread_name.h"

namespace platform {

namespace {
constexpr std::size_t kLinuxThreadNameLimit = 15;
}

void set_current_thread_name(std::string_view name) {
    std::string shortened = shorten_thread_name(name, kLinuxThreadNameLimit);
    pthread_setname_np(pthread_self(), shortened.c_str());
}

std::string current_thread_name() {
    char buffer[kLinuxThreadNameLimit + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof(buffer)) != 0) {
        return {};
    }
    return buffer;
}

}  // namespace platform
