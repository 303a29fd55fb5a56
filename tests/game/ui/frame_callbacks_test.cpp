// The frame-callback table, the mode request and the object chain reset: ten routines kept and
// an eleventh ignored, a table cleared only once per run, the requested mode word, and objects
// put back to waiting along the chain.
#include "game/ui/frame_callbacks.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/mode_request.h"
#include "game/ui/object_chain_reset.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace ui_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;

// GoogleTest builds this fixture anew for each test, so every test starts with the table not yet
// cleared and sees the once-per-run clear for itself.
class FrameCallbacks : public ::testing::Test {
protected:
    FrameCallbacks() {
        for (auto rows : {game::frame_callback_rows(), game::mode_request_rows(), game::object_chain_reset_rows()})
            test_support::GuestMachine::register_rows(rows);
        // The entries start as distinct non-zero garbage, so a zero read back later shows that the
        // routine itself cleared the table.
        for (std::uint32_t i = 0; i < game::kFrameCallbackCount; ++i)
            write_u32(rdram(), game::g_frame_callbacks.address + 4 * i, 0xBAD00000u + i);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void add(std::uint32_t routine) { machine_.call().u32(routine).call(game::routine::frame_callback_register); }
    std::uint32_t entry(std::uint32_t i) { return mem_u32(rdram(), game::g_frame_callbacks.address + 4 * i); }

    test_support::GuestMachine machine_;
};

TEST_F(FrameCallbacks, TenRoutinesAreKeptAndAnEleventhIsIgnored) {
    add(0x80290000u);  // clears the table first
    add(0x80290000u);  // the same routine twice is kept twice
    // With the two calls above this makes eleven registrations: i = 9 puts 0x80290090 in the last
    // entry, and i = 10 offers 0x802900A0, which has to be dropped.
    for (std::uint32_t i = 2; i < 11; ++i) add(0x80290000u + 0x10 * i);
    EXPECT_EQ(entry(0), 0x80290000u);
    EXPECT_EQ(entry(1), 0x80290000u);
    EXPECT_EQ(entry(9), 0x80290090u);
    // Offset 40 is 4 x 10, the word right after the table, where an unchecked eleventh store would
    // land.
    EXPECT_EQ(mem_u32(rdram(), game::g_frame_callbacks.address + 40), 0u) << "nothing past the table";
}

TEST_F(FrameCallbacks, TheTableIsClearedOnlyOncePerRun) {
    add(0x80290000u);
    // The registration above has already cleared the table and set the ready byte, so this direct
    // call must leave entry 0 alone. Entry 1 reads 0 instead of 0xBAD00001 because of that first
    // clear.
    machine_.call().call(game::routine::frame_callback_table_init);
    EXPECT_EQ(entry(0), 0x80290000u);
    EXPECT_EQ(entry(1), 0u);
    EXPECT_EQ(mem_u8(rdram(), game::g_frame_callbacks_ready.address), 1u);
}

TEST_F(FrameCallbacks, TheModeRequestStoresTheWord) {
    machine_.call().u32(0x00200004u).call(game::routine::mode_request);
    EXPECT_EQ(mem_u32(rdram(), game::g_game_mode_request.address), 0x00200004u);
}

TEST_F(FrameCallbacks, ObjectsOfTheChainAreSetWaiting) {
    constexpr std::uint32_t kObjects = 0x80280000u;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t object = kObjects + 0x80 * k;
        // Word 0 of an object links to the next one and 0 ends the chain: object 0 to 1 to 2.
        write_u32(rdram(), object, k < 2 ? object + 0x80 : 0);
        write_u32(rdram(), object + 0x60, 5);
    }
    // The chain is entered at object 1, so object 0 must stay untouched although it links to
    // object 1.
    write_u32(rdram(), game::g_object_chain.address, kObjects + 0x80);
    EXPECT_EQ(machine_.call().call(game::routine::object_chain_reset_all), 0u);
    EXPECT_EQ(mem_u8(rdram(), kObjects + 100), 0u) << "before the chain's start";
    for (std::uint32_t k = 1; k < 3; ++k) {
        EXPECT_EQ(mem_u8(rdram(), kObjects + 0x80 * k + 100), 2u);
        EXPECT_EQ(mem_u32(rdram(), kObjects + 0x80 * k + 0x60), 0xFFFFFFFFu);
    }
    // The single-object reset works on the address passed, even for an object that the chain's
    // start does not reach.
    machine_.call().u32(kObjects).call(game::routine::object_chain_entry_reset);
    EXPECT_EQ(mem_u8(rdram(), kObjects + 100), 2u);
    // With an empty chain there is no object to visit, and the result is still 0.
    write_u32(rdram(), game::g_object_chain.address, 0);
    EXPECT_EQ(machine_.call().call(game::routine::object_chain_reset_all), 0u);
}

}  // namespace
}  // namespace ui_test
