// Block accessors of guest memory. Guest bytes are swizzled within each 32-bit word, so
// aligned runs of whole words are copied with one byte swap each and only the ragged ends
// go byte by byte.
#include "runtime/base/guest_memory.h"

#include <algorithm>

namespace runtime {

namespace {

std::uint32_t load_big_endian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           bytes[3];
}

void store_big_endian(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

}  // namespace

void copy_to_guest(std::uint8_t* rdram, std::uint32_t address, const std::uint8_t* bytes, std::size_t length) {
    std::size_t i = 0;
    while (i < length && ((address + i) & 3) != 0) {
        write_u8(rdram, static_cast<std::uint32_t>(address + i), bytes[i]);
        ++i;
    }
    for (; i + 4 <= length; i += 4) {
        write_u32(rdram, static_cast<std::uint32_t>(address + i), load_big_endian(bytes + i));
    }
    for (; i < length; ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(address + i), bytes[i]);
    }
}

void copy_from_guest(const std::uint8_t* rdram, std::uint32_t address, std::uint8_t* bytes, std::size_t length) {
    std::size_t i = 0;
    while (i < length && ((address + i) & 3) != 0) {
        bytes[i] = mem_u8(rdram, static_cast<std::uint32_t>(address + i));
        ++i;
    }
    for (; i + 4 <= length; i += 4) {
        store_big_endian(bytes + i, mem_u32(rdram, static_cast<std::uint32_t>(address + i)));
    }
    for (; i < length; ++i) {
        bytes[i] = mem_u8(rdram, static_cast<std::uint32_t>(address + i));
    }
}

void fill_guest(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(address + i), value);
    }
}

void copy_to_guest_zero_padded(std::uint8_t* rdram, std::uint32_t address, std::span<const std::uint8_t> source,
                               std::uint64_t offset, std::size_t length) {
    std::uint64_t available = offset < source.size() ? source.size() - offset : 0;
    std::size_t copied = static_cast<std::size_t>(std::min<std::uint64_t>(available, length));
    if (copied != 0) copy_to_guest(rdram, address, source.data() + offset, copied);
    if (copied < length) fill_guest(rdram, static_cast<std::uint32_t>(address + copied), 0, length - copied);
}

void copy_guest_to_guest(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(destination + i),
                 mem_u8(rdram, static_cast<std::uint32_t>(source + i)));
    }
}

std::string read_guest_string(const std::uint8_t* rdram, std::uint32_t address, std::size_t max_length) {
    std::string text;
    for (std::size_t i = 0; i < max_length; ++i) {
        char c = static_cast<char>(mem_u8(rdram, static_cast<std::uint32_t>(address + i)));
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}

void write_guest_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(address + i), static_cast<std::uint8_t>(text[i]));
    }
    write_u8(rdram, static_cast<std::uint32_t>(address + text.size()), 0);
}

}  // namespace runtime
