// zlib reads the body back with the widest window, which takes the packing's smaller one.
#include "tests/support/formats/recording_format.h"

#include <zlib.h>

#include <bit>

#include "tests/support/formats/save_data_format.h"

namespace test_support::recording_format {

namespace {

constexpr std::size_t kTimeWord = 0x38;

std::uint32_t word(std::span<const std::uint8_t> data, std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
           data[at + 3];
}

void set_word(std::span<std::uint8_t> data, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::optional<Header> read_header(std::span<const std::uint8_t> data) {
    // This one test covers the reads below, the last of which ends at 0x4C + 12 = 88. The field
    // values themselves are not validated.
    if (data.size() < kHeaderBytes) return std::nullopt;
    Header h;
    h.checksum = word(data, 0x00);
    h.version = data[kVersionByte];
    h.state = static_cast<std::int8_t>(data[0x05]);
    h.track = static_cast<std::int8_t>(data[kTrackByte]);
    h.variant = data[0x07];
    // Stops at the first zero byte or after 13 bytes, so a name that fills the field needs no
    // terminator.
    for (std::size_t i = 0; i < 13 && data[0x16 + i] != 0; ++i) h.name += static_cast<char>(data[0x16 + i]);
    h.packed_mark = static_cast<std::uint16_t>(data[0x24] << 8 | data[0x25]);
    for (std::size_t i = 0; i < h.identity.size(); ++i) h.identity[i] = data[0x28 + i];
    // The word's bits are taken as an IEEE float, not converted as a number: 0x3F800000 becomes
    // 1.0.
    h.seconds_per_tick = std::bit_cast<float>(word(data, 0x34));
    h.time = std::bit_cast<float>(word(data, kTimeWord));
    h.packed_length = word(data, 0x3C);
    h.raw_length = word(data, 0x40);
    h.packed_checksum = word(data, 0x44);
    h.raw_checksum = word(data, 0x48);
    for (std::size_t i = 0; i < h.memory_words.size(); ++i) h.memory_words[i] = word(data, 0x4C + 4 * i);
    return h;
}

std::uint32_t header_checksum(std::span<const std::uint8_t> data) {
    // Covers 0x04 to 0x43, which leaves out the checksum word itself, the body's two checksums and
    // the memory words.
    return save_format::checksum(data.subspan(kCheckedFrom, kCheckedBytes));
}

void set_time(std::span<std::uint8_t> data, float time) {
    // The header's checksum is left as it was, so seal_header has to follow the last change if the
    // header is to match again.
    set_word(data, kTimeWord, std::bit_cast<std::uint32_t>(time));
}

void seal_header(std::span<std::uint8_t> data) { set_word(data, 0x00, header_checksum(data)); }

std::optional<std::vector<std::uint8_t>> inflate_body(std::span<const std::uint8_t> packed, std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    // The extra byte exposes a body that is too long: with a limit of 300, a longer one can reach
    // total_out 301 and is refused, while exactly 300 bytes pass.
    std::vector<std::uint8_t> body(limit + 1);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = body.data();
    stream.avail_out = static_cast<uInt>(body.size());
    const int result = inflate(&stream, Z_FINISH);
    // Input left over after the end of the stream is refused too, not ignored.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out <= limit;
    body.resize(stream.total_out);
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return body;
}

std::vector<Tick> ticks(std::span<const std::uint8_t> body) {
    const std::size_t n = body.size() / 3;
    std::vector<Tick> all(n);
    // The planes lie one after another, so a tick's bytes are n apart: with 6 bytes n is 2, and
    // tick 1 is made of bytes 1, 3 and 5. One or two bytes beyond a multiple of three are ignored.
    for (std::size_t k = 0; k < n; ++k) all[k] = {body[k], static_cast<std::int8_t>(body[n + k]), body[2 * n + k]};
    return all;
}

}  // namespace test_support::recording_format
