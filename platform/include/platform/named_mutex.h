#pragma once
// A mutex shared by every process of the user's session under one name. It is taken without
// waiting, and a holder that dies gives it up (like an abandoned mutex, the next taker gets it).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    // Takes the mutex `name` (letters, digits, '-' and '_'). Empty when another holder (in
    // another process or this one) has it or it cannot be made.
    static std::optional<NamedMutex> try_acquire(std::string_view name);

private:
    // What the system holds for the mutex (a lock file on POSIX, a kernel object on Windows),
    // released when the last copy of the holder goes.
    explicit NamedMutex(std::shared_ptr<void> holder) : holder_(std::move(holder)) {}
    std::shared_ptr<void> holder_;
};

}  // namespace platform
