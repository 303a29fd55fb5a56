// The pak service's records, handles and small services.
#include "game/system_services/pak_saves/pak_ports.h"

#include <gtest/gtest.h>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system_services/loading/overlay_loading.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_presence.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system_services/pak_service_machine.h"

namespace pak_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;

// Starts from records whose byte +5 is already 1. pak_port_record_clear alone would keep that
// mark, so the zero checks on fields 0 to 11 show that the start resets it too.
TEST(PakService, StartBuildsTheHandlePoolAndStartsTheRumbleThread) {
    PakServiceMachine machine;
    for (std::uint32_t port = 0; port < 4; ++port) runtime::write_u8(machine.rdram(), game::port_record(port) + 5, 1);
    machine.start_service();
    std::vector<std::uint32_t> free = machine.free_handles();
    ASSERT_EQ(free.size(), 64u);
    // The list runs from the highest cell to the lowest: 0x80144D5C - 0x80144C60 is 252, which is
    // 63 steps of 4 bytes. The records they point to lie 0x80146074 - 0x80144DC0 = 4788 bytes
    // apart, 63 steps of 76 bytes, so a record ends right after its buffer word at +0x48.
    EXPECT_EQ(free.front(), 0x80144D5Cu);
    EXPECT_EQ(mem_u32(machine.rdram(), free.front()), 0x80146074u);
    EXPECT_EQ(free.back(), 0x80144C60u);
    EXPECT_EQ(mem_u32(machine.rdram(), 0x80144C60u), 0x80144DC0u);
    for (std::uint32_t port = 0; port < 4; ++port) {
        EXPECT_TRUE(machine.port_handles(port).empty());
        for (std::uint32_t field = 0; field < 12; ++field) EXPECT_EQ(machine.port_byte(port, field), 0) << field;
    }
    EXPECT_EQ(mem_u32(machine.rdram(), game::g_pak_error_callback.address), kDialog);
    ASSERT_EQ(machine.create_thread_.calls().size(), 1u);
    const auto& created = machine.create_thread_.calls()[0].args;
    EXPECT_EQ(std::vector<std::uint32_t>(created, created + 6),
              (std::vector<std::uint32_t>{0x800349F0u, 2, 0x8008A77Cu, 0, 0x800329F0u, 6}));
    ASSERT_EQ(machine.start_thread_.calls().size(), 1u);
    // The thread started must be the one just created, so this is the same address as the first
    // creation argument.
    EXPECT_EQ(machine.start_thread_.calls()[0].args[0], 0x800349F0u);
    EXPECT_EQ(mem_u8(machine.rdram(), game::g_pak_tracking_enabled.address), 1);
}

TEST(PakService, ClearingARecordKeepsItsUnusableMark) {
    PakServiceMachine machine;
    // A nonzero fill makes every byte that the clear misses show up in the loop below.
    runtime::fill_guest(machine.rdram(), game::port_record(2), 0x5A, game::kPortRecordBytes);
    runtime::write_u8(machine.rdram(), game::port_record(2) + 5, 1);
    // The port is the fourth argument; the 9s fill the first three, which must have no influence
    // on which record is cleared.
    machine.call().u32(9).u32(9).u32(9).u32(2).call(game::pak_port_record_clear);
    for (std::uint32_t at = 0; at < game::kPortRecordBytes; ++at) {
        ASSERT_EQ(mem_u8(machine.rdram(), game::port_record(2) + at), at == 5 ? 1 : 0) << at;
    }
}

// One row per accessor: `stored` is put at offset `field` of port 3's record, and the routine,
// called with that port, must return `result`.
struct Accessor {
    const char* name;
    runtime::RecompiledFunction routine;
    std::uint32_t field;
    std::uint32_t stored;  // byte or word at the field
    // Chooses a 32-bit store over a single byte; a byte store for the free-bytes count would set
    // only part of the word the accessor reads.
    bool word;
    std::uint32_t result;
};

TEST(PakService, TheFrontEndsAccessorsReadTheRecord) {
    // Flag 0 is read as a signed byte, so 0xFF comes back as 0xFFFFFFFF. Free pages round up: 256
    // bytes are 1 page, 257 are 2, and 0 stay 0.
    const Accessor cases[] = {
        {"changed flag, sign-extended", game::pak_port_flag_0, 0, 0xFF, false, 0xFFFFFFFFu},
        {"open flag", game::pak_port_flag_1, 1, 1, false, 1},
        {"unusable flag", game::pak_port_flag_5, 5, 1, false, 1},
        {"free bytes", game::pak_port_free_bytes, 0x78, 31488, true, 31488},
        {"free pages of 0 bytes", game::pak_port_free_pages, 0x78, 0, true, 0},
        {"free pages of 257 bytes", game::pak_port_free_pages, 0x78, 257, true, 2},
        {"free pages of 256 bytes", game::pak_port_free_pages, 0x78, 256, true, 1},
    };
    for (const Accessor& row : cases) {
        SCOPED_TRACE(row.name);
        PakServiceMachine machine;
        std::uint32_t at = game::port_record(3) + row.field;
        if (row.word) {
            runtime::write_u32(machine.rdram(), at, row.stored);
        } else {
            runtime::write_u8(machine.rdram(), at, static_cast<std::uint8_t>(row.stored));
        }
        EXPECT_EQ(machine.call().u32(3).call(row.routine), row.result);
    }
    PakServiceMachine machine;
    // The same rounding, but this routine takes the byte count itself instead of a port.
    for (auto [bytes, pages] : {std::pair{0u, 0u}, std::pair{256u, 1u}, std::pair{257u, 2u}}) {
        EXPECT_EQ(machine.call().u32(bytes).call(game::pak_bytes_to_pages), pages) << bytes;
    }
    // A slot counts as free while its word at +8 is zero. On a fresh machine all 16 are free;
    // giving slot 4 a size of 512 leaves 15.
    EXPECT_EQ(machine.call().u32(1).call(game::pak_port_count_free_notes), 16u);
    runtime::write_u32(machine.rdram(), game::note_slot(1, 4) + 8, 512);
    EXPECT_EQ(machine.call().u32(1).call(game::pak_port_count_free_notes), 15u);
}

// Each released handle's close routine runs before its buffer is freed; the cells go to the
// front of the free list, the last released first.
TEST(PakService, ReleasingAPortsHandlesClosesThemAndReturnsThemToThePool) {
    PakServiceMachine machine;
    machine.start_service();
    std::vector<std::string> events;
    // Stands in guest memory at the address that each record below stores at +8 as its close
    // routine.
    test_support::FakeGuestFunction close(0x800C0000u);
    close.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The close routine receives the cell, not the record; the cell's first word leads to the
        // record. Byte +17 tells the two handles apart in the event log.
        std::uint32_t record = mem_u32(rdram, runtime::arg_u32(rdram, ctx, 0));
        events.push_back("close " + std::to_string(mem_u8(rdram, record + 17)) +
                         (mem_u32(rdram, record + 0x48) != 0 ? " with buffer" : " without buffer"));
    });
    std::vector<std::uint32_t> taken;
    for (std::uint8_t slot = 0; slot < 2; ++slot) {
        std::uint32_t cell = game::take_free_handle(machine.rdram(), &machine.ctx());
        std::uint32_t record = mem_u32(machine.rdram(), cell);
        // The attach call below is not given a port, so byte +16 must hold it beforehand; this is
        // what puts the handle on port 1's list.
        runtime::write_u8(machine.rdram(), record + 16, 1);
        runtime::write_u8(machine.rdram(), record + 17, slot);
        runtime::write_u32(machine.rdram(), record + 8, 0x800C0000u);
        // Gives the record a buffer obtained from the guest routine, so that the release has
        // something to free and the close routine can see whether it is still there.
        runtime::write_u32(machine.rdram(), record + 0x48, machine.call().u32(0).u32(64).call(0x800974ECu));
        machine.call().u32(0).u32(cell).call(game::pak_handle_attach);
        taken.push_back(cell);
    }
    // Attaching puts a handle at the front, so slot 1 precedes slot 0. Release walks from the
    // front and closes 1, then 0; each cell is pushed onto the free list, which leaves slot 0's
    // cell first there.
    EXPECT_EQ(machine.port_handles(1), (std::vector<std::uint32_t>{taken[1], taken[0]}));
    machine.call().u32(1).call(game::pak_port_release_handles);
    EXPECT_EQ(events, (std::vector<std::string>{"close 1 with buffer", "close 0 with buffer"}));
    EXPECT_TRUE(machine.port_handles(1).empty());
    std::vector<std::uint32_t> free = machine.free_handles();
    ASSERT_EQ(free.size(), 64u);
    EXPECT_EQ(std::vector<std::uint32_t>(free.begin(), free.begin() + 2),
              (std::vector<std::uint32_t>{taken[0], taken[1]}));
    // The buffer word is zeroed after the free, so a cell taken from the pool again does not carry
    // a stale pointer.
    for (std::uint32_t cell : taken) EXPECT_EQ(mem_u32(machine.rdram(), mem_u32(machine.rdram(), cell) + 0x48), 0u);
}

// One controller status applied to a port with a known past; `present` and `removed` are the
// record's bytes +2 and +3 after the update.
struct Presence {
    const char* shows;
    std::uint8_t status;
    bool seen_before;
    std::int8_t present;
    std::int8_t removed;
};

TEST(PakPresence, TheControllerStatusMarksInsertionsAndRemovals) {
    // Removal is reported only for a pak seen before: status 0x00 gives removed = 1 after a seen
    // pak but 0 on an empty port. Status 0x03 counts as a removal although a pak is in the port,
    // because it may not be the same one.
    const Presence cases[] = {
        {"a pak appears", 0x01, false, 1, 0},
        {"a pak stays", 0x01, true, 1, 0},
        {"a pak pulled and put back counts as gone", 0x03, true, 0, 1},
        {"a pak goes", 0x00, true, 0, 1},
        {"nothing there", 0x00, false, 0, 0},
    };
    for (const Presence& row : cases) {
        SCOPED_TRACE(row.shows);
        PakServiceMachine machine;
        machine.start_service();
        // Must follow start_service, which zeroes the first bytes of each port record and would
        // wipe the seeded history.
        runtime::write_u8(machine.rdram(), game::port_record(2) + 2, row.seen_before ? 1 : 0);
        machine.set_port(2, true, row.status);
        machine.update_presence();
        EXPECT_EQ(machine.port_byte(2, 2), row.present);
        EXPECT_EQ(machine.port_byte(2, 3), row.removed);
    }
    // This machine never calls start_service, so the same status that marks a pak above must leave
    // byte +2 at zero.
    PakServiceMachine machine;
    machine.set_port(0, true, 0x01);
    machine.update_presence();  // tracking is off until the service starts
    EXPECT_EQ(machine.port_byte(0, 2), 0);
}

TEST(Rumble, StoppingAllMotorsSwitchesOffOnlyRumblePaks) {
    PakServiceMachine machine;
    machine.start_service();
    runtime::write_u8(machine.rdram(), game::g_rumble_enabled.address, 1);
    // First run with no port marked as holding a rumble pak: the enable flag must still drop and
    // the controller lock must be released.
    machine.call().call(game::rumble_stop_all);
    EXPECT_EQ(mem_u8(machine.rdram(), game::g_rumble_enabled.address), 0);
    EXPECT_TRUE(machine.controller_io_lock_free());  // lock free again

    // Port 1 holds a rumble pak whose motor is on; port 2 thinks it does, but the motor cannot
    // be initialised there, so its switch fails and +124 stays set.
    machine.set_device(1, kControllerWithRumblePak);
    machine.set_device(2, kController);
    // Both ports get identical records, so any difference afterwards comes from the device plugged
    // in. Byte +6 marks a rumble pak, +124 the motor as on, and +125 holds the level.
    for (std::uint32_t port : {1u, 2u}) {
        runtime::write_u8(machine.rdram(), game::port_record(port) + 6, 1);
        runtime::write_u8(machine.rdram(), game::port_record(port) + 124, 1);
        runtime::write_u8(machine.rdram(), game::port_record(port) + 125, 30);
    }
    // Replaces the seeded level 30 with 12 on port 1 only; port 2 keeps 30 until the stop.
    machine.call().u32(1).u32(12).call(game::rumble_set_level);
    EXPECT_EQ(machine.port_byte(1, 125), 12);
    machine.call().call(game::rumble_stop_all);
    EXPECT_EQ(machine.port_byte(1, 124), 0);
    EXPECT_EQ(machine.port_byte(1, 125), 0);
    // The level is cleared even where the motor switch fails, while +124 keeps its 1; the two
    // bytes can therefore disagree after a stop.
    EXPECT_EQ(machine.port_byte(2, 124), 1);
    EXPECT_EQ(machine.port_byte(2, 125), 0);
    machine.call().call(game::rumble_enable);
    EXPECT_EQ(mem_u8(machine.rdram(), game::g_rumble_enabled.address), 1);
}

// The loader takes its inputs in saved registers such as s0 to s4 rather than in the normal
// argument registers, so overlay_b_load has to save the caller's values, fill them in, and put
// them back.
TEST(OverlayLoading, EachOverlayIsLoadedOnceWithItsInputsAndTheCallersRegistersKept) {
    PakServiceMachine machine;
    runtime::write_u32(machine.rdram(), game::g_overlay_b_rom.address, 0x00C9DFA0u);
    std::vector<std::vector<std::uint32_t>> seen;
    test_support::FakeGuestFunction loader(0x800A11E4u);
    loader.on_call([&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        auto reg = [ctx](int r) { return runtime::guest_address(ctx->r[r]); };
        seen.push_back({reg(runtime::kS0), reg(runtime::kA2), reg(runtime::kS4), reg(runtime::kS2), reg(runtime::kS1),
                        reg(runtime::kS3)});
        // The once-only rule sits behind the loader call: s3 points to the loaded flag, and the
        // loader itself tests and sets it. The fake imitates that.
        if (mem_u8(rdram, reg(runtime::kS3)) == 0) runtime::write_u8(rdram, reg(runtime::kS3), 1);
        // Clobbers s0 so that the 0x1111 check below passes only if overlay_b_load restores the
        // register itself.
        ctx->r[runtime::kS0] = 0xDEAD;
    });
    machine.ctx().r[runtime::kS0] = 0x1111;
    machine.ctx().r[runtime::kS4] = 0x4444;
    machine.call().call(game::overlay_b_load);
    machine.call().call(game::overlay_b_load);
    // Both calls reach the loader, since overlay_b_load does not look at the flag first.
    ASSERT_EQ(seen.size(), 2u);
    // The third value, from s4, is the ROM address written to g_overlay_b_rom above, so it is read
    // from the global at call time.
    EXPECT_EQ(seen[0], (std::vector<std::uint32_t>{0x8038A400u, 0x803BB380u, 0x00C9DFA0u, 0x80394F70u, 0x8039B440u,
                                                   0x8011ED04u}));
    EXPECT_EQ(mem_u8(machine.rdram(), game::g_overlay_b_loaded.address), 1);
    EXPECT_EQ(machine.ctx().r[runtime::kS0], 0x1111u);
    EXPECT_EQ(machine.ctx().r[runtime::kS4], 0x4444u);
}

// One call of a string routine: both texts are copied into guest memory, `third` is passed as the
// third argument, and v0 and the first text are checked afterwards.
struct StringCase {
    const char* shows;
    runtime::RecompiledFunction routine;
    std::string first;
    std::string second;
    std::uint32_t third;
    // The two codes exist because the guest address is known only at run time. Other values are
    // compared as they are, so -1 stands for 0xFFFFFFFF.
    std::int64_t result;  // -2: v0 = a0, -3: v0 = a0 + offset in `third`
    std::string first_after;
};

TEST(GameStrings, BehaveAsTheGameUsesThem) {
    // In the unsigned case 0xF0 - 0x10 gives 0xE0; with signed bytes it would be -16 - 16 = -32,
    // or 0xFFFFFFE0. Compare and find rows repeat the first text as the outcome, because those
    // routines must not change it.
    const StringCase cases[] = {
        {"bytes that differ", game::mem_compare, "ab", "ac", 2, -1, "ab"},
        {"only the bytes asked for", game::mem_compare, "ab", "ac", 1, 0, "ab"},
        {"nothing to compare", game::mem_compare, "a", "b", 0, 0, "a"},
        {"unsigned bytes", game::mem_compare, "\xF0", "\x10", 1, 0xE0, "\xF0"},
        {"an empty needle in an empty text", game::string_find, "", "", 0, -3, ""},
        {"a needle in the middle", game::string_find, "abc", "b", 1, -3, "abc"},
        {"no needle", game::string_find, "abc", "cd", 0, 0, "abc"},
        {"copy", game::strcpy, "xxxxxx", "hey", 0, -2, "hey"},
        {"append", game::string_append, "ab", "cd", 0, -2, "abcd"},
        {"append at most two", game::string_append_n, "ab", "cde", 2, -2, "abcd"},
        {"append nothing", game::string_append_n, "ab", "cde", 0, -2, "ab"},
    };
    for (const StringCase& row : cases) {
        SCOPED_TRACE(row.shows);
        PakServiceMachine machine;
        // Sixty-four bytes leave room for the copy and append rows to grow the first text.
        std::uint32_t first = machine.scratch(64);
        runtime::write_guest_string(machine.rdram(), first, row.first);
        std::uint32_t second = machine.scratch(64);
        runtime::write_guest_string(machine.rdram(), second, row.second);
        std::uint32_t v0 = machine.call().u32(first).u32(second).u32(row.third).call(row.routine);
        // For a find row, `third` is where the match starts: "b" in "abc" is expected at first +
        // 1.
        std::uint32_t expected = row.result == -2   ? first
                                 : row.result == -3 ? first + row.third
                                                    : static_cast<std::uint32_t>(row.result);
        EXPECT_EQ(v0, expected);
        EXPECT_EQ(runtime::read_guest_string(machine.rdram(), first), row.first_after);
    }
    PakServiceMachine machine;
    EXPECT_EQ(machine.call().u32(0x1234).call(game::return_one), 1u);
}

// Texts outside guest RAM are empty and copies stop where RAM ends, so a stray pointer reads and
// writes no host memory. Past the end of RAM this machine's mapping holds 'y's: they stay.
TEST(GameStrings, StrayTextsReachNoMemoryOutsideGuestRam) {
    // Two kinds of address that count as outside: one far below the guest's RAM addresses, and one
    // in the uncached segment, which is refused even though the console would map it to RAM.
    constexpr std::uint32_t kUnrelocated = 0x0000021Du;
    constexpr std::uint32_t kUncached = 0xA0100000u;
    // Leaves exactly four bytes before the end: three characters and a terminator.
    constexpr std::uint32_t kLastBytes = runtime::kGuestRamEnd - 4;
    PakServiceMachine machine;
    runtime::fill_guest(machine.rdram(), runtime::kGuestRamEnd, 'y', 16);
    const std::uint32_t text = machine.scratch(64);
    const std::uint32_t other = machine.scratch(64);
    // Needed between checks because a copy from a stray address empties `text`.
    auto reset = [&] {
        runtime::write_guest_string(machine.rdram(), text, "ab");
        runtime::write_guest_string(machine.rdram(), other, "abcdef");
    };
    auto call = [&](runtime::RecompiledFunction routine, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2 = 0) {
        return machine.call().u32(a0).u32(a1).u32(a2).call(routine);
    };
    reset();
    // A stray source reads as an empty text, so the copy still writes a terminator and "ab"
    // becomes "".
    EXPECT_EQ(call(game::strcpy, text, kUnrelocated), text);
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), text), "");
    reset();
    // Appending an empty text twice must leave "ab" intact, so both routines share one check of
    // the contents.
    EXPECT_EQ(call(game::string_append, text, kUncached), text);
    EXPECT_EQ(call(game::string_append_n, text, kUnrelocated, 5), text);
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), text), "ab");
    // With a stray destination nothing is written, yet the routine still returns the destination
    // it was given, as callers of these functions expect.
    EXPECT_EQ(call(game::strcpy, kUnrelocated, other), kUnrelocated);
    EXPECT_EQ(call(game::string_append, kUncached, other), kUncached);
    EXPECT_EQ(call(game::string_find, kUncached, other), 0u);
    EXPECT_EQ(call(game::string_find, other, kUnrelocated), other) << "an empty needle is found at once";
    // Of "abcdef" only "abc" fits ahead of the terminator in the last byte of RAM.
    EXPECT_EQ(call(game::strcpy, kLastBytes, other), kLastBytes);
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), kLastBytes), "abc") << "what fits, and its terminator";
    EXPECT_EQ(call(game::string_find, kLastBytes, other), 0u) << "RAM ends before the needle could";
    // The first byte past the end must still be the guard value, showing that neither the cut copy
    // nor its terminator ran over.
    EXPECT_EQ(runtime::mem_u8(machine.rdram(), runtime::kGuestRamEnd), 'y');
}

}  // namespace
}  // namespace pak_test
