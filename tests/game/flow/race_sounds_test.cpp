// The race's sounds against recording fakes of the sound calls: a vehicle's sounds started and
// stopped once, plain and positional stops, the simulation flag and rumble switched with them,
// the race level and bank (the random bank against a model of the game's generator), and the
// players' sound nodes taken from their pool until it is empty.
#include "game/flow/race_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/game_mode.h"
#include "game/flow/sound_start_up.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
namespace routine = game::routine;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;

// Guest address where the pool test lays out two listener nodes of 60 bytes each, at kNodes and
// kNodes + 60.
constexpr std::uint32_t kNodes = 0x80400000u;

// The race sound and guest list routines run as registered, while the sound, rumble and message
// calls they make are replaced by fakes that log one string each. A test sets guest memory, calls
// a routine and compares the log and the memory it left. Vehicles are described by race records,
// but their sound state is indexed by vehicle number.
class RaceSounds : public ::testing::Test {
protected:
    RaceSounds() {
        test_support::GuestMachine::register_rows(game::race_sounds_rows());
        test_support::GuestMachine::register_rows(game::guest_list_rows());
        // The last number is how many arguments go into the log entry. They print as signed
        // decimals, so a handle of 0xFFFFFFFF reads as "stop(-1)".
        calls_.add("stop", routine::sound_stop, 1);
        calls_.add("stop_if_valid", routine::sound_stop_if_valid, 1);
        // This call needs its own formatter because the two values the tests check are arguments 6
        // and 7, not the leading ones.
        calls_.add("play_at", routine::sound_play_at, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "play_at(" + std::to_string(runtime::arg_u32(rdram, ctx, 6)) + "," +
                   std::to_string(runtime::arg_u32(rdram, ctx, 7)) + ")";
        });
        // Handles for successive plays. The first test finds 70 stored in the vehicle's sound set
        // and later passed to the stop.
        calls_["play_at"].returns({70, 71});
        calls_.add("rumble_stop", routine::rumble_stop_all);
        calls_.add("bank", routine::sound_cmd_post, 1);
        // The values are read from f20, f22, s1 and s2 because this routine takes its inputs there
        // and not in the argument registers. std::to_string prints six decimals, hence "0.500000"
        // in the expected entries.
        calls_.add("level", routine::sound_cmd_post_level, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "level(" + std::to_string(runtime::fpr_float(*ctx, 20)) + "," +
                   std::to_string(runtime::fpr_float(*ctx, 22)) + "," + std::to_string(ctx->r[runtime::kS1]) + "," +
                   std::to_string(ctx->r[runtime::kS2]) + ")";
        });
        // An empty string marks traffic that no test here checks; log() drops it.
        calls_.add("recv", game::os::kRecvMesg, [](std::uint8_t*, runtime::GuestCpuContext*) { return std::string(); });
        calls_.add("send", game::os::kSendMesg, [](std::uint8_t*, runtime::GuestCpuContext*) { return std::string(); });
        write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        // The two fades differ so that an expected level entry also proves which constant was
        // read: 2.5 for the race level, 0.5 for the players' nodes.
        runtime::write_f32(rdram(), game::kRaceLevelFade, 2.5f);
        runtime::write_f32(rdram(), game::kPlayerNodesFade, 0.5f);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t record(std::uint32_t i) { return game::g_vehicle_race_records.address + 2056 * i; }
    // Reading the log also empties it, so each expectation covers just the calls made since the
    // previous read.
    Log log() {
        Log out;
        for (const std::string& e : calls_.log())
            if (!e.empty()) out.push_back(e);
        calls_.clear();
        return out;
    }
    // Vehicle `v` in race record i with sound table `kind` whose two sounds are given.
    void vehicle(std::uint32_t i, std::uint16_t v, std::int8_t kind, std::uint32_t first, std::uint32_t second,
                 std::uint8_t driver) {
        runtime::write_u16(rdram(), record(i) + game::race::kVehicleNumber, v);
        write_u8(rdram(), record(i) + game::race::kSoundTable, static_cast<std::uint8_t>(kind));
        write_u8(rdram(), record(i) + game::race::kDriverKind, driver);
        // Each sound table takes 64 bytes and its second sound lies 0x20 in. Kind 3 therefore puts
        // the first at +192 and the second at +224. Vehicles given the same kind share these
        // words, so the last call for a kind decides its sounds.
        write_u32(rdram(), game::kVehicleSoundTables + 64 * static_cast<std::uint32_t>(kind), first);
        write_u32(rdram(), game::kVehicleSoundTables + 64 * static_cast<std::uint32_t>(kind) + 0x20, second);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(RaceSounds, AVehiclesSoundsStartAndStopOnceWithPositionalAndPlainStops) {
    vehicle(0, 1, 3, 40, 0xFFFFFFFFu, 0);
    machine_.call().u32(record(0)).call(routine::vehicle_sounds_start);
    EXPECT_EQ(log(), (Log{"play_at(40,1)", "stop(-1)"})) << "one sound, one none; the reset stops no handle";
    // A sound set takes 84 bytes, so vehicle 1 starts at +84 although it sits in race record 0.
    // Word 0 points to the sound table, and the handles follow at +4 and +0x18.
    const std::uint32_t set = game::g_vehicle_sound_sets.address + 84;
    EXPECT_EQ(mem_u32(rdram(), set), game::kVehicleSoundTables + 64 * 3);
    EXPECT_EQ(mem_u32(rdram(), set + 4), 70u);
    EXPECT_EQ(mem_u32(rdram(), set + 0x18), 0xFFFFFFFFu) << "a table entry of -1: a cleared slot";
    EXPECT_EQ(runtime::mem_f32(rdram(), set + 0x18 + 4), -2.0f);
    EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sounds_started.address + 1), 1);

    machine_.call().u32(record(0)).call(routine::vehicle_sounds_stop);
    // For driver kind 0 both stored handles go to the validity-checking stop, including the -1 of
    // the empty slot.
    EXPECT_EQ(log(), (Log{"stop_if_valid(70)", "stop_if_valid(-1)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sound_parity.address + 1), 0) << "odd vehicle";
    // The first stop clears the started flag, and without that flag the routine leaves before
    // reaching any handle.
    machine_.call().u32(record(0)).call(routine::vehicle_sounds_stop);
    EXPECT_EQ(log(), Log{}) << "a second stop does nothing";

    // A plain vehicle's stop also stops its engine slots and handles unconditionally.
    vehicle(1, 2, 4, 0xFFFFFFFFu, 0xFFFFFFFFu, 2);
    // The flag is set by hand instead of through a start, so the stop works on exactly the handles
    // written below.
    write_u8(rdram(), game::g_vehicle_sounds_started.address + 2, 1);
    // With -1 in both slots, the expected log has no entry for either of them. What remains are
    // the plain stops that driver kind 2 adds.
    write_u32(rdram(), game::g_vehicle_sound_sets.address + 2 * 84 + 0x04, 0xFFFFFFFFu);
    write_u32(rdram(), game::g_vehicle_sound_sets.address + 2 * 84 + 0x18, 0xFFFFFFFFu);
    write_u32(rdram(), game::g_vehicle_sound_sets.address + 2 * 84 + 0x40, 55);
    // 55 and 56 mark two places in the stop order: the handle in the set comes first and this
    // engine slot fourth. The entries of "stop(0)" are words the test never wrote.
    write_u32(rdram(), game::g_vehicle_engine_slots.address + 2 * 60 + 20, 56);
    machine_.call().u32(record(1)).call(routine::vehicle_sounds_stop);
    EXPECT_EQ(log(), (Log{"stop(55)", "stop(0)", "stop(0)", "stop(56)", "stop(0)", "stop(0)", "stop(0)", "stop(0)"}));
    EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sound_parity.address + 2), 1) << "even vehicle";
    // One word per vehicle, so +8 belongs to vehicle 2. The stop leaves -1 there, which keeps an
    // old handle from being used again.
    EXPECT_EQ(mem_u32(rdram(), game::g_vehicle_sound_handles_a.address + 8), 0xFFFFFFFFu);
}

TEST_F(RaceSounds, DeviationVehiclesFourAndFiveLeaveTheFourVehicleTablesNeighboursAlone) {
    // The engine slots, handles, counters and levels exist for four vehicles; a fifth or sixth
    // vehicle's start and stop would otherwise write into the globals past them.
    // (The engine slots of vehicle 4 would lie from 0x801407B0; its handles_a word on the text bank slot.)
    const auto snapshot = [this] {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t a = 0x801407B0u; a < 0x80140808u; ++a) bytes.push_back(mem_u8(rdram(), a));
        for (std::uint32_t a = 0x80140AF0u; a < 0x80140AF8u; ++a) bytes.push_back(mem_u8(rdram(), a));
        return bytes;
    };
    // Taken before the start and compared after the stop, so a changed byte from either routine
    // fails the test.
    const std::vector<std::uint8_t> before = snapshot();
    vehicle(2, 5, 5, 0xFFFFFFFFu, 0xFFFFFFFFu, 2);
    machine_.call().u32(record(2)).call(routine::vehicle_sounds_start);
    // Shows that the start did run for vehicle 5. Without this check an early return would also
    // leave the neighbouring bytes unchanged.
    EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sounds_started.address + 5), 1);
    machine_.call().u32(record(2)).call(routine::vehicle_sounds_stop);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RaceSounds, StoppingAndResumingSwitchTheSimulationAndRumbleOutsideTheDemo) {
    runtime::write_u8(rdram(), game::g_race_entry_count.address, 2);
    // Two entries with vehicles 0 and 1. The checks below look at vehicle 1, so the loops have to
    // get past the first record.
    vehicle(0, 0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
    vehicle(1, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0);
    struct Case {
        std::uint32_t mode;
        bool rumble;
        bool sounds_restart;
    };
    // The two flags vary separately: the demo race restarts the sounds but leaves rumble alone,
    // while the title screen does the opposite.
    for (const Case& c : {Case{game::mode_bit::kRacing, true, true}, Case{game::mode_bit::kRacingSecond, true, true},
                          Case{game::mode_bit::kRaceEntry, true, true}, Case{game::mode_bit::kDemoRace, false, true},
                          Case{game::mode_bit::kTitleScreen, true, false}}) {
        write_u32(rdram(), game::g_game_mode.address, c.mode);
        // Both values start opposite to what is expected, so the stop must clear the simulation
        // flag and the resume must switch rumble on. Each later case stops the vehicles that the
        // previous case's resume started.
        runtime::write_u16(rdram(), game::g_sim_enabled.address, 1);
        write_u8(rdram(), game::g_rumble_enabled.address, 0);
        machine_.call().call(routine::vehicles_sounds_stop);
        EXPECT_EQ(runtime::mem_u16(rdram(), game::g_sim_enabled.address), 0);
        EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sounds_started.address + 1), 0) << c.mode;
        const Log stopped = log();
        // Rumble has to be stopped last, after the vehicles' sounds. The emptiness test comes
        // first because back() on an empty vector is undefined.
        EXPECT_EQ(!stopped.empty() && stopped.back() == "rumble_stop", c.rumble) << c.mode;
        machine_.call().call(routine::race_sim_resume);
        EXPECT_EQ(runtime::mem_u16(rdram(), game::g_sim_enabled.address), 1);
        EXPECT_EQ(mem_u8(rdram(), game::g_rumble_enabled.address), c.rumble ? 1 : 0) << c.mode;
        EXPECT_EQ(mem_u8(rdram(), game::g_vehicle_sounds_started.address + 1), c.sounds_restart ? 1 : 0) << c.mode;
        // Throws away what the resume logged, so the next case reads its own stop alone.
        log();
    }
}

// The game's generator, and the bank the race draws from it: never 5.
std::uint32_t model_bank(std::uint32_t& state) {
    for (;;) {
        // The state is the caller's, so each draw moves it on, and unsigned arithmetic wraps at 32
        // bits as the generator needs.
        state = state * 1103515245u + 12345u;
        // Bits 16 to 30 give a draw from 0 to 32767.
        const float r = static_cast<float>((state >> 16) & 0x7FFFu);
        // Scales the draw to 0..11 and cuts off the fraction. A draw of 15000 gives 5.49, so bank
        // 5 and another round; 16384 gives exactly 6, and 32767 gives 11.
        const auto bank = static_cast<std::uint32_t>(static_cast<std::int32_t>(r * 12.0f / 32768.0f));
        if (bank != 5) return bank;
    }
}

TEST_F(RaceSounds, TheRaceLevelAndBankAndTheRandomBankNeverFive) {
    write_u8(rdram(), game::g_current_track.address, 2);
    // One word per track, so +8 belongs to track 2. With music choice 12 the bank comes from this
    // table, and -1 here asks for a random one.
    write_u32(rdram(), game::kTrackSoundBanks + 8, 0xFFFFFFFFu);
    write_u8(rdram(), game::g_settings.address + 12, 5);
    write_u8(rdram(), game::g_settings.address + 14, 12);
    std::uint32_t model = 0x1234u;
    write_u32(rdram(), game::g_rand_state.address, model);
    int fives_skipped = 0;
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t flag = i % 2;
        runtime::GuestCpuContext& ctx = machine_.ctx();
        // The flag travels in t0, not as an ordinary argument, so it is put in the context before
        // the call. Flag 1 gives a second level value of 1.0, flag 0 the fade of 2.5.
        ctx.r[runtime::kT0] = flag;
        machine_.call().call(routine::race_sound_levels_post);
        const std::uint32_t before = model;
        const std::uint32_t expected = model_bank(model);
        // Exactly one generator step from the old state. If the model has gone further than this,
        // it drew bank 5 at least once and tried again.
        std::uint32_t probe = before * 1103515245u + 12345u;
        fives_skipped += (probe != model);
        const Log got = log();
        // An assertion that ends the test: after one mismatch the model and the guest generator
        // could be out of step, and each later round would fail for that reason alone. The setting
        // of 5 appears as level 0.5.
        ASSERT_EQ(got, (Log{flag ? "level(0.500000,1.000000,1,0)" : "level(0.500000,2.500000,1,0)",
                            "bank(" + std::to_string(expected) + ")"}))
            << i;
        ASSERT_LE(expected, 11u);
    }
    EXPECT_GT(fives_skipped, 0) << "the draws met bank 5 and skipped it";

    struct Case {
        std::int8_t level;
        std::uint8_t choice;
        Log log;
    };
    // The track now names a bank, so choice 12 must give 9 without a draw.
    write_u32(rdram(), game::kTrackSoundBanks + 8, 9);
    // Level 0 posts nothing at all. Choice 3 is posted as the bank itself, 12 takes the track's
    // bank, and 13 posts the level but no bank.
    for (const Case& c :
         {Case{0, 12, {}}, Case{10, 3, {"level(1.000000,2.500000,1,0)", "bank(3)"}},
          Case{10, 12, {"level(1.000000,2.500000,1,0)", "bank(9)"}}, Case{10, 13, {"level(1.000000,2.500000,1,0)"}}}) {
        write_u8(rdram(), game::g_settings.address + 12, static_cast<std::uint8_t>(c.level));
        write_u8(rdram(), game::g_settings.address + 14, c.choice);
        machine_.call().call(routine::race_sound_levels_post_flag0);
        // The int conversions make a failure print numbers; these byte types would otherwise be
        // written as characters.
        EXPECT_EQ(log(), c.log) << int(c.level) << " " << int(c.choice);
    }
}

TEST_F(RaceSounds, PlayerSoundNodesComeFromThePoolAndAnEmptyOrAbsentPoolGivesNone) {
    runtime::write_u16(rdram(), game::g_player_count.address, 3);
    write_u8(rdram(), game::g_settings.address + 13, 7);
    // A marker that is neither a node nor -1, so the check shows that the routine wrote each
    // player's word.
    for (std::uint32_t i = 0; i < 3; ++i) write_u32(rdram(), game::player_record(i) + 0x44, 0x1234);
    // No pool has been set up yet. All three players get -1, and the level is still posted, with
    // the setting of 7 appearing as 0.7.
    machine_.call().call(routine::player_sound_nodes_start);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem_u32(rdram(), game::player_record(i) + 0x44), 0xFFFFFFFFu);
    EXPECT_EQ(log(), Log{"level(0.700000,0.500000,0,1)"});

    // Two nodes in the pool: the third player gets none.
    write_u32(rdram(), game::g_sound_listeners.address, kNodes);
    // The free list and the list in use have separate 16-byte headers, and both must be prepared
    // before a node can move from one to the other.
    for (std::uint32_t list : {game::g_sound_listener_free_list.address, game::g_sound_listener_list.address}) {
        runtime::fill_guest(rdram(), list, 0, 16);
        write_u8(rdram(), list + 1, 1);
    }
    for (std::uint32_t k = 0; k < 2; ++k) {
        write_u8(rdram(), kNodes + 60 * k + 8, 1);
        // The node inserted first is also the first handed out: player 0 receives kNodes and
        // player 1 kNodes + 60.
        game::guest_list_insert(rdram(), game::g_sound_listener_free_list.address, kNodes + 60 * k, 0);
    }
    // One component from each of two source vectors, with different values, shows that the node's
    // vectors at +0xC and +0x30 are filled from the right places.
    runtime::write_f32(rdram(), game::kSoundOrigin, 3.0f);
    runtime::write_f32(rdram(), game::kSoundVectorC + 8, 9.0f);
    machine_.call().call(routine::player_sound_nodes_start);
    EXPECT_EQ(mem_u32(rdram(), game::player_record(0) + 0x44), kNodes);
    EXPECT_EQ(mem_u32(rdram(), game::player_record(1) + 0x44), kNodes + 60);
    EXPECT_EQ(mem_u32(rdram(), game::player_record(2) + 0x44), 0xFFFFFFFFu);
    // Taking a node clears the byte at +8 that was set to 1 while it was in the pool, and sets the
    // one at +9.
    EXPECT_EQ(mem_u8(rdram(), kNodes + 8), 0);
    EXPECT_EQ(mem_u8(rdram(), kNodes + 9), 1);
    EXPECT_EQ(runtime::mem_f32(rdram(), kNodes + 0xC), 3.0f);
    EXPECT_EQ(runtime::mem_f32(rdram(), kNodes + 0x30 + 8), 9.0f);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_listener_list.address + 8), kNodes + 60) << "inserted at the front";
}

}  // namespace
}  // namespace flow_test
