#pragma once
// A synthetic cartridge image for tests that need a ROM: 12 MiB, a valid header with an
// internal name, a section-0 image at ROM 0x1000 (with the inflater's constant tables in
// place), raw DEFLATE streams made with zlib at the ROM offsets where the game keeps its
// compressed code, and fabricated data wherever a test wants it. The image can be written in
// the three byte orders a player's file may have.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/symbols/sections.h"

namespace test_support {

// Raw DEFLATE (no header, no trailer) of `plain`, made by zlib with a 32 KiB window.
// `strategy` is one of zlib's Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED.
std::vector<std::uint8_t> raw_deflate(std::span<const std::uint8_t> plain, int level = 9, int strategy = 0);
// zlib's own raw inflate of `stream`; throws std::runtime_error when zlib rejects it.
std::vector<std::uint8_t> raw_inflate(std::span<const std::uint8_t> stream, std::size_t expected_size);

// Fabricated contents that compress about as well as code does: words from a small
// vocabulary with repeats, from a fixed seed.
std::vector<std::uint8_t> fabricated_code(std::size_t bytes, std::uint32_t seed);
// `count` bytes of a fixed pseudo-random sequence (incompressible).
std::vector<std::uint8_t> random_bytes(std::size_t count, std::uint32_t seed);
// Data that exercises every kind of block: code-like words, text, long runs (258-byte
// matches at distance 1), a short pattern repeated (distance 10), incompressible bytes, and
// a stretch repeated exactly 32768 bytes later (the longest distance).
std::vector<std::uint8_t> mixed_corpus();
// A whole fabricated code image: one block of fabricated code repeated to `bytes`. It
// compresses far better than code does, so that the game's code streams fit the room its ROM
// layout leaves between them.
std::vector<std::uint8_t> fabricated_code_image(std::size_t bytes, std::uint32_t seed);

class SyntheticRom {
public:
    static constexpr std::size_t kSize = 12u * 1024u * 1024u;
    static constexpr std::uint32_t kHeaderMagic = 0x80371240u;
    static constexpr std::uint32_t kInternalNameOffset = 0x20;
    static constexpr std::size_t kInternalNameLength = 20;
    static constexpr std::uint32_t kSection0Rom = 0x1000;
    static constexpr std::uint32_t kSection0Vram = game::kBootSegmentAddress;
    static constexpr std::uint32_t kBootCopyBytes = 0x100000;

    // The compressed code streams: ROM offset, where it is inflated to, inflated size.
    struct CodeStream {
        std::uint32_t rom_offset;
        std::uint32_t destination;
        std::uint32_t size;
    };
    static constexpr CodeStream kMainSection{0xB0CB10u, 0x80086A50u, 647072};
    static constexpr CodeStream kFirstOverlay{0xB5C534u, 0x8038A400u, 194128};
    static constexpr CodeStream kSecondOverlay{0xB6FEC4u, 0x8038A400u, 43888};

    // Header, name, and the inflater tables in section 0; everything else zero.
    explicit SyntheticRom(const std::string& internal_name = "VELKOR ZENVAR");

    // Plain bytes at a ROM offset. Throws std::out_of_range past the end of the image.
    void place(std::uint32_t rom_offset, std::span<const std::uint8_t> bytes);
    // Bytes of section 0's image as they appear at guest `address` after the boot copy.
    void place_section0(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void place_section0_word(std::uint32_t address, std::uint32_t value);
    // The audio program where the game keeps it, in section 0's image: its text from physical
    // 0x2A050 and its data from 0x2E210 (big-endian bytes, as the ROM holds them).
    void place_audio_program(std::span<const std::uint8_t> text, std::span<const std::uint8_t> data);
    // The raw DEFLATE stream of `plain` at `rom_offset`; returns the stream's bytes.
    std::vector<std::uint8_t> place_deflate(std::uint32_t rom_offset, std::span<const std::uint8_t> plain,
                                            int level = 9, int strategy = 0);
    // The plain code images a game carries: main section, first overlay, second overlay.
    struct CodeImages {
        std::vector<std::uint8_t> main_section;
        std::vector<std::uint8_t> first_overlay;
        std::vector<std::uint8_t> second_overlay;
    };
    // Fabricated code images of the right sizes (seeds 1, 2, 3), changed by `patch` when one
    // is given, compressed at the three code-stream offsets. Throws std::length_error when a
    // stream would run into the next one or past the end of the image. Returns the plain
    // images.
    CodeImages place_code_streams(const std::function<void(CodeImages&)>& patch = {});

    std::span<const std::uint8_t> bytes() const { return image_; }
    std::vector<std::uint8_t> z64() const { return image_; }
    // Byte-swapped (.v64): every halfword's two bytes exchanged.
    std::vector<std::uint8_t> v64() const;
    // Little-endian (.n64): every word's four bytes reversed.
    std::vector<std::uint8_t> n64() const;

    // What game start does: the first MiB after the header copied to guest 0x80000400.
    void copy_boot_segment(std::uint8_t* rdram) const;

private:
    std::vector<std::uint8_t> image_;
};

// The inflater's constant tables of section 0 (code-length order, length and distance bases
// and extra bits, bit masks, lookup widths), written into guest memory directly.
void write_inflate_tables(std::uint8_t* rdram);

}  // namespace test_support
