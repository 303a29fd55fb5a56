// The image lookup by name over hand-made sorted image tables with the core services' real
// binary search and name comparison, and a recording fake of the slot readiness: the first
// ready slot of the range wins, the handle is slot << 10 | index, the range's ends are bounded,
// a missing name answers 0 with handle 0, and an overlong name is refused without overrunning
// its stack buffer.
#include "game/world/image_lookup.h"

#include <gtest/gtest.h>

#include <set>

#include "game/core_services/string_search.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_u16;
using runtime::write_u16;
using runtime::write_u32;

constexpr std::uint32_t kTables = 0x80280000u;  // 0x400 bytes per slot
constexpr std::uint32_t kName = 0x80290000u;
constexpr std::uint32_t kHandle = 0x80291000u;
constexpr std::uint8_t kGuard = 0xA5;

class ImageLookup : public ::testing::Test {
protected:
    // The search and name comparison are the real routines; only the slot readiness is faked. The
    // tables are laid out so that a name can sit in a ready slot, in an unready one, or in two
    // ready ones.
    ImageLookup() {
        test_support::GuestMachine::register_rows(game::image_lookup_rows());
        test_support::GuestMachine::register_rows(game::string_search_rows());
        calls_.add("ready", game::routine::resource_slot_ready, 1);
        // Looks in ready_ at the time of the call, so the set can be filled after the fake is
        // installed, as happens at the end of this constructor.
        calls_.on("ready", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, ready_.count(runtime::arg_s32(rdram, ctx, 0)) != 0 ? 1 : 0);
        });
        // Six loaded slots make 5 the highest slot number the lookup may ask about.
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 6);
        table(2, {"ALPHA", "BRAVO", "DELTA"});
        // Slot 3 holds ZULU but is left out of ready_, so a search for ZULU has to pass over it
        // and end in slot 4.
        table(3, {"ZULU"});
        table(4, {"BRAVO", "ZULU"});
        ready_ = {2, 4};
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Names must be given in ascending order, because the lookup uses a binary search. An entry
    // starts with its name, copied with the closing zero byte; the slot's 8-byte record holds the
    // table address and then the entry count.
    void table(std::uint32_t slot, const std::vector<std::string>& names) {
        const std::uint32_t entries = kTables + 0x400 * slot;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::uint32_t entry = entries + game::image_entry::kBytes * static_cast<std::uint32_t>(k);
            runtime::copy_to_guest(rdram(), entry, reinterpret_cast<const std::uint8_t*>(names[k].c_str()),
                                   names[k].size() + 1);
        }
        write_u32(rdram(), game::g_texture_tables.address + 8 * slot, entries);
        write_u32(rdram(), game::g_texture_tables.address + 8 * slot + 4, static_cast<std::uint32_t>(names.size()));
    }
    std::uint32_t entry(std::uint32_t slot, std::uint32_t index) {
        return kTables + 0x400 * slot + game::image_entry::kBytes * index;
    }
    // The entry found for `name` over slots first..last, and the handle written.
    std::pair<std::uint32_t, std::uint16_t> find(const std::string& name, std::int32_t first = 0,
                                                 std::int32_t last = 5) {
        runtime::copy_to_guest(rdram(), kName, reinterpret_cast<const std::uint8_t*>(name.c_str()), name.size() + 1);
        // A non-zero start value proves that a failed lookup really writes handle 0 and does not
        // just leave the memory alone.
        write_u16(rdram(), kHandle, 0xBEEF);
        const std::uint32_t found = machine_.call()
                                        .u32(kName)
                                        .u32(kHandle)
                                        .u32(static_cast<std::uint32_t>(first))
                                        .u32(static_cast<std::uint32_t>(last))
                                        .call(game::routine::image_asset_find);
        return {found, mem_u16(rdram(), kHandle)};
    }

    // Declared before calls_, so it is destroyed after it: the readiness fake reads this set
    // through the captured fixture.
    std::set<std::int32_t> ready_;
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(ImageLookup, TheFirstReadySlotOfTheRangeHoldingTheNameWins) {
    struct Case {
        const char* name;
        std::int32_t first, last;
        std::uint32_t slot, index;
    };
    // BRAVO is in slots 2 and 4, so the start of the range decides which one wins. A first slot of
    // -7 acts as 0, and a last slot of 100 or -1 acts as 5. The range 0x102 to 0x1FF still finds
    // slot 2, as it does when just the low bytes count: 2 and 0xFF, which is -1 as a signed byte.
    for (const Case& c : {Case{"BRAVO", 0, 5, 2, 1}, Case{"ALPHA", 0, 5, 2, 0}, Case{"DELTA", 0, 5, 2, 2},
                          Case{"ZULU", 0, 5, 4, 1}, Case{"BRAVO", 3, 4, 4, 0}, Case{"BRAVO", -7, 2, 2, 1},
                          Case{"ZULU", 4, 100, 4, 1}, Case{"ZULU", 4, -1, 4, 1}, Case{"BRAVO", 0x102, 0x1FF, 2, 1}}) {
        const auto [found, handle] = find(c.name, c.first, c.last);
        EXPECT_EQ(found, entry(c.slot, c.index)) << c.name << " " << c.first << ".." << c.last;
        // Slot 4, index 1 gives 4 x 1024 + 1 = 0x1001: the index fills the low 10 bits and the
        // slot lies above them.
        EXPECT_EQ(handle, c.slot << 10 | c.index) << c.name << " " << c.first << ".." << c.last;
    }
}

TEST_F(ImageLookup, AMissingNameAnswersZeroWithHandleZero) {
    struct Case {
        const char* name;
        std::int32_t first, last;
    };
    // ZULU in 0..3 is present but its slot is not ready, and 5..3 is a reversed range that finds
    // nothing. BRAV and BRAVOS show that a shared beginning is not a match, in either direction.
    for (const Case& c : {Case{"CHARLIE", 0, 5}, Case{"ZULU", 0, 3}, Case{"BRAVO", 5, 3}, Case{"", 0, 5},
                          Case{"BRAV", 0, 5}, Case{"BRAVOS", 0, 5}}) {
        EXPECT_EQ(find(c.name, c.first, c.last), (std::pair<std::uint32_t, std::uint16_t>{0, 0})) << c.name;
    }
    // Slots past the loaded count are never asked.
    calls_.clear();
    // The name is in no table, so the search runs to the end of the range. A last slot of 60 must
    // be cut to 5, which makes "ready(5)" the last call logged.
    find("NONE", 0, 60);
    EXPECT_EQ(calls_.log().back(), "ready(5)");
}

TEST_F(ImageLookup, NamesOfFortyBytesOrMoreAreRefusedWithoutOverrunningTheKeyBuffer) {
    // The longest accepted name: 39 characters and the closing zero byte make 40 bytes. Finding it
    // first shows that the refusals below come from the length.
    const std::string longest(39, 'A');
    table(4, {longest});
    EXPECT_EQ(find(longest).first, entry(4, 0));
    // The stack grows downwards, so a copy that runs too far past its buffer climbs towards higher
    // addresses. The memory from the stack top to the end of RAM is filled with a known byte to
    // catch it.
    runtime::fill_guest(rdram(), test_support::kGuestStackTop, kGuard,
                        runtime::kGuestRamEnd - test_support::kGuestStackTop);
    for (std::size_t length : {40u, 41u, 300u}) {
        // These names begin with the stored 39-character name, so a lookup that cut them short
        // would wrongly find the entry in slot 4. They must be refused outright.
        const std::string name = longest + std::string(length - 39, 'A');
        EXPECT_EQ(find(name), (std::pair<std::uint32_t, std::uint16_t>{0, 0})) << length;
    }
    // Checks the guard bytes once, after the three lookups, and stops at the first changed byte,
    // whose address is printed in hex.
    for (std::uint32_t at = test_support::kGuestStackTop; at < runtime::kGuestRamEnd; ++at)
        ASSERT_EQ(runtime::mem_u8(rdram(), at), kGuard) << std::hex << at;
}

}  // namespace
}  // namespace world_test
