#pragma once
// Reserving the host address range that backs guest memory.
#include <cstddef>
#include <cstdint>

namespace platform {

// A reservation of `reserved_bytes` of address space whose first `accessible_bytes` are
// readable and writable; any access beyond faults. Move-only; releases on destruction.
class GuestMemoryReservation {
public:
    GuestMemoryReservation() = default;
    GuestMemoryReservation(GuestMemoryReservation&& other) noexcept;
    GuestMemoryReservation& operator=(GuestMemoryReservation&& other) noexcept;
    GuestMemoryReservation(const GuestMemoryReservation&) = delete;
    GuestMemoryReservation& operator=(const GuestMemoryReservation&) = delete;
    ~GuestMemoryReservation();

    // Throws std::runtime_error with one sentence when the address space cannot be had.
    static GuestMemoryReservation reserve(std::uint64_t reserved_bytes, std::uint64_t accessible_bytes);

    std::uint8_t* base() const { return base_; }
    std::uint64_t reserved_bytes() const { return reserved_; }
    std::uint64_t accessible_bytes() const { return accessible_; }

    // Returns false when the operating system refused to release the range.
    bool release();

private:
    std::uint8_t* base_ = nullptr;
    std::uint64_t reserved_ = 0;
    std::uint64_t accessible_ = 0;
};

}  // namespace platform
