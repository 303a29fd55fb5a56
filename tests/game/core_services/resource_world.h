#pragma once
// What the resource tests stand on: a synthetic ROM holding resources stored plain, LZSS and
// DEFLATE; the per-id tables of the game's data pointing at them; the queues the game-init
// thread makes (the plain-read completion queue, the decoders' queue, the loader's token
// queue with its token); the decoders at their addresses; and a chunk-directory writer that
// builds a resource image from its parts, with the words linking must produce.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/synthetic_game/synthetic_rom.h"

namespace core_services_test {

// Big-endian image of one resource with a chunk directory.
class ResourceImage {
public:
    std::vector<std::uint8_t> bytes;

    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes.size()); }
    std::uint32_t word(std::uint32_t offset) const;
    void set_word(std::uint32_t offset, std::uint32_t value);
    void set_half(std::uint32_t offset, std::uint16_t value);
    // Grows the image to `offset` + `length`.
    void reserve(std::uint32_t offset, std::uint32_t length);
};

// The layout of the test resource (offsets from the data's start).
struct TestResourceLayout {
    static constexpr std::uint32_t kDirectory = 0x000;
    static constexpr std::uint32_t kEntries = 0x010;
    static constexpr std::uint32_t kObjects = 0x100;       // ALPHA, BRAVO, CHARLIE
    static constexpr std::uint32_t kImages = 0x200;        // two
    static constexpr std::uint32_t kPalettes = 0x260;      // one
    static constexpr std::uint32_t kModelParts = 0x280;    // one
    static constexpr std::uint32_t kTextureLoads = 0x2C0;  // five commands
    static constexpr std::uint32_t kAlphaList = 0x300;
    static constexpr std::uint32_t kBravoList = 0x380;
    static constexpr std::uint32_t kBravoTarget = 0x3C0;
    static constexpr std::uint32_t kCharlieList = 0x400;
    static constexpr std::uint32_t kSubList = 0x420;
    static constexpr std::uint32_t kAlternateList = 0x440;
    static constexpr std::uint32_t kVertices = 0x480;   // a run of three
    static constexpr std::uint32_t kVertices2 = 0x4C0;  // one, never prepared
    static constexpr std::uint32_t kImageData = 0x500;  // 0x100 bytes
    static constexpr std::uint32_t kSize = 0x600;
    // Level-of-detail marker commands in ALPHA's list, naming bits 1 and 2.
    static constexpr std::uint32_t kMarkerBit1 = kAlphaList + 0x10;
    static constexpr std::uint32_t kMarkerBit2 = kAlphaList + 0x18;
};

// The test resource; `with_model_parts` adds the "PTHD" chunk.
ResourceImage make_test_resource(bool with_model_parts);
// The words linking must leave in the test resource loaded at `data` (fresh link, no mirror
// mode, with the given level-of-detail flags).
ResourceImage linked_test_resource(const ResourceImage& raw, std::uint32_t data, std::uint32_t lod_flags,
                                   bool with_model_parts, bool mirror);

// One resource of the synthetic ROM: stored bytes and where they are.
struct StoredResource {
    std::uint32_t id;
    std::uint32_t kind;  // 0 plain, 1 LZSS, other DEFLATE
    std::uint32_t rom_offset;
    std::vector<std::uint8_t> plain;
    bool has_chunks;
};

// Encodes and places each resource, then makes the ROM the runtime's stored image.
void install_resources(test_support::SyntheticRom& rom, const std::vector<StoredResource>& resources);
// The per-id tables, the game-init thread's queues and the decoders' tables on `rdram`.
void prepare_resource_world(std::uint8_t* rdram, const std::vector<StoredResource>& resources);
// The decoder rows and rom_inflate at the code loader's address.
void register_decoder_rows();

}  // namespace core_services_test
