/*
 * Builds a block of guest data in a host byte vector while keeping track of the guest address each
 * byte will have. Appending goes through the single-byte append for numbers, high byte first, and
 * gives back the address where the value starts, so later fields can point to it or a patch can
 * fill it in. Patches reach only bytes already appended, and nothing touches guest memory until
 * the finished bytes are copied out.
 */
#pragma once
// A run of big-endian bytes laid out for a fixed guest address, as the game's data lies in
// guest memory: built field by field, patched by address, then copied into guest memory (or
// into a code image) in one go.
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "runtime/base/guest_memory.h"

namespace test_support {

class GuestImage {
public:
    explicit GuestImage(std::uint32_t base) : base_(base) {}

    std::uint32_t base() const { return base_; }
    // The guest address of the next byte appended.
    std::uint32_t here() const { return base_ + static_cast<std::uint32_t>(bytes_.size()); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    std::uint32_t u8(std::uint8_t value) {
        const std::uint32_t at = here();
        bytes_.push_back(value);
        return at;
    }
    std::uint32_t u16(std::uint16_t value) {
        // The high byte goes first, and its address is the one returned. No padding is added, so a
        // value that needs alignment needs align() before it.
        const std::uint32_t at = u8(static_cast<std::uint8_t>(value >> 8));
        u8(static_cast<std::uint8_t>(value));
        return at;
    }
    std::uint32_t u32(std::uint32_t value) {
        const std::uint32_t at = u16(static_cast<std::uint16_t>(value >> 16));
        u16(static_cast<std::uint16_t>(value));
        return at;
    }
    std::uint32_t s32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    std::uint32_t f32(float value) {
        std::uint32_t bits;
        static_assert(sizeof(bits) == sizeof(value));
        // Copies the bit pattern instead of converting the number: 1.0f is appended as 3F 80 00
        // 00.
        std::memcpy(&bits, &value, sizeof(bits));
        return u32(bits);
    }
    std::uint32_t bytes(std::span<const std::uint8_t> values) {
        const std::uint32_t at = here();
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return at;
    }
    std::uint32_t zeros(std::uint32_t count) {
        const std::uint32_t at = here();
        bytes_.resize(bytes_.size() + count, 0);
        return at;
    }
    // Pads by guest address, not by length: from 0x80100006, align(4) adds two zeros. The
    // alignment must not be 0.
    void align(std::uint32_t alignment) {
        while ((here() % alignment) != 0) bytes_.push_back(0);
    }

    void patch_u8(std::uint32_t address, std::uint8_t value) { bytes_.at(offset(address)) = value; }
    void patch_u16(std::uint32_t address, std::uint16_t value) {
        patch_u8(address, static_cast<std::uint8_t>(value >> 8));
        patch_u8(address + 1, static_cast<std::uint8_t>(value));
    }
    void patch_u32(std::uint32_t address, std::uint32_t value) {
        patch_u16(address, static_cast<std::uint16_t>(value >> 16));
        patch_u16(address + 2, static_cast<std::uint16_t>(value));
    }

    void write_to(std::uint8_t* rdram) const { runtime::copy_to_guest(rdram, base_, bytes_.data(), bytes_.size()); }

private:
    std::size_t offset(std::uint32_t address) const {
        // The lower bound is tested first because the unsigned subtraction would wrap for an
        // address below the base.
        if (address < base_ || address - base_ >= bytes_.size()) throw std::out_of_range("Patch outside the image.");
        return address - base_;
    }

    std::uint32_t base_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace test_support
