#pragma once
// A mutex shared by every process of the user's session under one name. It is taken without
// waiting, and a holder that dies gives it up (like an abandoned mutex, the next taker gets it).
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace platform {

class NamedMutex {
public:
    // Takes the mutex `name` (letters, digits, '-' and '_'). Empty when another process holds
    // it or it cannot be made.
    static std::optional<NamedMutex> try_acquire(std::string_view name);

private:
    explicit NamedMutex(FileLock lock) : lock_(std::move(lock)) {}
    FileLock lock_;
};

}  // namespace platform
