#pragma once
// Data only the same user can read back: bytes are sealed under a key that belongs to the
// user and lives in the user's data folder, so a file sealed by one user is useless to another
// user (or on another machine) and any change to it is detected.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// The bytes sealed for the current user; the user's key is made the first time. Empty when no
// key can be had or sealing fails.
std::optional<std::vector<std::uint8_t>> protect_for_user(std::span<const std::uint8_t> plain);

// The plain bytes of something protect_for_user made for the current user. Empty when the bytes
// were changed, were sealed for another user, or the user has no key.
std::optional<std::vector<std::uint8_t>> unprotect_for_user(std::span<const std::uint8_t> sealed);

}  // namespace platform
