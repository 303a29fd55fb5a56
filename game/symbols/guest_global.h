#pragma once
// A guest global as the address home declares it: where it lives, how many bytes it takes and
// its name. Tables of globals let a test check that no two declared globals overlap.
#include <cstdint>
#include <span>

namespace game {

struct GuestGlobal {
    std::uint32_t address;
    std::uint32_t width;  // bytes
    const char* name;

    constexpr std::uint32_t end() const { return address + width; }
};

using GuestGlobals = std::span<const GuestGlobal>;

}  // namespace game
