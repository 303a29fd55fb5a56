// Bit i of the code lives in byte i / 8 at bit i % 8. The check value sums the weight each set
// data bit has within its byte; for check fields narrower than a byte, a weight that does not
// fit is shifted down by the field's width until it does, so every data bit counts. Encoding
// writes the check field behind the data and cuts the bits into 5-bit characters; decoding
// reverses that and compares the check.
//
// Every routine stays within the 32 bytes: the sizes are refused when they would pass them
// (also when the data and check widths add up past 32 bits of arithmetic), the bit walks are
// bounded by the buffer, and a decode after a refused set-up (which still leaves its oversized
// byte count behind) refuses instead of clearing past the buffer.
#include "game/flow/code_bit_buffer.h"

#include <algorithm>
#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kBufferBits = 8 * kCodeBufferBytes;
constexpr std::uint32_t kMaxFieldBits = 32;

std::uint32_t data_bits(const std::uint8_t* rdram) { return mem_u16(rdram, g_code_data_bits.address); }
std::uint32_t check_bits(const std::uint8_t* rdram) { return mem_u16(rdram, g_code_check_bits.address); }
std::uint32_t bit_pos(const std::uint8_t* rdram) { return mem_u16(rdram, g_code_bit_pos.address); }

// The index is not checked here, so callers keep it below kBufferBits. Bit 10, for example, is bit
// 2 of byte 1.
bool bit(const std::uint8_t* rdram, std::uint32_t i) {
    return ((mem_u8(rdram, g_code_bits.address + (i >> 3)) >> (i & 7)) & 1) != 0;
}

// Rewrites the whole byte with one bit changed, so the seven neighbouring bits keep their values.
void set_bit(std::uint8_t* rdram, std::uint32_t i, bool on) {
    const std::uint32_t at = g_code_bits.address + (i >> 3);
    const auto mask = static_cast<std::uint8_t>(1u << (i & 7));
    write_u8(rdram, at, static_cast<std::uint8_t>(on ? mem_u8(rdram, at) | mask : mem_u8(rdram, at) & ~mask));
}

// A field of `count` bits from the current position fits the data bits (and the buffer).
bool field_fits(const std::uint8_t* rdram, std::uint32_t count) {
    // Refusing wide counts first keeps the sum below from wrapping. With 20 data bits and the
    // position at 16, a count of 4 ends at 20 and fits, while 5 does not.
    if (count > kMaxFieldBits) return false;
    const std::uint32_t end = bit_pos(rdram) + count;
    return end <= data_bits(rdram) && end <= kBufferBits;
}

void clear_bytes(std::uint8_t* rdram, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) write_u8(rdram, g_code_bits.address + i, 0);
}

// Returns the full sum, not cut to the check width: encoding stores its low bits and decoding
// masks it before comparing.
std::uint32_t check_value(const std::uint8_t* rdram) {
    const std::uint32_t width = check_bits(rdram);
    const std::uint32_t data = std::min(data_bits(rdram), kBufferBits);
    // A zero width has to leave here: the limit would be 1 and a shift by 0 would never bring a
    // weight below it, so the loop would not end.
    if (width == 0 || data == 0) return 0;
    // 64 bits wide because a width of 32 gives a limit of 2^32. No weight reaches that, so nothing
    // is shifted then.
    const std::uint64_t limit = std::uint64_t{1} << std::min(width, 32u);
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < data; ++i) {
        // The weight is the bit's own value in its byte, 1 to 128, or 0 when it is clear. With a
        // 4-bit check the limit is 16, so bit 6 (64) is shifted once and counts as 4.
        std::uint32_t weight = mem_u8(rdram, g_code_bits.address + (i >> 3)) & (1u << (i & 7));
        while (weight >= limit) weight >>= width;
        sum += weight;
    }
    return sum;
}

// Writes the low `count` bits of the value, lowest first, and moves the position past them. A
// refused field changes neither buffer nor position.
bool write_field(std::uint8_t* rdram, std::uint32_t value, std::uint32_t count) {
    if (!field_fits(rdram, count)) return false;
    std::uint32_t pos = bit_pos(rdram);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Only ones are written, so this relies on the bits ahead still being zero from the
        // clearing in bitbuf_init or bitbuf_decode.
        if ((value & 1) != 0) set_bit(rdram, pos, true);
        ++pos;
        value >>= 1;
    }
    write_u16(rdram, g_code_bit_pos.address, static_cast<std::uint16_t>(pos));
    return true;
}

std::uint32_t alphabet_character(const std::uint8_t* rdram, std::uint32_t value) {
    const std::uint32_t alphabet = mem_u32(rdram, g_code_alphabet.address);
    // The 32 characters must lie wholly in guest RAM. Otherwise the result is 0, which a reader of
    // the text takes for its end.
    if (runtime::guest_ram_bytes_from(alphabet) < kCodeAlphabetSize) return 0;
    return mem_u8(rdram, alphabet + value);
}

}  // namespace

void bitbuf_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t data = arg_u32(rdram, ctx, 0);
    const std::uint32_t check = arg_u32(rdram, ctx, 1);
    // The reverse table, from character to value, is filled only while the pending word is set, so
    // later calls skip the work. bitbuf_decode depends on this table.
    if (mem_u32(rdram, g_code_alphabet_pending.address) != 0) {
        write_u32(rdram, g_code_alphabet_pending.address, 0);
        const std::uint32_t alphabet = mem_u32(rdram, g_code_alphabet.address);
        if (runtime::guest_ram_bytes_from(alphabet) >= kCodeAlphabetSize) {
            for (std::uint32_t v = 0; v < kCodeAlphabetSize; ++v) {
                write_u8(rdram, g_code_char_values.address + mem_u8(rdram, alphabet + v), static_cast<std::uint8_t>(v));
            }
        }
    }
    // Rounds up to whole bytes: 20 data bits and 5 check bits give (25 + 7) >> 3 = 4 bytes.
    const std::uint32_t length = (data + check + 7) >> 3;
    write_u16(rdram, g_code_byte_length.address, static_cast<std::uint16_t>(length));
    // Added in 64 bits because the 32-bit sum above can wrap: 0xFFFFFFFF data bits and 1 check bit
    // would give a length of 0 and pass the first test.
    const std::uint64_t total_bits = std::uint64_t{data} + check;
    if (length > kCodeBufferBytes || check > kMaxFieldBits || total_bits > kBufferBits) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // From here the set-up is accepted. A refused one returns before this, leaving the old bits,
    // widths and position in place.
    clear_bytes(rdram, length);
    write_u16(rdram, g_code_data_bits.address, static_cast<std::uint16_t>(data));
    write_u16(rdram, g_code_check_bits.address, static_cast<std::uint16_t>(check));
    write_u16(rdram, g_code_bit_pos.address, 0);
    runtime::return_u32(ctx, 1);
}

void bitbuf_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, write_field(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)) ? 1 : 0);
}

// Fields carry no markers, so they have to be read in the order and with the widths they were
// written. The destination word and the position change only on success.
void bitbuf_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t dest = arg_u32(rdram, ctx, 0);
    const std::uint32_t count = arg_u32(rdram, ctx, 1);
    if (!field_fits(rdram, count)) {
        runtime::return_u32(ctx, 0);
        return;
    }
    std::uint32_t pos = bit_pos(rdram);
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i, ++pos) {
        if (bit(rdram, pos)) value |= 1u << i;
    }
    write_u32(rdram, dest, value);
    write_u16(rdram, g_code_bit_pos.address, static_cast<std::uint16_t>(pos));
    runtime::return_u32(ctx, 1);
}

void bitbuf_check_value(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_u32(ctx, check_value(rdram)); }

// The check covers the data bits alone and the position is not touched, so encoding the same data
// again gives the same text.
void bitbuf_encode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t text = arg_u32(rdram, ctx, 0);
    const std::uint32_t value = check_value(rdram);
    const std::uint32_t width = check_bits(rdram);
    const std::uint32_t data = data_bits(rdram);
    // The check field goes straight behind the data, lowest bit first. Both ones and zeros are
    // written, which replaces a check left by an earlier encode.
    for (std::uint32_t k = 0; k < width && data + k < kBufferBits; ++k) {
        set_bit(rdram, data + k, k < 32 && ((value >> k) & 1) != 0);
    }
    const std::uint32_t total = std::min<std::uint32_t>((data + width) & 0xFFFFu, kBufferBits);
    std::uint32_t length = 0;
    // One character per five bits: 20 data and 5 check bits make five characters. The text buffer
    // also needs a byte for the terminator, so a full 256-bit buffer takes 53 bytes.
    for (std::uint32_t b = 0; b < total; b += kCodeCharacterBits) {
        std::uint32_t group = 0;
        for (std::uint32_t k = 0; k < kCodeCharacterBits && b + k < total; ++k) {
            if (bit(rdram, b + k)) group |= 1u << k;
        }
        write_u8(rdram, text + length++, static_cast<std::uint8_t>(alphabet_character(rdram, group)));
    }
    write_u8(rdram, text + length, 0);
}

void bitbuf_decode(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t text = arg_u32(rdram, ctx, 0);
    const std::uint32_t length = mem_u16(rdram, g_code_byte_length.address);
    if (length > kCodeBufferBytes) {
        runtime::return_u32(ctx, 0);
        return;
    }
    clear_bytes(rdram, length);
    write_u16(rdram, g_code_bit_pos.address, 0);
    const std::uint32_t data = data_bits(rdram);
    const std::uint32_t width = check_bits(rdram);
    // The data width is widened for the moment so that write_field also accepts the check bits.
    // Both ways out of the loop put the old width back; otherwise later reads could run into the
    // check field.
    write_u16(rdram, g_code_data_bits.address, static_cast<std::uint16_t>(data + width));
    const std::uint64_t reach = runtime::guest_ram_bytes_from(text);
    for (std::uint64_t i = 0;; ++i) {
        // The end of guest RAM counts as the end of the text, so an unterminated text cannot be
        // read past it.
        const std::uint32_t character = i < reach ? mem_u8(rdram, text + static_cast<std::uint32_t>(i)) : 0;
        if (character == 0) break;
        const std::uint8_t value = mem_u8(rdram, g_code_char_values.address + character);
        // A character goes in as a full 5-bit field. With 25 bits in total, a sixth character
        // would end at bit 30 and is refused.
        if (value == kNotACodeCharacter || !write_field(rdram, value, kCodeCharacterBits)) {
            write_u16(rdram, g_code_data_bits.address, static_cast<std::uint16_t>(data));
            runtime::return_u32(ctx, 0);
            return;
        }
    }
    // This must come before check_value, which sums as many bits as the data width says and would
    // otherwise include the check field itself.
    write_u16(rdram, g_code_data_bits.address, static_cast<std::uint16_t>(data));
    // Width 32 is handled apart because shifting a 32-bit value by 32 is undefined. For width 5
    // the mask is 31, so a sum of 37 is compared as 5.
    const std::uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    const std::uint32_t expected = check_value(rdram) & mask;
    std::uint32_t stored = 0;
    for (std::uint32_t k = 0; k < width && k < 32 && data + k < kBufferBits; ++k) {
        if (bit(rdram, data + k)) stored |= 1u << k;
    }
    if (expected != stored) {
        runtime::return_u32(ctx, 0);
        return;
    }
    // Back to the start, so that the caller's first bitbuf_read gets the first field.
    write_u16(rdram, g_code_bit_pos.address, 0);
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 6> kCodeBitBufferRows{{
    {routine::bitbuf_check_value, bitbuf_check_value, 0x8C},
    {routine::bitbuf_write, bitbuf_write, 0x9C},
    {routine::bitbuf_decode, bitbuf_decode, 0x1B0},
    {routine::bitbuf_encode, bitbuf_encode, 0x184},
    {routine::bitbuf_read, bitbuf_read, 0xAC},
    {routine::bitbuf_init, bitbuf_init, 0xF8},
}};

}  // namespace

runtime::GuestFunctionRows code_bit_buffer_rows() { return kCodeBitBufferRows; }

}  // namespace game
