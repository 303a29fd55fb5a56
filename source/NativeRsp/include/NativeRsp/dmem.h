#pragma once
// The signal processor's 4 KiB data memory (DMEM) and its DMA to and from guest memory.
//
// DMEM is kept the way guest memory is: 32-bit words in host order, so the byte at DMEM
// address a lives at host byte (a ^ 3) and a 16-bit value at (a ^ 2). Every address wraps at
// 4 KiB. Values wider than a byte are big-endian in DMEM address order, as the guest wrote them.
#include <cstdint>
#include <cstring>

namespace rsp {

inline constexpr std::uint32_t kDmemSize = 0x1000;
inline constexpr std::uint32_t kDmemAddressMask = kDmemSize - 1;
// A transfer never moves more than DMEM holds.
inline constexpr std::uint32_t kDmaMaxLength = kDmemSize;
// DMA reaches guest memory through the physical address, aligned down to 8 bytes.
inline constexpr std::uint32_t kDmaGuestAddressMask = 0xFFFFF8u;

struct Dmem {
    alignas(16) std::uint8_t bytes[kDmemSize];

    std::uint8_t u8(std::uint32_t address) const { return bytes[(address & kDmemAddressMask) ^ 3]; }
    void write_u8(std::uint32_t address, std::uint8_t value) { bytes[(address & kDmemAddressMask) ^ 3] = value; }

    std::uint16_t u16(std::uint32_t address) const {
        address &= kDmemAddressMask;
        if ((address & 1) != 0) {
            return static_cast<std::uint16_t>((u8(address) << 8) | u8(address + 1));
        }
        std::uint16_t value;
        std::memcpy(&value, bytes + (address ^ 2), sizeof(value));
        return value;
    }
    void write_u16(std::uint32_t address, std::uint16_t value) {
        address &= kDmemAddressMask;
        if ((address & 1) != 0) {
            write_u8(address, static_cast<std::uint8_t>(value >> 8));
            write_u8(address + 1, static_cast<std::uint8_t>(value));
            return;
        }
        std::memcpy(bytes + (address ^ 2), &value, sizeof(value));
    }
    std::int16_t s16(std::uint32_t address) const { return static_cast<std::int16_t>(u16(address)); }

    std::uint32_t u32(std::uint32_t address) const {
        address &= kDmemAddressMask;
        if ((address & 3) != 0) return (static_cast<std::uint32_t>(u16(address)) << 16) | u16(address + 2);
        std::uint32_t value;
        std::memcpy(&value, bytes + address, sizeof(value));
        return value;
    }
    void write_u32(std::uint32_t address, std::uint32_t value) {
        address &= kDmemAddressMask;
        if ((address & 3) != 0) {
            write_u16(address, static_cast<std::uint16_t>(value >> 16));
            write_u16(address + 2, static_cast<std::uint16_t>(value));
            return;
        }
        std::memcpy(bytes + address, &value, sizeof(value));
    }
    std::int32_t s32(std::uint32_t address) const { return static_cast<std::int32_t>(u32(address)); }

    void clear() { std::memset(bytes, 0, sizeof(bytes)); }
    // Zeroes `length` bytes from `address` on, wrapping like every access.
    void fill_zero(std::uint32_t address, std::uint32_t length);
};

// The unit's 4 KiB instruction memory (IMEM) has DMEM's layout and wrapping, and the same
// DMA reaches it.
using Imem = Dmem;

// The process-wide DMEM. Only the "SP Task Thread" uses it, one task after another.
Dmem& rsp_dmem();

// Copies `length_minus_one` + 1 bytes (at most 4 KiB) from guest memory at
// (guest_address & 0xFFFFF8) to DMEM from `dmem_address` on, byte by byte in guest byte order.
void rsp_dma_read(Dmem& dmem, const std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t guest_address,
                  std::uint32_t length_minus_one);
// The other way: DMEM bytes to guest memory at (guest_address & 0xFFFFF8), same limits.
void rsp_dma_write(const Dmem& dmem, std::uint8_t* rdram, std::uint32_t dmem_address, std::uint32_t guest_address,
                   std::uint32_t length_minus_one);

}  // namespace rsp
