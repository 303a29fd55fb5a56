// The record slots of the vehicle set-up screen against a host model written here: the three
// default orderings (best three; around the player's own best; the slowest three) over many
// seeded random record lists, and the step cycle in both directions; then the fixed cases the
// screen relies on: records that go away, the gaps closed before the race, the small-memory
// release, and a circular list that must not hang the screen.
#include "game/frontend/vehicle_setup_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/frontend/vehicle_setup_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_setup_records_test {
namespace {

using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace re = game::record_entry;
using Slots = std::vector<std::uint32_t>;

// A handle is a guest word that holds the address of its record, so the list needs two regions.
// Entry 2, for example, has its handle at 0x80600020 and its record at 0x80610080.
constexpr std::uint32_t kHandles = 0x80600000u;   // list handles, 16 bytes apart
constexpr std::uint32_t kRecords = 0x80610000u;   // their records, 64 bytes apart
// Unlike the list handles these lie 4 bytes apart, as the consecutive words B, B+4 and B+8.
constexpr std::uint32_t kBuiltins = 0x80620000u;  // three built-in handles
constexpr std::uint32_t kBuiltinRecords = 0x80621000u;
// The profile is reached through a cell in the same way: the player's save context points at this
// word, which points at kProfile.
constexpr std::uint32_t kProfileCell = 0x80630000u;
constexpr std::uint32_t kProfile = 0x80631000u;
constexpr std::uint8_t kTrack = 4;

// One candidate as the host model sees it.
struct Candidate {
    // Left 0 in the literals below; lay_out fills it in, so compare only candidates that lay_out
    // has returned.
    std::uint32_t handle;
    float result;
    bool matches;
    // For a list record, false means two things together: the record carries a pak link and the
    // open fake answers 0 for its handle. For a built-in it changes only the open fake's answer.
    bool usable;
    // Read by the step cycle only; the default orderings ignore it.
    bool offered;
    // An own record carries the profile's name and its second owner word; a foreign one differs in
    // both.
    bool own;
    bool for_defaults;  // built-ins only
    bool builtin;
};

// Puts a player profile and three built-in handles in guest memory and fakes the three calls whose
// answers or log the tests need. Each test then writes its records with lay_out, runs defaults or
// step, and reads the result back from the slots.
class VehicleSetupRecords : public ::testing::Test {
protected:
    VehicleSetupRecords() {
        test_support::GuestMachine::register_rows(game::vehicle_setup_screen_rows());
        calls_.add("open", game::routine::save_file_open_for, 1);
        // The answer is looked up at the time of the call, so a test may change unusable_ through
        // lay_out after the fixture is built.
        calls_.on("open", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, unusable_.count(runtime::arg_u32(rdram, ctx, 0)) != 0 ? 0 : 1);
        });
        calls_.add("free", game::routine::save_buffer_free, 1);
        calls_.add("pak", game::routine::pak_port_flag_1, 1);
        // Here 1 means the port still answers; only pulled_port_ gets 0.
        calls_.on("pak", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0) == pulled_port_ ? 0 : 1);
        });
        // With another game type the defaults would merely clear the slots, so the ordering tests
        // need 2 here.
        write_u32(rdram(), game::g_game_type.address, 2);
        write_u8(rdram(), game::g_ram_expanded.address, 1);
        write_u8(rdram(), game::g_current_track.address, kTrack);
        write_u8(rdram(), game::g_fe_record_slot_count.address, 3);
        write_u32(rdram(), game::g_fe_builtin_records.address, kBuiltins);
        // Two hops, player record to cell to profile; the name and both owner words written next
        // are what write_record copies into an own record.
        write_u32(rdram(), game::player_record(0) + game::player_field::kSaveContext, kProfileCell);
        write_u32(rdram(), kProfileCell, kProfile);
        text(kProfile + 20, "ME");
        write_u32(rdram(), kProfile + 12, 0x1111);
        write_u32(rdram(), kProfile + 16, 0x2222);
        // Written once for the whole test, because lay_out rewrites the built-in records but never
        // the handle words.
        for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram(), kBuiltins + 4 * i, kBuiltinRecords + 64 * i);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    void text(std::uint32_t at, const std::string& value) {
        // The loop runs one past the last character to write the terminating zero, so a shorter
        // text can replace a longer one.
        for (std::uint32_t i = 0; i <= value.size(); ++i)
            write_u8(rdram(), at + i, i < value.size() ? static_cast<std::uint8_t>(value[i]) : 0);
    }

    // The next argument is a handle, not a record address; 0 ends the list. The candidate's handle
    // must already be set, since the last step files it in unusable_.
    void write_record(std::uint32_t record, const Candidate& c, std::uint32_t next) {
        write_u32(rdram(), record + re::kNext, next);
        // A built-in gets the link word whether it is usable or not; a list record gets it only
        // when it is not usable.
        write_u32(rdram(), record + re::kPakLink, c.usable && !c.builtin ? 0 : 0x80640000u);
        write_u8(rdram(), record + re::kTrack, c.matches ? kTrack : kTrack + 1);
        write_u8(rdram(), record + re::kVariant, 0);
        text(record + re::kName, c.own ? "ME" : "YOU");
        // The first owner word is the same in every record, so it alone can't tell an own record
        // from a foreign one.
        write_u32(rdram(), record + re::kOwnerA, 0x1111);
        write_u32(rdram(), record + re::kOwnerB, c.own ? 0x2222 : 0x3333);
        write_f32(rdram(), record + re::kResult, c.result);
        write_u32(rdram(), record + re::kOffered, c.offered ? 1 : 0);
        write_u32(rdram(), record + re::kDefaults, c.for_defaults ? 1 : 0);
        if (!c.usable) unusable_.insert(c.handle);
    }
    // Lays out the list and the built-ins; returns the candidates in the order the routines
    // meet them (list, then B, B+4, B+8).
    std::vector<Candidate> lay_out(std::vector<Candidate> list, std::vector<Candidate> builtins) {
        // Handles are reused from round to round, so one left over from the last layout would be
        // refused in this one.
        unusable_.clear();
        for (std::uint32_t i = 0; i < list.size(); ++i) {
            list[i].handle = kHandles + 16 * i;
            list[i].builtin = false;
            write_u32(rdram(), list[i].handle, kRecords + 64 * i);
            write_record(kRecords + 64 * i, list[i], i + 1 < list.size() ? kHandles + 16 * (i + 1) : 0);
        }
        // The list head is the word at +8 of the list block, and holds a handle or 0 for an empty
        // list.
        write_u32(rdram(), game::g_recording_list.address + 8, list.empty() ? 0 : list.front().handle);
        // Expects exactly three built-ins; the count is not checked.
        for (std::uint32_t i = 0; i < 3; ++i) {
            builtins[i].handle = kBuiltins + 4 * i;
            builtins[i].builtin = true;
            write_record(kBuiltinRecords + 64 * i, builtins[i], 0);
        }
        // Built-in k therefore ends up at index list length + k: with two list records the last
        // built-in is all[4].
        list.insert(list.end(), builtins.begin(), builtins.end());
        return list;
    }
    // The slots start at +4; the word at +0 is not one of the three.
    Slots slots() {
        return {mem_u32(rdram(), game::g_player_save_handles.address + 4),
                mem_u32(rdram(), game::g_player_save_handles.address + 8),
                mem_u32(rdram(), game::g_player_save_handles.address + 12)};
    }
    void set_slots(const Slots& s) {
        for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram(), game::g_player_save_handles.address + 4 + 4 * i, s[i]);
    }
    void defaults() { machine_.call().call(game::routine::fe_record_slots_default); }
    // The routine takes its arguments in s1 and s2 instead of the usual argument registers, and
    // must leave its result in s1 as well as return it.
    std::uint32_t step(std::uint32_t current, std::int32_t direction) {
        machine_.ctx().r[runtime::kS1] = current;
        // Direction 1 becomes 0x1201 and 0 becomes 0x1200, so a routine that compared the whole
        // word would go wrong; -1 has all bits set already and stays as it is.
        machine_.ctx().r[runtime::kS2] = static_cast<std::uint32_t>(direction) | 0x1200;  // only the low byte counts
        const std::uint32_t result = machine_.call().call(game::routine::fe_record_slot_step);
        EXPECT_EQ(static_cast<std::uint32_t>(machine_.ctx().r[runtime::kS1]), result);
        return result;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::set<std::uint32_t> unusable_;
    // No test gives a pak port 99, so nothing counts as pulled until a test sets another number.
    std::uint32_t pulled_port_ = 99;
};

// The host model of the defaults.
Slots model_defaults(const std::vector<Candidate>& all, bool best_three) {
    std::vector<Candidate> pool;
    for (const Candidate& c : all) {
        if (c.matches && c.usable && (!c.builtin || c.for_defaults)) pool.push_back(c);
    }
    Slots out;
    if (best_three) {
        // The sort has to be stable, because equal results must keep the order in which the
        // candidates were met.
        std::stable_sort(pool.begin(), pool.end(),
                         [](const Candidate& a, const Candidate& b) { return a.result < b.result; });
        for (const Candidate& c : pool)
            if (out.size() < 3) out.push_back(c.handle);
    } else {
        // Points into pool, so pool must not change while it is in use. The strict comparison
        // keeps the first of equal own results.
        const Candidate* own = nullptr;
        for (const Candidate& c : pool)
            if (c.own && (own == nullptr || own->result > c.result)) own = &c;
        if (own != nullptr) {
            std::vector<Candidate> faster, slower;
            for (const Candidate& c : pool) {
                // Only the best own record is taken out; the player's other records compete like
                // anyone's. A result equal to the own one counts as slower.
                if (c.handle == own->handle) continue;
                (c.result < own->result ? faster : slower).push_back(c);
            }
            std::sort(faster.begin(), faster.end(),
                      [](const Candidate& a, const Candidate& b) { return a.result > b.result; });
            std::sort(slower.begin(), slower.end(),
                      [](const Candidate& a, const Candidate& b) { return a.result < b.result; });
            // Up to two faster, the own one, then up to two slower, cut to three. With own 50 and
            // others 30, 40, 45, 60 this gives 40, 45, 50; with only 45 and 60 it gives 45, 50,
            // 60.
            Slots places;
            if (faster.size() > 1) places.push_back(faster[1].handle);
            if (!faster.empty()) places.push_back(faster[0].handle);
            places.push_back(own->handle);
            for (std::size_t i = 0; i < slower.size() && i < 2; ++i) places.push_back(slower[i].handle);
            for (std::uint32_t h : places)
                if (out.size() < 3) out.push_back(h);
        } else {
            // Slowest first to pick the three, then reversed to show them fastest first: 10, 20,
            // 30, 40 gives 40, 30, 20 and ends as 20, 30, 40.
            std::stable_sort(pool.begin(), pool.end(),
                             [](const Candidate& a, const Candidate& b) { return a.result > b.result; });
            for (const Candidate& c : pool)
                if (out.size() < 3) out.push_back(c.handle);
            std::reverse(out.begin(), out.end());
        }
    }
    // Padding comes after the reversal, otherwise the empty places would stand in front.
    out.resize(3, 0);
    return out;
}

// The host model of one step: the cycle empty, list..., B, B+4, B+8, empty.
std::uint32_t model_step(const std::vector<Candidate>& all, const Slots& held, std::uint32_t current, bool forward) {
    std::vector<std::uint32_t> cycle{0};
    for (const Candidate& c : all) cycle.push_back(c.handle);
    const auto offered = [&](std::uint32_t h) {
        // A handle in any slot is passed over, so that two slots can't show the same record.
        if (std::find(held.begin(), held.end(), h) != held.end()) return false;
        for (const Candidate& c : all)
            if (c.handle == h) return c.matches && c.usable && c.offered;
        return false;
    };
    const std::size_t n = cycle.size();
    std::size_t i = static_cast<std::size_t>(std::find(cycle.begin(), cycle.end(), current) - cycle.begin());
    // A full lap of n steps is needed: from the empty entry with nothing on offer, the last step
    // lands on empty again.
    for (std::size_t k = 0; k < n; ++k) {
        // The index is unsigned, so n is added before taking one away: from 0 with n = 5 a
        // backward step gives 4.
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        if (cycle[i] == 0 || offered(cycle[i])) return cycle[i];
    }
    return 0;
}

// Each property is true three times in four, except own, which is true once in four. Results run
// from 0.01 to 1000.00, and for_defaults stays false for list records.
std::vector<Candidate> random_candidates(std::mt19937& random, std::size_t count, bool builtin) {
    std::vector<Candidate> out;
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_int_distribution<int> result(1, 100000);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back({0, static_cast<float>(result(random)) / 100.0f, coin(random) != 0, coin(random) != 0,
                       coin(random) != 0, coin(random) == 0, builtin && coin(random) != 0, builtin});
    }
    return out;
}

TEST_F(VehicleSetupRecords, DefaultsMatchTheHostModelOfTheThreeOrderings) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> length(0, 7);
    // Even rounds use the best three, odd ones the orderings around the own record; the seed is
    // fixed, and a length of 0 leaves the built-ins alone in the pool.
    for (int round = 0; round < 300; ++round) {
        const bool best_three = round % 2 == 0;
        write_u8(rdram(), game::g_record_selection_kind.address, best_three ? 1 : 0);
        const std::vector<Candidate> all =
            lay_out(random_candidates(random, static_cast<std::size_t>(length(random)), false),
                    random_candidates(random, 3, true));
        defaults();
        ASSERT_EQ(slots(), model_defaults(all, best_three)) << "round " << round;
    }
}

TEST_F(VehicleSetupRecords, BestThreeKeepsTiesInArrivalOrder) {
    write_u8(rdram(), game::g_record_selection_kind.address, 1);
    const Candidate plain{0, 30.0f, true, true, true, false, false, false};
    Candidate slow = plain;
    slow.result = 40.0f;
    // The slowest record comes first, so copying the list order would fail. The built-ins tie at
    // 30 too but are not marked for the defaults.
    const std::vector<Candidate> all = lay_out({slow, plain, plain, plain}, {plain, plain, plain});
    defaults();
    EXPECT_EQ(slots(), (Slots{all[1].handle, all[2].handle, all[3].handle}));
}

TEST_F(VehicleSetupRecords, StepsMatchTheHostModelOfTheCycleInBothDirections) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> length(0, 6);
    for (int round = 0; round < 200; ++round) {
        const std::vector<Candidate> all =
            lay_out(random_candidates(random, static_cast<std::size_t>(length(random)), false),
                    random_candidates(random, 3, true));
        // The upper bound is inclusive, and the extra value stands for an empty current slot. The
        // modulo below can't divide by zero, as three built-ins are always there.
        std::uniform_int_distribution<std::size_t> pick(0, all.size());
        const std::uint32_t current = pick(random) == all.size() ? 0 : all[pick(random) % all.size()].handle;
        const Slots held{current, 0, all[pick(random) % all.size()].handle};
        // Set once for both directions, so the backward check also needs the forward step to leave
        // the slots alone.
        set_slots(held);
        for (const bool forward : {true, false}) {
            ASSERT_EQ(step(current, forward ? 1 : -1), model_step(all, held, current, forward))
                << "round " << round << (forward ? " forward" : " backward");
        }
    }
}

TEST_F(VehicleSetupRecords, WithNoListAndNoDefaultBuiltinsStepsGoThroughTheBuiltinsAndBackToEmpty) {
    const Candidate builtin{0, 10.0f, true, true, true, false, false, true};
    Candidate elsewhere = builtin;
    elsewhere.matches = false;
    const std::vector<Candidate> all = lay_out({}, {builtin, elsewhere, builtin});
    defaults();
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    // The current handle sits in slot 1, as the screen's items hold it.
    const auto step_from = [this](std::uint32_t current, std::int32_t direction) {
        // The slot is rewritten before each step; otherwise a handle from an earlier step would
        // still count as held and be passed over.
        set_slots({current, 0, 0});
        return step(current, direction);
    };
    EXPECT_EQ(step_from(0, 1), all[0].handle);
    EXPECT_EQ(step_from(all[0].handle, 1), all[2].handle) << "the record on another track is never offered";
    EXPECT_EQ(step_from(all[2].handle, 1), 0u);
    EXPECT_EQ(step_from(0, -1), all[2].handle);
    EXPECT_EQ(step_from(all[0].handle, -1), 0u);
    // A reset steps backward, but from the last built-in it empties the slot.
    EXPECT_EQ(step_from(0, 0), all[2].handle);
    // An ordinary backward step from here would give all[0], since all[1] is on another track;
    // direction 0 empties the slot instead.
    EXPECT_EQ(step_from(all[2].handle, 0), 0u);
}

TEST_F(VehicleSetupRecords, SlotsWhoseRecordsHaveGoneAreEmptiedAndTheRestCloseUpBeforeTheRace) {
    const Candidate plain{0, 10.0f, true, true, true, false, false, false};
    Candidate on_pak = plain;
    on_pak.usable = false;  // its record carries a pak link
    const std::vector<Candidate> all = lay_out({plain, on_pak}, {plain, plain, plain});
    // The link leads through one more word to a block whose byte at +16 is the port, here 2.
    write_u32(rdram(), 0x80640000u, 0x80650000u);
    write_u8(rdram(), 0x80650000u + 16, 2);
    set_slots({all[1].handle, all[4].handle, 0x80660000u});
    game::vehicle_setup_record_slots_check(rdram(), &machine_.ctx());
    EXPECT_EQ(slots(), (Slots{all[1].handle, all[4].handle, 0})) << "an unknown handle goes";
    pulled_port_ = 2;
    game::vehicle_setup_record_slots_check(rdram(), &machine_.ctx());
    // The built-in in slot 2 carries the same link word, yet it stays: the pulled port costs only
    // the list record its slot.
    EXPECT_EQ(slots(), (Slots{0, all[4].handle, 0}));

    set_slots({0, 0, all[0].handle});
    game::vehicle_setup_record_slots_compact(rdram());
    EXPECT_EQ(slots(), (Slots{all[0].handle, 0, 0}));
    write_u8(rdram(), game::g_fe_record_slot_count.address, 1);
    set_slots({0, all[0].handle, 0});
    game::vehicle_setup_record_slots_compact(rdram());
    EXPECT_EQ(slots(), (Slots{0, all[0].handle, 0})) << "one slot in use: nothing to close";
}

TEST_F(VehicleSetupRecords, SmallMemoryKeepsOnlyTheFirstSlotAndReleasesTheOthers) {
    write_u8(rdram(), game::g_ram_expanded.address, 0);
    write_u8(rdram(), game::g_record_selection_kind.address, 1);
    const Candidate plain{0, 10.0f, true, true, true, false, false, false};
    const std::vector<Candidate> all = lay_out({plain, plain, plain}, {plain, plain, plain});
    // Three equal results pick the three list records in order; slots 2 and 3 are then given up
    // and their handles released in slot order.
    defaults();
    EXPECT_EQ(slots(), (Slots{all[0].handle, 0, 0}));
    // The log prints arguments as signed numbers, so a handle such as 0x80600010 appears as
    // -2141192176.
    EXPECT_EQ(calls_.log(),
              (std::vector<std::string>{"free(" + std::to_string(static_cast<std::int32_t>(all[1].handle)) + ")",
                                        "free(" + std::to_string(static_cast<std::int32_t>(all[2].handle)) + ")"}));
}

TEST_F(VehicleSetupRecords, OtherGameTypesOnlyClearTheSlotsAndTheSavedVehicles) {
    write_u32(rdram(), game::g_game_type.address, 0);
    // These are not handles of any record; the routine has only to overwrite them.
    set_slots({1, 2, 3});
    runtime::write_u16(rdram(), game::g_fe_saved_vehicle.address, 4);
    runtime::write_u16(rdram(), game::g_fe_saved_vehicle.address + 2, 5);
    defaults();
    EXPECT_EQ(slots(), (Slots{0, 0, 0}));
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_fe_saved_vehicle.address), 4) << "player 0's is kept";
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_fe_saved_vehicle.address + 2), -1);
}

TEST_F(VehicleSetupRecords, ACircularRecordListEndsTheWalk) {
    const Candidate plain{0, 10.0f, true, true, true, false, false, false};
    const std::vector<Candidate> all = lay_out({plain, plain}, {plain, plain, plain});
    write_u32(rdram(), kRecords + 64 + re::kNext, all[0].handle);  // the second leads back to the first
    write_u8(rdram(), game::g_record_selection_kind.address, 1);
    // That the call returns at all is the main check here; a walk without an end would hang the
    // test.
    defaults();
    EXPECT_NE(slots()[0], 0u);
    set_slots({all[0].handle, all[1].handle, all[2].handle});
    // Both list records and the first built-in are held, so the walk must leave the loop, go on to
    // the built-ins and stop at the second.
    EXPECT_EQ(step(all[0].handle, 1), all[3].handle);
}

}  // namespace
}  // namespace vehicle_setup_records_test
