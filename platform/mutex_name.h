#pragma once
// The names a session-wide mutex may have, on every system: letters, digits, '-' and '_', so
// that a name can become a file name or a kernel object's name unchanged and never reaches
// outside the place it is made in.
#include <string_view>

namespace platform {

inline bool is_plain_mutex_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace platform
