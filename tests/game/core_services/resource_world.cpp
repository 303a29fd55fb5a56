// The resource tests' world. The test resource exercises every part of linking: the three
// table chunks, model parts, texture loads against the image data, object parts whose lists
// load vertices, call a sub-list, carry level-of-detail markers, a depth branch (whose
// skipped commands stay unrelocated) and triangles of all three kinds.
#include "tests/game/core_services/resource_world.h"

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/decoders/lzss_decoder.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "game/system/decoders/rom_inflate.h"
#include "game/system/decoders/rom_transfer_lock.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/lzss_encoder.h"

namespace core_services_test {

namespace {

using L = TestResourceLayout;

// Writes the letters without a terminator and without growing the image. The range must already be
// reserved, and the zero bytes put there by `reserve` end the name.
void put_name(ResourceImage& image, std::uint32_t offset, const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) image.bytes[offset + i] = static_cast<std::uint8_t>(name[i]);
}

void command(ResourceImage& image, std::uint32_t offset, std::uint32_t w0, std::uint32_t w1) {
    image.set_word(offset, w0);
    image.set_word(offset + 4, w1);
}

// What linking leaves in a display-list address word: bits 24 to 27 are kept from the old word,
// the low 24 bits come from the sum, and the top four bits are cleared. With base 0x80200500 the
// word 0x40 becomes 0x00200540, and 0x06000010 becomes 0x06200510.
std::uint32_t relocated(std::uint32_t word, std::uint32_t base) {
    return (word & 0x0F000000u) | ((base + word) & 0x00FFFFFFu);
}

}  // namespace

// Most significant byte first, so bytes 12 34 56 78 read as 0x12345678. There is no range check:
// `offset` + 3 must lie inside the image.
std::uint32_t ResourceImage::word(std::uint32_t offset) const {
    return static_cast<std::uint32_t>(bytes[offset]) << 24 | static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

void ResourceImage::set_word(std::uint32_t offset, std::uint32_t value) {
    reserve(offset, 4);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void ResourceImage::set_half(std::uint32_t offset, std::uint16_t value) {
    reserve(offset, 2);
    bytes[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<std::uint8_t>(value);
}

// Never shrinks the image, and the bytes it adds are zero. The setters call it first, so they may
// write past the current end.
void ResourceImage::reserve(std::uint32_t offset, std::uint32_t length) {
    if (bytes.size() < offset + length) bytes.resize(offset + length);
}

// Builds the image as it is stored, before linking, when its address words are still offsets.
// `linked_test_resource` states the linked form word by word, so a change to a word here usually
// needs one there as well.
ResourceImage make_test_resource(bool with_model_parts) {
    ResourceImage r;
    // Reserving the full size first gives `put_name` and the direct byte writes below a range to
    // write into, and makes every word that is not set read as zero.
    r.reserve(0, L::kSize);
    struct Entry {
        std::uint32_t tag, offset, length;
    };
    // The third value is a count of records for objects, images and palettes, but a length in
    // bytes for texture loads (five commands of 8 bytes are 40) and for image data. The order
    // matters too: the corruption test damages entries by position, images being entry 1 and
    // texture loads entry 3.
    std::vector<Entry> entries = {{game::kChunkObjects, L::kObjects, 3},
                                  {game::kChunkImages, L::kImages, 2},
                                  {game::kChunkPalettes, L::kPalettes, 1},
                                  {game::kChunkTextureLoads, L::kTextureLoads, 40},
                                  {game::kChunkImageData, L::kImageData, 0x100}};
    // Added last, so the positions of the other entries are the same with and without it.
    if (with_model_parts) entries.push_back({game::kChunkModelParts, L::kModelParts, 1});
    r.set_word(L::kDirectory, L::kEntries);
    r.set_word(L::kDirectory + 4, static_cast<std::uint32_t>(entries.size()));
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        r.set_word(L::kEntries + 12 * i, entries[i].tag);
        r.set_word(L::kEntries + 12 * i + 4, entries[i].offset);
        r.set_word(L::kEntries + 12 * i + 8, entries[i].length);
    }
    // Object definitions, sorted by name: ALPHA has two parts, the others one.
    const std::string names[3] = {"ALPHA", "BRAVO", "CHARLIE"};
    // A zero marks a part that does not exist. ALPHA's second part is the same list that its first
    // part calls, so linking comes to that list by two routes.
    const std::uint32_t lists[3][2] = {{L::kAlphaList, L::kSubList}, {L::kBravoList, 0}, {L::kCharlieList, 0}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t def = L::kObjects + 88 * i;
        put_name(r, def, names[i]);
        r.set_half(def + 0x16, i == 0 ? 2 : 1);
        // Each part record takes 16 bytes, with its display list at +0x20 and a second offset at
        // +0x24. Both records are written in every definition, but linking follows the part count,
        // so the zero record of BRAVO and CHARLIE must stay zero.
        for (std::uint32_t j = 0; j < 2; ++j) {
            r.set_word(def + 0x20 + 16 * j, lists[i][j]);
            r.set_word(def + 0x24 + 16 * j, lists[i][j] == 0 ? 0 : 0x10 * (i + 1));
        }
    }
    // Image and palette records hold offsets from the start of the image data chunk, not from the
    // start of the resource. The model part words below count from the resource's start.
    r.set_word(L::kImages + 0x18, 0x40);
    r.set_word(L::kImages + 36 + 0x18, 0x80);
    r.set_word(L::kPalettes + 0x14, 0x10);
    // Written even when the directory has no model parts entry. Linking must then leave these two
    // words as they are.
    r.set_word(L::kModelParts + 0x18, 0x30);
    r.set_word(L::kModelParts + 0x1C, 0x34);
    command(r, L::kTextureLoads, 0xFD100000u, 0x00000040u);
    // This word is relocated because the next command is a 0x04. The 0x04 command's own second
    // word is not.
    command(r, L::kTextureLoads + 8, 0xE1000000u, 0x00000080u);
    command(r, L::kTextureLoads + 16, 0x04000000u, 0x00000090u);
    command(r, L::kTextureLoads + 24, 0xE1000000u, 0x000000A0u);  // not before a 0x04: unchanged
    command(r, L::kTextureLoads + 32, 0xFD100000u, 0x06000010u);  // keeps its segment
    // ALPHA's list.
    command(r, L::kAlphaList, 0x01003040u, L::kVertices);
    command(r, L::kAlphaList + 0x08, 0x05000204u, 0);
    // The low five bits of the first word name a level-of-detail bit, here 1 and in the next
    // marker 2; the second word gives the list to use when that bit is clear.
    command(r, L::kMarkerBit1, 0xE0010001u, L::kAlternateList);
    command(r, L::kMarkerBit2, 0xE0010002u, L::kAlternateList);
    command(r, L::kAlphaList + 0x20, 0x06000204u, 0x00060810u);
    command(r, L::kAlphaList + 0x28, 0x01001020u, L::kVertices2);
    command(r, L::kAlphaList + 0x30, 0xDE000000u, L::kSubList);
    command(r, L::kAlphaList + 0x38, 0xFD100000u, 0x05000020u);
    command(r, L::kAlphaList + 0x40, 0xDF000000u, 0);
    // BRAVO's list: a depth branch past commands that are never walked.
    command(r, L::kBravoList, 0xE1000000u, L::kBravoTarget);
    command(r, L::kBravoList + 0x08, 0x04000000u, 0);
    // The branch jumps over this vertex load. Its address would be relocated if the walk came
    // here, so the unchanged word in the expected image shows that the walk did not.
    command(r, L::kBravoList + 0x10, 0x01001020u, L::kVertices2);
    command(r, L::kBravoList + 0x18, 0xDF000000u, 0);
    command(r, L::kBravoTarget, 0x01001020u, L::kVertices2);  // the target itself is not examined
    command(r, L::kBravoTarget + 0x08, 0x05000406u, 0);
    command(r, L::kBravoTarget + 0x10, 0xDF000000u, 0);
    command(r, L::kCharlieList, 0x05000102u, 0);
    command(r, L::kCharlieList + 0x08, 0xDF000000u, 0);
    command(r, L::kSubList, 0x07000204u, 0x00060800u);
    command(r, L::kSubList + 0x08, 0xDF000000u, 0);
    command(r, L::kAlternateList, 0x05000406u, 0);
    command(r, L::kAlternateList + 0x08, 0xDF000000u, 0);
    // Vertices: S at +8, flags at +6 (bit 15 another follows, width in bits 0 to 8).
    const std::uint16_t flags[3] = {0x8000 | 32, 0x8000, 16};
    // The three widths are 32, 0 and 16, so mirroring meets an ordinary vertex, one without a
    // width that must be left alone, and the last of the run, which has bit 15 clear.
    const std::uint16_t s[3] = {100, 50, 7};
    for (std::uint32_t i = 0; i < 3; ++i) {
        r.set_half(L::kVertices + 16 * i + 6, flags[i]);
        r.set_half(L::kVertices + 16 * i + 8, s[i]);
    }
    r.set_half(L::kVertices2 + 6, 8);
    r.set_half(L::kVertices2 + 8, 3);
    // 7 is odd, so the 256 products give 256 different bytes, and a shifted or truncated copy of
    // the image data would show.
    for (std::uint32_t i = 0; i < 0x100; ++i) r.bytes[L::kImageData + i] = static_cast<std::uint8_t>(i * 7);
    return r;
}

ResourceImage linked_test_resource(const ResourceImage& raw, std::uint32_t data, std::uint32_t lod_flags,
                                   bool with_model_parts, bool mirror) {
    // Starts from the raw image and changes just the words linking may touch, so a comparison of
    // the whole image also catches a write to any other word. Offsets are read from `raw`, which
    // keeps a word from being relocated twice.
    ResourceImage r = raw;
    r.set_word(L::kDirectory, data + L::kEntries);
    const std::uint32_t count = raw.word(L::kDirectory + 4);
    for (std::uint32_t i = 0; i < count; ++i)
        r.set_word(L::kEntries + 12 * i + 4, data + raw.word(L::kEntries + 12 * i + 4));
    const std::uint32_t image_data = data + L::kImageData;
    r.set_word(L::kImages + 0x18, image_data + 0x40);
    r.set_word(L::kImages + 36 + 0x18, image_data + 0x80);
    r.set_word(L::kPalettes + 0x14, image_data + 0x10);
    if (with_model_parts) {
        r.set_word(L::kModelParts + 0x18, data + 0x30);
        r.set_word(L::kModelParts + 0x1C, data + 0x34);
    }
    // Three of the five commands change. The 0x04 command and the 0xE1 without a 0x04 after it
    // stay as stored.
    r.set_word(L::kTextureLoads + 4, relocated(0x40, image_data));
    r.set_word(L::kTextureLoads + 12, relocated(0x80, image_data));
    r.set_word(L::kTextureLoads + 36, relocated(0x06000010u, image_data));
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t def = L::kObjects + 88 * i;
        for (std::uint32_t j = 0; j < (i == 0 ? 2u : 1u); ++j) {
            // These words become full addresses: with data at 0x80200000, offset 0x300 gives
            // 0x80200300. The display-list words further down go through `relocated` and lose the
            // top bits, giving 0x00200300.
            r.set_word(def + 0x20 + 16 * j, data + raw.word(def + 0x20 + 16 * j));
            r.set_word(def + 0x24 + 16 * j, data + raw.word(def + 0x24 + 16 * j));
        }
    }
    // ALPHA: addresses relocated, markers resolved, the first vertex run prepared.
    r.set_word(L::kAlphaList + 4, relocated(L::kVertices, data));
    for (std::uint32_t marker : {L::kMarkerBit1, L::kMarkerBit2}) {
        const std::uint32_t bit = raw.word(marker) & 31u;
        // A set bit leaves the marker as stored; a clear bit turns it into a branch to the
        // alternate list. With flags 0x0A, bits 1 and 3 are set, so the first marker stays and the
        // second becomes a branch.
        if ((lod_flags & (1u << bit)) == 0) {
            r.set_word(marker, 0xDE010000u);
            r.set_word(marker + 4, relocated(L::kAlternateList, data));
        }
    }
    r.set_word(L::kAlphaList + 0x2C, relocated(L::kVertices2, data));
    r.set_word(L::kAlphaList + 0x34, relocated(L::kSubList, data));
    r.set_word(L::kAlphaList + 0x3C, relocated(0x05000020u, data));
    const std::uint16_t flags[3] = {0x8000 | 32, 0x8000, 16};
    const std::uint16_t s[3] = {100, 50, 7};
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Bit 0x4000 marks a vertex as prepared and is set in either mode: 0x8020 becomes 0xC020,
        // 0x8000 becomes 0xC000 and 0x0010 becomes 0x4010.
        r.set_half(L::kVertices + 16 * i + 6, static_cast<std::uint16_t>(flags[i] | 0x4000));
        const std::uint32_t width = flags[i] & 0x1FFu;
        // Mirroring replaces S by width * 32 - S: 32 * 32 - 100 = 924 and 16 * 32 - 7 = 505, while
        // the vertex of width 0 keeps 50. The turned triangles are not modelled here, so with
        // `mirror` set the vertices can be compared but not the whole image.
        if (mirror && width != 0) r.set_half(L::kVertices + 16 * i + 8, static_cast<std::uint16_t>(width * 32 - s[i]));
    }
    // BRAVO: the holder before the branch is relocated; the walk resumes past the target.
    r.set_word(L::kBravoList + 4, relocated(L::kBravoTarget, data));
    // ALPHA's second part is the sub-list itself: prepared as a list of its own.
    return r;
}

void install_resources(test_support::SyntheticRom& rom, const std::vector<StoredResource>& resources) {
    for (const StoredResource& r : resources) {
        if (r.kind == 0) {
            rom.place(r.rom_offset, r.plain);
        } else if (r.kind == 1) {
            rom.place(r.rom_offset, test_support::lzss_encode(r.plain));
        } else {
            rom.place_deflate(r.rom_offset, r.plain);
        }
    }
    // Done after the loop, so the stored image contains every resource. A test that changes a
    // resource has to call this function again before the change can be loaded.
    runtime::set_rom(rom.z64());
    runtime::connect_stored_cartridge();
}

void prepare_resource_world(std::uint8_t* rdram, const std::vector<StoredResource>& resources) {
    for (const StoredResource& r : resources) {
        // The size is that of the unpacked bytes, also for packed resources, and each table is
        // indexed by id. Replacing a resource's contents by others of the same length leaves these
        // tables valid.
        runtime::write_u32(rdram, game::kResourceSizes + 4 * r.id, static_cast<std::uint32_t>(r.plain.size()));
        runtime::write_u32(rdram, game::kResourceRomOffsets + 4 * r.id, r.rom_offset);
        runtime::write_u32(rdram, game::kResourceKinds + 4 * r.id, r.kind);
        runtime::write_u8(rdram, game::kResourceChunkFlags + r.id, r.has_chunks ? 1 : 0);
    }
    test_support::write_inflate_tables(rdram);
    // This call and the next take no `rdram`: the state they reset lives outside guest RAM, so a
    // fresh guest memory alone would not clear it.
    guestos::reset_external_messages();
    game::reset_decoder_chunk_state();
    guestos::create_message_queue(rdram, game::kDecoderDmaQueue, game::kDecoderDmaQueueMessages,
                                  game::kDecoderDmaQueueSlots);
    const game::StartupQueue& plain_reads = game::kStartupQueues[0];
    guestos::create_message_queue(rdram, plain_reads.queue, plain_reads.buffer,
                                  static_cast<std::int32_t>(plain_reads.slots));
    guestos::create_message_queue(rdram, game::kLoadDoneQueue.queue, game::kLoadDoneQueue.buffer, 1);
    // The queue starts with its one token in place. A load that waits for the token before any
    // read has been made would otherwise never go on.
    guestos::send_message(rdram, game::kLoadDoneQueue.queue, 0, guestos::kMessageNoBlock);
}

void register_decoder_rows() {
    runtime::register_function(game::routine::rom_inflate, game::rom_inflate);
    test_support::GuestMachine::register_rows(game::inflate_rows());
    test_support::GuestMachine::register_rows(game::lzss_rows());
    test_support::GuestMachine::register_rows(game::rom_transfer_lock_rows());
}

}  // namespace core_services_test
