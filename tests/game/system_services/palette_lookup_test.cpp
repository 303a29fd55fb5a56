// The palette lookup over ready slots with the real slot test, binary search and name
// comparison (the lowest ready slot holding the name wins, slot bounds clipped to the loaded
// slots, a name longer than the key not found), and the colour blend's worked values.
#include "game/system_services/scene/palette_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/resource_slots.h"
#include "game/core_services/string_search.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {
namespace {

// Each slot gets 0x400 bytes here for its entries of 24 bytes, which leaves room for 42 names per
// slot before one table runs into the next.
constexpr std::uint32_t kTables = 0x80290000u;
constexpr std::uint32_t kName = 0x80298000u;
constexpr std::uint32_t kHandle = 0x80298100u;

class PaletteLookup : public ::testing::Test {
protected:
    PaletteLookup() {
        test_support::GuestMachine::register_rows(game::palette_lookup_rows());
        test_support::GuestMachine::register_rows(game::resource_slot_rows());
        test_support::GuestMachine::register_rows(game::string_search_rows());
        // Eight loaded slots make 7 the highest valid slot number, which is what a last slot of -1
        // or 100 is clipped to in the cases below.
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 8);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Slot `slot` holds the sorted `names`; `ready` makes it linked with data.
    void slot(std::uint32_t slot, std::vector<std::string> names, bool ready) {
        // Slot 2, for example, has its entries at kTables + 0x800 and its third name 48 bytes
        // further on. The names have to come in sorted order because the lookup runs a binary
        // search over them.
        const std::uint32_t entries = kTables + 0x400 * slot;
        for (std::uint32_t i = 0; i < names.size(); ++i)
            runtime::write_guest_string(rdram(), entries + 24 * i, names[i]);
        // A slot's row in g_palette_tables is 8 bytes: the address of its entries, then their
        // number.
        runtime::write_u32(rdram(), game::g_palette_tables.address + 8 * slot, entries);
        runtime::write_u32(rdram(), game::g_palette_tables.address + 8 * slot + 4,
                           static_cast<std::uint32_t>(names.size()));
        const std::uint32_t record = game::resource_slot_address(slot);
        // Ready takes three things together: a data address, the linked byte and the chunks byte.
        // A slot that is not ready has all three cleared but keeps its name table, so a lookup
        // that skipped the slot test would still find the name there.
        runtime::write_u32(rdram(), record + game::resource_slot::kData, ready ? 0x80200000u : 0);
        runtime::write_u8(rdram(), record + game::resource_slot::kLinked, ready ? 1 : 0);
        runtime::write_u8(rdram(), record + game::resource_slot::kHasChunks, ready ? 1 : 0);
    }
    std::pair<std::uint32_t, std::uint16_t> find(const std::string& name, std::int32_t first, std::int32_t last) {
        runtime::write_guest_string(rdram(), kName, name);
        // The handle is filled with a marker first. Misses are expected to give handle 0, so the
        // routine has to store that 0 itself; a lookup that left the handle alone would show
        // 0xEEEE.
        runtime::write_u16(rdram(), kHandle, 0xEEEE);
        const std::uint32_t entry =
            machine_.call().u32(kName).u32(kHandle).s32(first).s32(last).call(game::routine::palette_asset_find);
        return {entry, runtime::mem_u16(rdram(), kHandle)};
    }
    std::uint32_t blend(std::int32_t f, std::uint32_t a, std::uint32_t b) {
        return machine_.call().s32(f).u32(a).u32(b).call(game::routine::color5551_blend);
    }

    test_support::GuestMachine machine_;
};

TEST_F(PaletteLookup, TheLowestReadySlotHoldingTheNameWins) {
    slot(1, {"blue", "red"}, false);  // holds the name but is not ready
    slot(2, {"amber", "green", "red"}, true);
    slot(5, {"red"}, true);
    struct Case {
        const char* name;
        std::string key;
        std::int32_t first, last;
        std::uint32_t entry;
        std::uint16_t handle;
    };
    // A handle is the slot number shifted left by 10, combined with the entry's index in the slot.
    // In slot 2 "red" is the third name, so the handle is 2 << 10 | 2 = 2050 and the entry lies at
    // 0x800 + 2 * 24. In slot 5 it is the first name, which gives 5 << 10 = 5120 at 0x1400. Misses
    // give 0 for both.
    const Case cases[] = {
        {"slot 2 before slot 5", "red", 0, 7, kTables + 0x800 + 48, 2 << 10 | 2},
        {"a last slot of -1 means the last loaded", "red", 3, -1, kTables + 0x1400, 5 << 10},
        {"a last slot past the count too", "red", 3, 100, kTables + 0x1400, 5 << 10},
        {"a slot that is not ready is skipped", "blue", 0, 7, 0, 0},
        {"first above last", "red", 6, 3, 0, 0},
        {"not found anywhere", "violet", 0, -1, 0, 0},
        {"a name longer than the key", std::string(30, 'r'), 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto [entry, handle] = find(c.key, c.first, c.last);
        EXPECT_EQ(entry, c.entry) << c.name;
        EXPECT_EQ(handle, c.handle) << c.name;
    }
}

TEST_F(PaletteLookup, BlendsWeighAndShiftTheChannels) {
    struct Case {
        std::int32_t factor;
        std::uint32_t a, b, want;
    };
    // Factor 0 returns the first colour and 255 or more the second, both unchanged down to the
    // lowest bit. In between, each 5-bit channel is weighed and rounded down: factor 128 between
    // 31 and 0 gives 15, hence 0x7BDF, and factor 254 between 0 and 31 gives 30, hence 0xF7BD. The
    // lowest bit is set in these in-between results even when neither input has it, as the last
    // case shows.
    const Case cases[] = {
        {0, 0x1234, 0xFFFF, 0x1234},   {255, 0x1234, 0xABCD, 0xABCD}, {300, 0x1234, 0xABCD, 0xABCD},
        {128, 0xFFFF, 0x0001, 0x7BDF}, {254, 0x0001, 0xFFFF, 0xF7BD}, {1, 0x0000, 0x0000, 0x0001},
    };
    for (const Case& c : cases) EXPECT_EQ(blend(c.factor, c.a, c.b), c.want) << "factor " << c.factor;
}

}  // namespace
}  // namespace system_services_test
