// Resources end to end on the synthetic ROM: plain, LZSS and DEFLATE resources read through
// the runtime's cartridge DMA and the guest decoders into heap blocks, their chunk
// directories linked (every word compared with what linking must produce), level-of-detail
// markers per player count, mirroring, lookups by name, unloading, the heap as its model
// says; and bad input: an exhausted heap, no free slot, corrupt directories and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/core_services/display_list_prep.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/decoders/inflate_state.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/game/core_services/resource_world.h"

namespace core_services_test {
namespace {

using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using L = TestResourceLayout;
namespace rs = game::resource_slot;

constexpr std::uint32_t kPlainId = 10;
constexpr std::uint32_t kLzssId = 11;
constexpr std::uint32_t kDeflateId = 12;
// The id has to stay between 101 and 119, or loading it would not set the model part table that
// the storage test checks.
constexpr std::uint32_t kPartsId = 105;
constexpr std::uint32_t kNoChunksId = 20;

class Resources : public CoreServicesTest {
protected:
    // The ROM and the per-id tables are made from the same list, so an id always leads to the
    // bytes placed for it. The heap is set up here as well, so a test body can load at once.
    Resources() {
        const ResourceImage image = make_test_resource(false);
        // A length of 3000 is not a multiple of 32, so this resource does not fill its rounded
        // block, unlike the 0x600 bytes of the linked image.
        std::vector<std::uint8_t> plain_data(3000);
        for (std::size_t i = 0; i < plain_data.size(); ++i) plain_data[i] = static_cast<std::uint8_t>(i * 13);
        // Tests rely on positions in this list: the corruption test replaces the plain bytes of
        // element 2, and the storage test takes the last element as the one without chunks.
        resources_ = {{kPlainId, 0, 0x400000u, image.bytes, true},
                      {kLzssId, 1, 0x410000u, image.bytes, true},
                      {kDeflateId, 2, 0x420000u, image.bytes, true},
                      {kPartsId, 2, 0x430000u, make_test_resource(true).bytes, true},
                      {kNoChunksId, 0, 0x440000u, plain_data, false}};
        install_resources(rom_, resources_);
        prepare_resource_world(rdram(), resources_);
        register_decoder_rows();
        init_heap();
        runtime::write_u16(rdram(), game::g_player_count.address, 1);
    }

    // Loads in the foreground: the third argument is 0, so the data is read and linked on return
    // and no loader thread is needed. `relocatable` is passed through an unsigned byte, so -1
    // would arrive as 0xFF and not as 0xFFFFFFFF. The result is the slot, or -1 when there is
    // none.
    std::int32_t load(std::uint32_t id, bool new_slot = false, std::int8_t relocatable = 0) {
        return static_cast<std::int32_t>(call()
                                             .u32(id)
                                             .u32(new_slot ? 1 : 0)
                                             .u32(0)
                                             .u32(static_cast<std::uint8_t>(relocatable))
                                             .u32(0)
                                             .call(game::resource_load));
    }
    std::uint32_t slot_word(std::int32_t slot, std::uint32_t field) {
        return mem_u32(rdram(), game::resource_slot_address(static_cast<std::uint32_t>(slot)) + field);
    }
    std::uint8_t slot_byte(std::int32_t slot, std::uint32_t field) {
        return mem_u8(rdram(), game::resource_slot_address(static_cast<std::uint32_t>(slot)) + field);
    }
    std::vector<std::uint8_t> data_of(std::int32_t slot, std::uint32_t size) {
        return read_bytes(rdram(), game::resource_data_address(rdram(), static_cast<std::uint32_t>(slot)), size);
    }

    test_support::SyntheticRom rom_;
    std::vector<StoredResource> resources_;
};

TEST_F(Resources, EveryStorageKindReadsAndLinksToTheSameWords) {
    const ResourceImage raw = make_test_resource(false);
    // The three ids share one image but are separate resources, so each takes a slot and a block
    // of its own, and the expected words are rebuilt for each address.
    for (std::uint32_t id : {kPlainId, kLzssId, kDeflateId}) {
        SCOPED_TRACE(id);
        const std::int32_t slot = load(id);
        ASSERT_GE(slot, 0);
        const std::uint32_t data = slot_word(slot, rs::kData);
        EXPECT_EQ(slot_byte(slot, rs::kReadDone), 1);
        EXPECT_EQ(slot_byte(slot, rs::kLinked), 1);
        // Blocks are rounded up to 32 bytes. 0x600 is already a multiple, so (1536 + 31) & ~31
        // gives 1536 again.
        EXPECT_EQ(slot_word(slot, rs::kBlockSize), (raw.size() + 31u) & ~31u);
        EXPECT_EQ(data_of(slot, raw.size()), linked_test_resource(raw, data, 0x0A, false, false).bytes);
        // Each slot has an 8-byte entry in these tables: the address of the chunk, then the number
        // of its records. Three object definitions are expected in the second word.
        EXPECT_EQ(mem_u32(rdram(), game::g_object_def_tables.address + 8 * static_cast<std::uint32_t>(slot)),
                  data + L::kObjects);
        EXPECT_EQ(mem_u32(rdram(), game::g_object_def_tables.address + 8 * static_cast<std::uint32_t>(slot) + 4), 3u);
        EXPECT_EQ(mem_u32(rdram(), game::g_texture_tables.address + 8 * static_cast<std::uint32_t>(slot)),
                  data + L::kImages);
        EXPECT_EQ(mem_u32(rdram(), game::g_palette_tables.address + 8 * static_cast<std::uint32_t>(slot) + 4), 1u);
        EXPECT_EQ(mem_u8(rdram(), game::g_resource_slot_count.address), static_cast<std::uint32_t>(slot) + 1);
    }
    // Model parts only for ids 101 to 119; a resource without chunks is linked at once.
    const std::int32_t parts = load(kPartsId);
    EXPECT_EQ(mem_u32(rdram(), game::g_model_part_table.address), slot_word(parts, rs::kData) + L::kModelParts);
    EXPECT_EQ(data_of(parts, L::kSize),
              linked_test_resource(make_test_resource(true), slot_word(parts, rs::kData), 0x0A, true, false).bytes);
    // Taken just before the resource without chunks is loaded, since the check below is about that
    // load alone.
    const std::uint8_t count = mem_u8(rdram(), game::g_resource_slot_count.address);
    const std::int32_t plain = load(kNoChunksId);
    EXPECT_EQ(slot_byte(plain, rs::kLinked), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_resource_slot_count.address), count) << "no chunks: the count stays";
    // Nothing in a resource without chunks is an address to linking, so its bytes must equal the
    // stored ones.
    EXPECT_EQ(data_of(plain, 3000), resources_.back().plain);
}

TEST_F(Resources, LoadingAgainFindsTheSlotUnlessANewOneIsAsked) {
    const std::int32_t first = load(kPlainId);
    // Without the new-slot argument a loaded id gives back its slot. The next call sets the
    // argument and has to get a second copy.
    EXPECT_EQ(load(kPlainId), first);
    const std::int32_t second = load(kPlainId, true);
    EXPECT_NE(second, first);
    EXPECT_EQ(call().u32(kPlainId).u32(0xFF).call(game::resource_find), static_cast<std::uint32_t>(first))
        << "any variant";
    // A slot keeps its id in one byte. Cut to a byte, 300 would be 44, so the lookup must refuse
    // it and not compare the low byte.
    EXPECT_EQ(static_cast<std::int32_t>(call().u32(300).u32(0xFF).call(game::resource_find)), -1) << "ids above 255";
    call().u32(static_cast<std::uint32_t>(first)).call(game::resource_unload);
    // The first slot still holds the id after its unload, as the next check shows, so the lookup
    // can't go by the id alone. It must pass over slots that have no data.
    EXPECT_EQ(call().u32(kPlainId).u32(0xFF).call(game::resource_find), static_cast<std::uint32_t>(second));
    EXPECT_EQ(slot_byte(first, rs::kId), kPlainId) << "the id stays after unloading";
    EXPECT_EQ(mem_u32(rdram(), game::g_object_def_tables.address + 8 * static_cast<std::uint32_t>(first)), 0u);
    EXPECT_EQ(call().u32(static_cast<std::uint32_t>(first)).call(game::resource_slot_ready), 0u);
    EXPECT_EQ(call().u32(static_cast<std::uint32_t>(second)).call(game::resource_slot_ready), 1u);
}

// The flags cover each way the two markers can fall. 0x0A has bit 1 and not bit 2, so the second
// marker becomes a branch; 0x0C has bit 2 and not bit 1, so the first does; 0x10 has neither, so
// both do.
TEST_F(Resources, LevelOfDetailMarkersFollowThePlayerCountAndModelOption) {
    struct Case {
        const char* name;
        std::int16_t players;
        std::uint8_t option;
        std::uint32_t flags;
    };
    const ResourceImage raw = make_test_resource(false);
    for (const Case& c :
         {Case{"one_player", 1, 0, 0x0A}, Case{"two_players", 2, 0, 0x0C}, Case{"four_players_option", 4, 1, 0x10}}) {
        SCOPED_TRACE(c.name);
        runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(c.players));
        runtime::write_u8(rdram(), game::g_model_variant_option.address, c.option);
        EXPECT_EQ(game::level_of_detail_flags(rdram()), c.flags);
        // Asks for a new slot, and unloads it at the end of the round, because markers are
        // resolved in place: data linked under the previous case would no longer hold the markers
        // to choose from.
        const std::int32_t slot = load(kDeflateId, true);
        EXPECT_EQ(data_of(slot, raw.size()),
                  linked_test_resource(raw, slot_word(slot, rs::kData), c.flags, false, false).bytes);
        call().u32(static_cast<std::uint32_t>(slot)).call(game::resource_unload);
    }
}

TEST_F(Resources, MirroringTwiceRestoresTheWindingsAndKeepsMirroredTextureCoordinates) {
    // Set before the load, so linking itself prepares the lists and vertices for mirror mode.
    runtime::write_u8(rdram(), game::g_mirror_mode.address, 1);
    const std::int32_t slot = load(kPlainId);
    const std::uint32_t data = slot_word(slot, rs::kData);
    EXPECT_EQ(slot_byte(slot, rs::kMirrorState), 1);
    // The expected image mirrors the texture coordinates but not the triangles, so the loop below
    // compares the S value of each vertex and not the whole data.
    const ResourceImage mirrored = linked_test_resource(make_test_resource(false), data, 0x0A, false, true);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // `word` reads four bytes, and the shift keeps the upper two, the halfword at +8.
        EXPECT_EQ(mem_u16(rdram(), data + L::kVertices + 16 * i + 8), mirrored.word(L::kVertices + 16 * i + 8) >> 16)
            << "vertex " << i;
    }
    const std::vector<std::uint8_t> prepared = data_of(slot, L::kSize);
    // Mirroring swaps the last two corners of a triangle: 0x05000102 becomes 0x05000201. Swapping
    // them again restores the word, which is what the check after the second load expects.
    EXPECT_EQ(mem_u32(rdram(), data + L::kCharlieList), 0x05000201u) << "prepared for mirror mode";
    runtime::write_u8(rdram(), game::g_mirror_mode.address, 0);
    EXPECT_EQ(load(kPlainId), slot) << "loading again refreshes the slot";
    EXPECT_NE(data_of(slot, L::kSize), prepared) << "the windings turned";
    EXPECT_EQ(mem_u32(rdram(), data + L::kCharlieList), 0x05000102u);
    runtime::write_u8(rdram(), game::g_mirror_mode.address, 1);
    call().u32(static_cast<std::uint32_t>(slot)).call(game::resource_refresh_objects);
    // Equal in every byte: the triangles have turned back, and the first vertex still has S = 924.
    // One more mirroring would have made it 1024 - 924 = 100.
    EXPECT_EQ(data_of(slot, L::kSize), prepared);
    // Nothing has changed since the last refresh, so this call must do nothing. Turning the
    // triangles without comparing the slot's state with the mode would undo them here.
    call().u32(static_cast<std::uint32_t>(slot)).call(game::resource_refresh_objects);
    EXPECT_EQ(data_of(slot, L::kSize), prepared) << "no change while the mode is the prepared one";
}

TEST_F(Resources, ObjectDefinitionsAreFoundByNameAcrossTheSlots) {
    const std::int32_t plain = load(kNoChunksId);
    const std::int32_t first = load(kPlainId);
    const std::int32_t second = load(kLzssId);
    // The results below contain the slot number, so the test goes on only if the three loads got
    // the slots it assumes.
    ASSERT_EQ(plain, 0);
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    // An empty `name` passes address 0, which asks for the default name. The bounds go through an
    // unsigned byte, so an upper bound of -1 arrives as 0xFF and means up to the last slot.
    auto find = [this](const std::string& name, std::int8_t from, std::int8_t to) {
        std::uint32_t address = 0;
        if (!name.empty()) {
            address = kScratch;
            runtime::write_guest_string(rdram(), address, name);
        }
        return static_cast<std::int32_t>(call()
                                             .u32(address)
                                             .u32(static_cast<std::uint8_t>(from))
                                             .u32(static_cast<std::uint8_t>(to))
                                             .u32(1)
                                             .call(game::object_def_find));
    };
    // A result is the slot shifted left by 10 with the definition's index below it, so 1 << 10 | 0
    // is 1024. ALPHA is in slots 1 and 2, and the lower slot wins; slot 0 has no object table and
    // is passed over.
    EXPECT_EQ(find("ALPHA", 0, -1), 1 << 10 | 0);
    EXPECT_EQ(find("CHARLIE", 0, -1), 1 << 10 | 2);
    EXPECT_EQ(find("BRAVO", 2, 2), 2 << 10 | 1);
    EXPECT_EQ(find("BRAVO", 2, 1), -1) << "first above last searches nothing";
    // The bounds lie outside the slots on both sides. The search has to cope with them and report
    // that the name is not found.
    EXPECT_EQ(find("DELTA", -5, 100), -1);
    runtime::write_guest_string(rdram(), game::kDefaultObjectName, "CHARLIE");
    EXPECT_EQ(find("", 0, -1), 1 << 10 | 2) << "the default name";
    // Names of 20 characters compare their first 15: a definition's 16-byte field holds them.
    const std::uint32_t def = slot_word(second, rs::kData) + L::kObjects + 88;
    // Fifteen letters and the terminator fill the 16-byte field exactly. The new name still sorts
    // between ALPHA and CHARLIE, so the table stays in order, and the plain BRAVO of slot 1 must
    // not match it.
    runtime::write_guest_string(rdram(), def, "BRAVOBRAVOBRAVO");
    EXPECT_EQ(find("BRAVOBRAVOBRAVOXXXXX", 0, -1), 2 << 10 | 1);
}

// A name's address is read from game data, so it may point anywhere: outside guest RAM it names
// nothing, and nothing is read there (an address past the host's mapping would end the process).
TEST_F(Resources, AnObjectNameOutsideGuestRamFindsNothing) {
    const std::int32_t slot = load(kPlainId);
    // The default name is one that exists. If an address outside RAM were treated like a missing
    // name, the search would return ALPHA instead of -1.
    runtime::write_guest_string(rdram(), game::kDefaultObjectName, "ALPHA");
    // The second value is the first address past RAM, so it tests the edge itself; the third lies
    // just below 0x80000000 and the last near the top of the address range.
    for (std::uint32_t name : {0xA506C6E5u, runtime::kGuestRamEnd, 0x7FFFFFF0u, 0xFFFFFFF0u}) {
        EXPECT_EQ(static_cast<std::int32_t>(call().u32(name).u32(0).u32(0xFF).u32(1).call(game::object_def_find)), -1)
            << std::hex << name;
    }
    // ALPHA and its terminator take 6 bytes, so starting 6 before the end puts the terminator in
    // the last byte of RAM.
    runtime::write_guest_string(rdram(), runtime::kGuestRamEnd - 6, "ALPHA");
    EXPECT_EQ(static_cast<std::int32_t>(
                  call().u32(runtime::kGuestRamEnd - 6).u32(0).u32(0xFF).u32(1).call(game::object_def_find)),
              slot << 10 | 0)
        << "a name ending at the last byte of RAM is still read";
}

// Every heap operation of the loads is repeated on the model, in the same order, and the two block
// lists must agree at the end.
TEST_F(Resources, TheHeapHoldsWhatItsModelSays) {
    HeapModel model(game::g_default_heap.address, kHeapEnd, 50, 10);
    const std::uint32_t size = (make_test_resource(false).size() + 31u) & ~31u;
    std::vector<std::int32_t> slots;
    for (std::uint32_t id : {kPlainId, kDeflateId, kLzssId, kDeflateId}) {
        slots.push_back(load(id, true));
        model.alloc(size);
        // A DEFLATE load also takes a work area from the top of the heap and frees it before it
        // returns. No block of it may remain, but the model goes through the same steps so that
        // both lists have the same history.
        if (id == kDeflateId) model.free(model.alloc_top(game::kInflateWorkAreaSize));
    }
    call().u32(static_cast<std::uint32_t>(slots[1])).call(game::resource_unload);
    // The slot's data word is already 0 after the unload, so the address comes from the model:
    // block 2 belongs to the second load, and its data starts 32 bytes after its header.
    model.free(slot_word(slots[1], rs::kData) == 0 ? model.blocks()[2].header + 32 : 0);
    call().u32(static_cast<std::uint32_t>(slots[0])).call(game::resource_pin);
    // Pinning a slot shows up in the heap as a reference to its block, so the model takes one as
    // well; block 1 belongs to the first load.
    model.reference(model.blocks()[1].header + 32, false);
    std::vector<HeapModel::Block> guest;
    // Follows the guest's own list from the heap record: the first block is at +8, the next at +4
    // of each block, and 0 ends it. The fields are collected in the order of `HeapModel::Block`.
    for (std::uint32_t b = mem_u32(rdram(), game::g_default_heap.address + 8); b != 0; b = mem_u32(rdram(), b + 4)) {
        guest.push_back({b, mem_u32(rdram(), b + 12), mem_u8(rdram(), b + 0x14) != 0, mem_u32(rdram(), b + 0x10),
                         mem_u8(rdram(), b + 0x15), mem_u8(rdram(), b + 0x16)});
    }
    EXPECT_EQ(guest, model.blocks());
    EXPECT_EQ(slot_byte(slots[0], rs::kPinned), 1);
}

TEST_F(Resources, AnExhaustedHeapOrNoFreeSlotGivesMinusOneAndReadsNothing) {
    // Takes nearly the whole heap, leaving no more than 0x400 bytes, while either resource needs a
    // block of 0x600.
    call().u32(0).u32(kHeapEnd - 0x8017A700u - 0x400).call(game::mem_alloc);
    // The snapshot stops below the harness stack, because making a guest call changes the stack
    // even when the load itself does nothing.
    const std::vector<std::uint8_t> before =
        read_bytes(rdram(), 0x80000000u, test_support::kGuestStackLimit - 0x80000000u);
    EXPECT_EQ(load(kPlainId), -1);
    EXPECT_EQ(load(kDeflateId), -1);
    const std::vector<std::uint8_t> after =
        read_bytes(rdram(), 0x80000000u, test_support::kGuestStackLimit - 0x80000000u);
    EXPECT_TRUE(before == after) << "nothing in RAM changed";

    // A fresh heap has room again, so the last load can fail for one reason alone, the lack of a
    // slot.
    init_heap();
    for (std::uint32_t slot = 0; slot < game::kResourceSlotCount; ++slot) {
        // A slot counts as taken when its data word is not zero. Any nonzero value will do, so no
        // blocks are allocated for them.
        runtime::write_u32(rdram(), game::resource_slot_address(slot) + rs::kData, 0x80000000u + slot);
    }
    EXPECT_EQ(load(kPlainId, true), -1);
}

// Corrupt resources: each row damages one thing the directory or a list names. The load must
// finish, link the slot, and write nothing outside the slot's block.
TEST_F(Resources, CorruptDirectoriesAndListsNeverWriteOutsideTheBlock) {
    struct Case {
        const char* name;
        std::uint32_t offset;
        std::uint32_t value;
    };
    // Some rows work indirectly. The word at +0x14 of a definition covers the part count at +0x16,
    // making it 0x7FFF. 0xFFFFFF00 as a list offset is -256, in front of the block. The walk goes
    // on past a branch's target, so a target 8 bytes before BRAVO's list leads back to the branch.
    // The word at +4 of the third vertex covers its flags, and 0x8010 says that another vertex
    // follows.
    const Case cases[] = {
        {"entries_past_the_block", L::kDirectory, 0x7FFFF0u},
        {"entry_count_huge", L::kDirectory + 4, 0x40000000u},
        {"entry_count_negative", L::kDirectory + 4, 0xFFFFFFF0u},
        {"object_table_runs_out", L::kEntries + 8, 0x1000u},
        {"object_table_far_away", L::kEntries + 4, 0x00F00000u},
        {"image_table_runs_out", L::kEntries + 12 + 8, 0x2000u},
        {"texture_loads_run_out", L::kEntries + 36 + 8, 0x100000u},
        {"part_count_too_large", L::kObjects + 0x14, 0x00007FFFu},
        {"list_outside_the_block", L::kObjects + 0x20, 0x00100000u},
        {"list_before_the_block", L::kObjects + 0x20, 0xFFFFFF00u},
        {"list_without_an_end", L::kAlphaList + 0x40, 0x00000000u},
        {"depth_branch_far_away", L::kBravoList + 4, 0x00F00000u},
        {"depth_branch_to_itself", L::kBravoList + 4, L::kBravoList - 8},
        {"vertex_run_without_an_end", L::kVertices + 32 + 4, 0x00008010u},
        {"vertices_outside_the_block", L::kAlphaList + 4, 0x00200000u},
        {"call_to_itself", L::kSubList, 0xDE000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceImage image = make_test_resource(false);
        image.set_word(c.offset, c.value);
        // The table can change one word, but this case needs two: the call command and the address
        // it calls, which is the list itself.
        if (std::string(c.name) == "call_to_itself") image.set_word(L::kSubList + 4, L::kSubList);
        if (std::string(c.name) == "vertex_run_without_an_end") {
            // The row alone would let the run end at the next vertex, whose flags are zero.
            // Setting bit 15 in every 16-byte step up to the end of the image leaves the edge of
            // the block as the only place to stop.
            for (std::uint32_t v = L::kVertices; v < L::kSize; v += 16) image.set_half(v + 6, 0x8000);
        }
        // The damaged image has the same length as before, so the size table written by the
        // constructor still fits and just the ROM has to be installed again.
        resources_[2].plain = image.bytes;
        install_resources(rom_, resources_);
        // Each case starts with an empty heap and free slots, so the block has the same address
        // every time. Without the loop below, slot 0 would still be taken by the previous case.
        init_heap();
        for (std::uint32_t slot = 0; slot < game::kResourceSlotCount; ++slot) {
            runtime::write_u32(rdram(), game::resource_slot_address(slot) + rs::kData, 0);
        }
        // Guard words around the block the resource will take, and a snapshot of all RAM.
        const std::uint32_t data = 0x8017A680u + 224 + 32 + 32;
        // The data starts at 0x8017A680 + 288 = 0x8017A7A0, and 0x600 bytes further on the block
        // ends at 0x8017ADA0.
        const std::uint32_t block_end = data + ((image.size() + 31u) & ~31u);
        const std::vector<std::uint8_t> before = read_bytes(rdram(), 0x80000000u, runtime::kGuestRamSize);
        const std::int32_t slot = load(kDeflateId);
        ASSERT_EQ(slot, 0);
        // The ranges in `allowed` are worked out from `data`. If the block were somewhere else
        // they would describe the wrong memory, so the test stops here.
        ASSERT_EQ(slot_word(slot, rs::kData), data);
        EXPECT_EQ(slot_byte(slot, rs::kLinked), 1);
        const std::vector<std::uint8_t> after = read_bytes(rdram(), 0x80000000u, runtime::kGuestRamSize);
        // Lists the places a correct load may change. A load that gains a new piece of guest state
        // needs a range here, or its writes will be reported as stray.
        const auto allowed = [&](std::uint32_t address) {
            return (address >= data - 32 && address < block_end + 32) ||        // the block and its neighbours' headers
                   address >= test_support::kGuestStackLimit ||                 // the harness stack
                   (address >= kHeapEnd - 12032 - 32 && address < kHeapEnd) ||  // the inflater's work area
                   (address >= 0x80000000u && address < 0x80040000u) ||         // decoder state and queues
                   (address >= 0x80084A50u && address < 0x80086A50u) ||         // decoder input buffers
                   (address >= game::g_resource_slots.address && address < game::g_resource_slots.end()) ||
                   (address >= game::g_object_def_tables.address && address < game::g_object_def_tables.end()) ||
                   (address >= game::g_texture_tables.address && address < game::g_texture_tables.end()) ||
                   (address >= game::g_palette_tables.address && address < game::g_palette_tables.end()) ||
                   address == game::g_resource_slot_count.address ||
                   (address >= game::g_heap_lock.address && address < game::g_heap_lock.end()) ||
                   (address >= game::g_default_heap.address && address < game::g_default_heap.address + 0x24);
        };
        // Most of RAM is untouched: runs of equal bytes are passed over a page at a time, and only
        // the bytes that changed are checked against what the load may write.
        std::vector<std::uint32_t> stray;
        constexpr std::size_t kPage = 4096;
        // Both loops stop after eight stray addresses, so a load that overwrites much of RAM fails
        // quickly and does not fill the vector.
        for (std::size_t page = 0; page < before.size() && stray.size() < 8; page += kPage) {
            const std::size_t end = std::min(before.size(), page + kPage);
            if (std::memcmp(before.data() + page, after.data() + page, end - page) == 0) continue;
            for (std::size_t i = page; i < end && stray.size() < 8; ++i) {
                const std::uint32_t address = 0x80000000u + static_cast<std::uint32_t>(i);
                // The index counts from the start of RAM, so 0x80000000 is added to get the guest
                // address that `allowed` compares.
                if (before[i] != after[i] && !allowed(address)) stray.push_back(address);
            }
        }
        EXPECT_TRUE(stray.empty()) << std::hex << (stray.empty() ? 0 : stray.front());
    }
}

}  // namespace
}  // namespace core_services_test
