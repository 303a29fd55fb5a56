// Block accessors of guest memory. Guest bytes are swizzled within each 32-bit word, so
// aligned runs of whole words are copied with one byte swap each (or none, between two
// guest ranges of equal alignment) and only the ragged ends go byte by byte.
#include "runtime/base/guest_memory.h"

#include <algorithm>
#include <cstring>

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
    if (length == 0 || destination == source) return;
    // How far the destination lies after the source; with the source ahead, the distance
    // wraps, and w - after is still w's source byte.
    const std::uint32_t after = destination - source;
    const bool source_ahead = source > destination;

    if (!source_ahead && after < 4) {
        // The pattern repeats within a word: a fill for one byte, otherwise byte by byte.
        if (after == 1) {
            const std::uint32_t repeated = 0x01010101u * mem_u8(rdram, source);
            write_guest_words(rdram, destination, length, [=](std::uint32_t) { return repeated; });
            return;
        }
        for (std::size_t i = 0; i < length; ++i) {
            write_u8(rdram, static_cast<std::uint32_t>(destination + i),
                     mem_u8(rdram, static_cast<std::uint32_t>(source + i)));
        }
        return;
    }

    if ((after & 3u) != 0) {
        // Each destination word gathered from the source bytes, which lie wholly before the
        // word (a distance of four or more) or after it, and are read before it is written.
        write_guest_words(rdram, destination, length,
                          [=](std::uint32_t word) { return mem_u32_unaligned(rdram, word - after); });
        return;
    }

    // Equal alignment: whole words keep their host layout, so the aligned middle moves as
    // host bytes; when the pattern repeats, in blocks no longer than the distance, each
    // reading the block written before it.
    std::size_t head = std::min<std::size_t>((4 - (destination & 3u)) & 3u, length);
    std::size_t middle = (length - head) & ~std::size_t{3};
    std::size_t tail = length - head - middle;
    for (std::size_t i = 0; i < head; ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(destination + i),
                 mem_u8(rdram, static_cast<std::uint32_t>(source + i)));
    }
    std::uint8_t* to = rdram + host_offset(static_cast<std::uint32_t>(destination + head));
    const std::uint8_t* from = rdram + host_offset(static_cast<std::uint32_t>(source + head));
    if (source_ahead || after >= middle) {
        std::memmove(to, from, middle);
    } else {
        for (std::size_t done = 0; done < middle; done += after) {
            std::memcpy(to + done, from + done, std::min<std::size_t>(after, middle - done));
        }
    }
    for (std::size_t i = length - tail; i < length; ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(destination + i),
                 mem_u8(rdram, static_cast<std::uint32_t>(source + i)));
    }
}

namespace {

// The bytes before the text's terminator, at most `bound`.
std::uint32_t bounded_text_length(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t bound) {
    std::uint32_t length = 0;
    while (length < bound && mem_u8(rdram, address + length) != 0) ++length;
    return length;
}

std::string text_of_length(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(mem_u8(rdram, static_cast<std::uint32_t>(address + i)));
    }
    return text;
}

}  // namespace

std::uint32_t guest_text_length(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t limit) {
    return bounded_text_length(rdram, address, std::min(limit, guest_ram_bytes_from(address)));
}

std::string read_guest_string(const std::uint8_t* rdram, std::uint32_t address, std::size_t max_length) {
    const auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(max_length, kGuestRamSize));
    return text_of_length(rdram, address, guest_text_length(rdram, address, limit));
}

std::string read_guest_window_string(const std::uint8_t* rdram, std::uint32_t address, std::size_t max_length) {
    const auto bound = static_cast<std::uint32_t>(std::min<std::size_t>(max_length, guest_window_bytes_from(address)));
    return text_of_length(rdram, address, bounded_text_length(rdram, address, bound));
}

void write_guest_string(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        write_u8(rdram, static_cast<std::uint32_t>(address + i), static_cast<std::uint8_t>(text[i]));
    }
    write_u8(rdram, static_cast<std::uint32_t>(address + text.size()), 0);
}

}  // namespace runtime
