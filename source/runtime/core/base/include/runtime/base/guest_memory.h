#pragma once
// Guest memory (rdram) and its typed accessors.
//
// Guest address 0x80000000 + x lives at host rdram + x. Memory is kept as 32-bit words in
// host byte order, so a guest byte at A is stored at (A - 0x80000000) ^ 3 and a guest
// halfword at (A - 0x80000000) ^ 2. 64-bit values and doubles are two words, high word
// first. Everything that touches guest memory goes through these accessors; nothing casts
// raw pointers into rdram.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace runtime {

inline constexpr std::uint32_t kGuestMemoryBase = 0x80000000u;
// The console's RAM: 8 MiB. The host reservation is larger (see guest_memory_layout below).
inline constexpr std::uint32_t kGuestRamSize = 0x800000u;
// 4 GiB of address space are reserved; the first 512 MiB are readable and writable.
inline constexpr std::uint64_t kGuestReservationBytes = 0x100000000ull;
inline constexpr std::uint64_t kGuestAccessibleBytes = 0x20000000ull;

// The end of the console's RAM as a guest address (exclusive).
inline constexpr std::uint32_t kGuestRamEnd = kGuestMemoryBase + kGuestRamSize;
// The end of the readable and writable window (exclusive). Mod code and the runtime heap lie in
// it above the console's RAM.
inline constexpr std::uint32_t kGuestWindowEnd = kGuestMemoryBase + static_cast<std::uint32_t>(kGuestAccessibleBytes);

// Registers hold guest addresses sign-extended; the address is the low 32 bits.
inline constexpr std::uint32_t guest_address(std::uint64_t reg) { return static_cast<std::uint32_t>(reg); }
inline constexpr std::uint32_t host_offset(std::uint32_t address) { return address - kGuestMemoryBase; }

inline std::uint32_t mem_u32(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t value;
    std::memcpy(&value, rdram + host_offset(address), sizeof(value));
    return value;
}
inline void write_u32(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value) {
    std::memcpy(rdram + host_offset(address), &value, sizeof(value));
}

inline std::uint16_t mem_u16(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint16_t value;
    std::memcpy(&value, rdram + (host_offset(address) ^ 2), sizeof(value));
    return value;
}
inline void write_u16(std::uint8_t* rdram, std::uint32_t address, std::uint16_t value) {
    std::memcpy(rdram + (host_offset(address) ^ 2), &value, sizeof(value));
}

inline std::uint8_t mem_u8(const std::uint8_t* rdram, std::uint32_t address) { return rdram[host_offset(address) ^ 3]; }
inline void write_u8(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value) {
    rdram[host_offset(address) ^ 3] = value;
}

inline std::int8_t mem_s8(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::int8_t>(mem_u8(rdram, address));
}
inline std::int16_t mem_s16(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::int16_t>(mem_u16(rdram, address));
}
inline std::int32_t mem_s32(const std::uint8_t* rdram, std::uint32_t address) {
    return static_cast<std::int32_t>(mem_u32(rdram, address));
}
// A guest `sh`: the low half of a signed value.
inline void write_s16(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    write_u16(rdram, address, static_cast<std::uint16_t>(value));
}

inline std::uint64_t mem_u64(const std::uint8_t* rdram, std::uint32_t address) {
    return (static_cast<std::uint64_t>(mem_u32(rdram, address)) << 32) | mem_u32(rdram, address + 4);
}
inline void write_u64(std::uint8_t* rdram, std::uint32_t address, std::uint64_t value) {
    write_u32(rdram, address, static_cast<std::uint32_t>(value >> 32));
    write_u32(rdram, address + 4, static_cast<std::uint32_t>(value));
}

inline float mem_f32(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t bits = mem_u32(rdram, address);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void write_f32(std::uint8_t* rdram, std::uint32_t address, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    write_u32(rdram, address, bits);
}

inline double mem_f64(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint64_t bits = mem_u64(rdram, address);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline void write_f64(std::uint8_t* rdram, std::uint32_t address, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    write_u64(rdram, address, bits);
}

// The four guest bytes from `address` on, of any alignment, as a big-endian word (the value
// mem_u32 gives at an aligned address). An unaligned address reads the two aligned words
// that hold the bytes.
inline std::uint32_t mem_u32_unaligned(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t shift = (address & 3u) * 8;
    if (shift == 0) return mem_u32(rdram, address);
    std::uint32_t aligned = address & ~3u;
    std::uint64_t both = std::uint64_t{mem_u32(rdram, aligned)} << 32 | mem_u32(rdram, aligned + 4);
    return static_cast<std::uint32_t>(both >> (32 - shift));
}

// Writes the bytes of `value` that `mask` selects (0xFF000000 is the byte at `address`) into
// the aligned word at `address`, keeping the others.
inline void write_u32_masked(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value, std::uint32_t mask) {
    write_u32(rdram, address, (mem_u32(rdram, address) & ~mask) | (value & mask));
}

// Fills [address, address + length) front to back a whole aligned word at a time:
// `word_at(w)` gives the big-endian bytes that belong at the aligned word w, and is asked
// for each word in increasing order after the words before it were written. The first and
// last words keep their bytes outside the range.
template <typename WordAt>
[[gnu::always_inline]] inline void write_guest_words(std::uint8_t* rdram, std::uint32_t address, std::size_t length,
                                                     WordAt word_at) {
    if (length == 0) return;
    const std::uint32_t stop = static_cast<std::uint32_t>(address + length);
    std::uint32_t word = address & ~3u;
    if ((address & 3u) != 0 || length < 4) {
        std::uint32_t mask = 0xFFFFFFFFu >> (8 * (address & 3u));
        if (stop - word < 4) mask &= ~(0xFFFFFFFFu >> (8 * (stop - word)));
        write_u32_masked(rdram, word, word_at(word), mask);
        word += 4;
    }
    for (; word < stop && stop - word >= 4; word += 4) write_u32(rdram, word, word_at(word));
    if (word < stop) write_u32_masked(rdram, word, word_at(word), ~(0xFFFFFFFFu >> (8 * (stop - word))));
}

// Block transfers between host byte order (plain big-endian bytes, as in the ROM) and guest
// memory, applying the byte swizzle byte by byte.
void copy_to_guest(std::uint8_t* rdram, std::uint32_t address, const std::uint8_t* bytes, std::size_t length);
void copy_from_guest(const std::uint8_t* rdram, std::uint32_t address, std::uint8_t* bytes, std::size_t length);
void fill_guest(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value, std::size_t length);
// Copies `length` bytes of `source` from byte `offset` on to guest `address`; bytes past the
// end of `source` are written as zero.
void copy_to_guest_zero_padded(std::uint8_t* rdram, std::uint32_t address, std::span<const std::uint8_t> source,
                               std::uint64_t offset, std::size_t length);
// Copy between two guest ranges as the guest would see it: the result of a byte loop front to
// back, so a destination that overlaps the source ahead of it repeats the source's pattern.
// Whole words move at a time wherever the overlap allows it.
void copy_guest_to_guest(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::size_t length);

// How many bytes from `address` on lie in the console's RAM: 0 for an address outside it. A
// walk whose end the guest's data decides (a text up to its terminator, a copy into a buffer
// the guest names) stops there, so that no guest pointer can lead it out of guest memory into
// the host's.
inline constexpr std::uint32_t guest_ram_bytes_from(std::uint32_t address) {
    return address >= kGuestMemoryBase && address < kGuestRamEnd ? kGuestRamEnd - address : 0;
}

// The length of the NUL-terminated guest text at `address`: the bytes before its terminator,
// at most `limit`, and never past the end of the console's RAM. A text that starts outside it
// is empty; one that runs into its end stops there.
std::uint32_t guest_text_length(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t limit = kGuestRamSize);

// Reads a NUL-terminated guest string of at most `max_length` bytes (see guest_text_length).
std::string read_guest_string(const std::uint8_t* rdram, std::uint32_t address, std::size_t max_length = 0x10000);

// How many bytes from `address` on lie in the readable and writable window: 0 outside it.
inline constexpr std::uint32_t guest_window_bytes_from(std::uint32_t address) {
    return address >= kGuestMemoryBase && address < kGuestWindowEnd ? kGuestWindowEnd - address : 0;
}
// Reads a text that may lie anywhere in the window, as the texts mods hand the runtime do (their
// code and data, the runtime heap): at most `max_length` bytes, never past the window's end, and
// empty for an address outside it.
std::string read_guest_window_string(const std::uint8_t* rdram, std::uint32_t address,
                                     std::size_t max_length = 0x10000);
// Writes `text` and a terminating NUL.
void write_guest_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text);

}  // namespace runtime
