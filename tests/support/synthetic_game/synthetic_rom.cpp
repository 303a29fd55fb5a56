// The synthetic cartridge image shared by tests that read the ROM. Its section-0 tables are
// the standard DEFLATE tables that the game's data holds; the lookup widths (9 and 6 bits)
// stand in for the game's own values, which only the real ROM has.
#include "tests/support/synthetic_game/synthetic_rom.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <utility>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/decoders/inflate_state.h"
#include "runtime/base/guest_memory.h"

namespace test_support {

namespace {

constexpr std::array<std::uint32_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};
// Codes 257..287; the last two are never valid (kind 99).
constexpr std::array<std::uint16_t, 31> kLengthBase{3,  4,   5,   6,   7,   8,   9,   10, 11, 13, 15,
                                                    17, 19,  23,  27,  31,  35,  43,  51, 59, 67, 83,
                                                    99, 115, 131, 163, 195, 227, 258, 0,  0};
constexpr std::array<std::uint16_t, 31> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,  2, 2,
                                                     3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 99, 99};
// A distance is its code's base plus the value of its extra bits: code 4 has base 5 and one extra
// bit, so it covers 5 and 6.
constexpr std::array<std::uint16_t, 30> kDistanceBase{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint16_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint32_t kLiteralLookupBits = 9;
constexpr std::uint32_t kDistanceLookupBits = 6;

// Shifting writes the high byte first whatever the host's byte order is. The caller must have four
// bytes at `at`.
void put_be32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// The tables as big-endian bytes, in the order they lie from the code-length order on.
std::vector<std::uint8_t> inflate_table_bytes() {
    using namespace game;
    // The buffer runs from the code-length order to the end of the distance lookup width, a
    // four-byte word, so every other table's address has to lie between those two. Bytes that no
    // table covers stay zero.
    std::vector<std::uint8_t> bytes(kInflateDistanceLookupBits + 4 - kInflateCodeLengthOrder, 0);
    auto word = [&](std::uint32_t address, std::uint32_t value) {
        put_be32(&bytes[address - kInflateCodeLengthOrder], value);
    };
    // Both helpers take guest addresses and turn them into offsets by subtracting the first
    // table's address. Neither checks the range.
    auto half = [&](std::uint32_t address, std::uint16_t value) {
        bytes[address - kInflateCodeLengthOrder] = static_cast<std::uint8_t>(value >> 8);
        bytes[address - kInflateCodeLengthOrder + 1] = static_cast<std::uint8_t>(value);
    };
    // The code-length order is stored as 32-bit words, hence the step of 4. The four base and
    // extra tables below and the masks are halfwords with a step of 2.
    for (std::size_t i = 0; i < kCodeLengthOrder.size(); ++i)
        word(kInflateCodeLengthOrder + 4 * i, kCodeLengthOrder[i]);
    for (std::size_t i = 0; i < kLengthBase.size(); ++i) half(kInflateLengthBase + 2 * i, kLengthBase[i]);
    for (std::size_t i = 0; i < kLengthExtra.size(); ++i) half(kInflateLengthExtra + 2 * i, kLengthExtra[i]);
    for (std::size_t i = 0; i < kDistanceBase.size(); ++i) half(kInflateDistanceBase + 2 * i, kDistanceBase[i]);
    for (std::size_t i = 0; i < kDistanceExtra.size(); ++i) half(kInflateDistanceExtra + 2 * i, kDistanceExtra[i]);
    // Entry n keeps the low n bits: entry 0 is 0, entry 3 is 7 and entry 16 is 0xFFFF. The shift
    // is done in 32 bits, so n = 16 still fits before the cast.
    for (std::uint32_t n = 0; n <= 16; ++n) half(kInflateBitMasks + 2 * n, static_cast<std::uint16_t>((1u << n) - 1));
    word(kInflateLiteralLookupBits, kLiteralLookupBits);
    word(kInflateDistanceLookupBits, kDistanceLookupBits);
    return bytes;
}

}  // namespace

// The negative window size asks zlib for a bare DEFLATE stream, with no zlib header or checksum
// around it, over a 32 KB window.
std::vector<std::uint8_t> raw_deflate(std::span<const std::uint8_t> plain, int level, int strategy) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
        throw std::runtime_error("zlib refused the compression settings.");
    }
    // deflateBound gives the worst-case size for these settings, so a single deflate call with
    // Z_FINISH can complete and no output loop is needed.
    std::vector<std::uint8_t> out(deflateBound(&stream, plain.size()) + 16);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    // total_out has to be read before deflateEnd, and the result is tested only after it, so
    // zlib's state is released on the failing path too.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib did not finish the stream.");
    return out;
}

// Decodes a bare DEFLATE stream in one call. Decoding stops at the stream's own end mark, so bytes
// after it in `compressed` are ignored, while a stream cut short throws.
std::vector<std::uint8_t> raw_inflate(std::span<const std::uint8_t> compressed, std::size_t expected_size) {
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK) throw std::runtime_error("zlib refused to start inflating.");
    // The spare byte lets a stream one byte longer than expected still finish and show in the
    // returned size. With 100 expected, 101 bytes come back as 101, and 102 do not fit and throw.
    std::vector<std::uint8_t> out(expected_size + 1);
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib rejected the stream.");
    return out;
}

// Makes repeatable filler that compresses somewhat like machine code: words are drawn from a
// vocabulary of 64, so they recur often. The same size and seed give the same bytes. When `bytes`
// is not a multiple of 4, the last one to three bytes stay zero.
std::vector<std::uint8_t> fabricated_code(std::size_t bytes, std::uint32_t seed) {
    // The xorshift steps below can never leave a state of 0, and the added 1 keeps seed 0 from
    // starting there.
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    std::array<std::uint32_t, 64> vocabulary{};
    for (std::uint32_t& word : vocabulary) word = next();
    std::vector<std::uint8_t> out(bytes);
    for (std::size_t at = 0; at + 4 <= bytes; at += 4) {
        std::uint32_t word = vocabulary[next() % vocabulary.size()];
        // Now and then an immediate operand that varies, as in real code.
        if (next() % 4 == 0) word = (word & 0xFFFF0000u) | (next() & 0x00FFu);
        put_be32(&out[at], word);
    }
    return out;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform. Each
// byte is the low 8 bits of one draw.
std::vector<std::uint8_t> random_bytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

// Joins stretches that exercise different parts of a decoder: code-like words, repeated text, a
// long run, a short period and far repeats.
std::vector<std::uint8_t> mixed_corpus() {
    std::vector<std::uint8_t> data = fabricated_code(60000, 7);
    const std::string text = "The quick brown fox jumps over the lazy dog while the racers line up. ";
    for (int i = 0; i < 300; ++i) data.insert(data.end(), text.begin(), text.end());
    // A run of one byte can be coded as matches at distance 1, where the copy reads bytes it has
    // just written.
    data.insert(data.end(), 2000, 'a');
    std::vector<std::uint8_t> pattern = random_bytes(10, 3);
    // Ten random bytes repeated give matches at distance 10, which overlap their own output once
    // they are longer than 10.
    for (int i = 0; i < 60; ++i) data.insert(data.end(), pattern.begin(), pattern.end());
    std::vector<std::uint8_t> far = random_bytes(32768 + 3000, 11);
    // The first 3000 bytes come again exactly 32768 bytes later, the greatest distance DEFLATE can
    // express.
    std::copy(far.begin(), far.begin() + 3000, far.begin() + 32768);
    data.insert(data.end(), far.begin(), far.end());
    return data;
}

// Repeats one 8 KB block, which lies well inside DEFLATE's 32 KB window, so even a large image
// compresses to little. The last copy is cut where the image ends.
std::vector<std::uint8_t> fabricated_code_image(std::size_t bytes, std::uint32_t seed) {
    constexpr std::size_t kBlock = 8192;
    std::vector<std::uint8_t> block = fabricated_code(kBlock, seed);
    std::vector<std::uint8_t> image(bytes);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = block[i % kBlock];
    return image;
}

// Starts from an image of zeros. A name longer than its field is cut and a shorter one is filled
// with blanks. The decoder tables go in last, through the same placement path that tests use.
SyntheticRom::SyntheticRom(const std::string& internal_name) : image_(kSize, 0) {
    put_be32(image_.data(), kHeaderMagic);
    for (std::size_t i = 0; i < kInternalNameLength; ++i) {
        image_[kInternalNameOffset + i] = i < internal_name.size() ? static_cast<std::uint8_t>(internal_name[i]) : ' ';
    }
    place_section0(game::kInflateCodeLengthOrder, inflate_table_bytes());
}

// The offset is tested first so that the subtraction cannot wrap, and comparing with the remaining
// room avoids a sum that could overflow. Placing bytes over earlier ones replaces them without an
// error.
void SyntheticRom::place(std::uint32_t rom_offset, std::span<const std::uint8_t> bytes) {
    if (rom_offset > image_.size() || bytes.size() > image_.size() - rom_offset) {
        throw std::out_of_range("Bytes placed past the end of the synthetic ROM.");
    }
    std::copy(bytes.begin(), bytes.end(), image_.begin() + rom_offset);
}

// Turns a section-0 address into a ROM offset by its distance from kSection0Vram, so `address`
// must not lie below that.
void SyntheticRom::place_section0(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    place(kSection0Rom + (address - kSection0Vram), bytes);
}

void SyntheticRom::place_section0_word(std::uint32_t address, std::uint32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    put_be32(bytes.data(), value);
    place_section0(address, bytes);
}

// The data is placed second, so its bytes win wherever the two ranges overlap.
void SyntheticRom::place_audio_program(std::span<const std::uint8_t> text, std::span<const std::uint8_t> data) {
    place_section0(game::kSoundMicrocode, text);
    place_section0(game::kSoundMicrocodeData, data);
}

// Returns the compressed bytes as placed, which tells the caller the stream's length in the ROM.
std::vector<std::uint8_t> SyntheticRom::place_deflate(std::uint32_t rom_offset, std::span<const std::uint8_t> plain,
                                                      int level, int strategy) {
    std::vector<std::uint8_t> stream = raw_deflate(plain, level, strategy);
    place(rom_offset, stream);
    return stream;
}

// Builds the three code images, lets `patch` change them, then compresses and places them. The
// returned images are the uncompressed ones with the patches in, so they match what decoding the
// ROM gives.
SyntheticRom::CodeImages SyntheticRom::place_code_streams(const std::function<void(CodeImages&)>& patch) {
    const std::array<CodeStream, 3> streams{kMainSection, kFirstOverlay, kSecondOverlay};
    CodeImages images{fabricated_code_image(kMainSection.size, 1), fabricated_code_image(kFirstOverlay.size, 2),
                      fabricated_code_image(kSecondOverlay.size, 3)};
    // This has to run before the compression below, or the changes would be missing from the ROM.
    // An empty function leaves the filler as it is.
    if (patch) patch(images);
    std::array<std::vector<std::uint8_t>, 3> plains{std::move(images.main_section), std::move(images.first_overlay),
                                                    std::move(images.second_overlay)};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::vector<std::uint8_t> stream = raw_deflate(plains[i]);
        // A stream may reach up to the next one's offset, and the last one up to the end of the
        // image. The subtraction relies on `streams` being listed in increasing ROM order.
        std::uint32_t room = i + 1 < streams.size() ? streams[i + 1].rom_offset - streams[i].rom_offset
                                                    : static_cast<std::uint32_t>(kSize - streams[i].rom_offset);
        // place() only guards the end of the image, so without this test a long stream would be
        // partly overwritten by the next one.
        if (stream.size() > room) throw std::length_error("A code stream runs into the next one.");
        place(streams[i].rom_offset, stream);
    }
    return {std::move(plains[0]), std::move(plains[1]), std::move(plains[2])};
}

// Swaps the bytes of each halfword in a copy, so A B C D becomes B A D C. The image itself stays
// big-endian.
std::vector<std::uint8_t> SyntheticRom::v64() const {
    std::vector<std::uint8_t> out(image_);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

// Reverses each 32-bit word in a copy, so A B C D becomes D C B A.
std::vector<std::uint8_t> SyntheticRom::n64() const {
    std::vector<std::uint8_t> out(image_);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        std::swap(out[i], out[i + 3]);
        std::swap(out[i + 1], out[i + 2]);
    }
    return out;
}

// Copies the image as it is now, so anything a test wants in the boot segment must be placed
// before this call.
void SyntheticRom::copy_boot_segment(std::uint8_t* rdram) const {
    runtime::copy_to_guest(rdram, kSection0Vram, image_.data() + kSection0Rom, kBootCopyBytes);
}

// Puts the same table bytes the constructor places straight into guest memory, for a caller that
// has no ROM to copy from.
void write_inflate_tables(std::uint8_t* rdram) {
    std::vector<std::uint8_t> bytes = inflate_table_bytes();
    runtime::copy_to_guest(rdram, game::kInflateCodeLengthOrder, bytes.data(), bytes.size());
}

}  // namespace test_support
