// The race's vehicle set-up and start grid on fabricated model entries (every byte 0 but the
// ones a case lists), with the per-model tables and the collision box written by the test and
// the part records' set-up as a recording fake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/race_support/route_data.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/vehicle_simulation/race_grid.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_simulation_test::grid {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u32;
using runtime::mem_u8;
namespace race = game::race;
namespace vehicle = game::vehicle;
namespace r = game::routine;

// Driver bytes for a model entry. In the checks below, 6 becomes driver kind 2 and joins the
// player list; 0 and 3 both join the computer driver list, but only 0 sets the plain computer flag
// and joins the computer vehicle list.
constexpr std::uint8_t kPlayer = 6;
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kOtherComputer = 3;

// Each test writes model entries, runs setup() and usually place(), and then reads the race and
// vehicle records back from guest memory. The part records' set-up is replaced by a fake that only
// logs its argument, so the tests need no part data.
class RaceGrid : public ::testing::Test {
protected:
    RaceGrid() {
        test_support::GuestMachine::register_rows(game::race_grid_rows());
        test_support::GuestMachine::register_rows(game::race_grid_entry_rows());
        calls_.add("parts", r::vehicle_parts_init, 1);
        write_s16(rdram(), game::g_race_vehicle_count.address, 6);
        // Four routes, so a route handed out in turn wraps from 3 back to 0. Arming is -1, which
        // matches no route record; the test of the race state reset sets it to 0 to see the laps
        // armed.
        write_s16(rdram(), game::g_route_table_data.address + game::route_table::kCount, 4);
        write_s16(rdram(), game::g_route_table_data.address + game::route_table::kArming, -1);
        // Per-model tables: table t, row, column m holds 16 t + 4 row + m (m < 4 here).
        const std::uint32_t tables[] = {game::kModelTuningIndices, game::kModelTuningRows, game::kModelGripClasses,
                                        game::kModelWeightClasses, game::kModelParameters};
        // A row is 13 bytes long, of which only the first four columns are filled. The tests read
        // rows 0 to 2, where 4 row + m is at most 11, below the table step of 16, so a value names
        // its table, row and column: 38 is table 2, row 1, column 2.
        for (std::uint32_t t = 0; t < 5; ++t) {
            for (std::uint32_t row = 0; row < 7; ++row) {
                for (std::uint32_t m = 0; m < 4; ++m) {
                    runtime::write_u8(rdram(), tables[t] + 13 * row + m,
                                      static_cast<std::uint8_t>(16 * t + 4 * row + m));
                }
            }
        }
        // A marker address: placing must copy it into the parameter pointer of the race records.
        runtime::write_u32(rdram(), game::kWheelData, 0x80700000u);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Writes one model entry. The model bytes hold 10 + slot and 30 + slot, so a copied byte tells
    // which slot it came from. The two values for the used byte differ only in bit 0x80, and with
    // part false the slot is left out of the race.
    void entry(std::uint32_t slot, std::uint8_t model, std::uint8_t driver, bool part = true, std::uint8_t place = 0) {
        const std::uint32_t e = game::model_entry_address(slot);
        runtime::write_u8(rdram(), e + game::model_entry::kModel, model);
        runtime::write_u8(rdram(), e + game::model_entry::kModelBytes, static_cast<std::uint8_t>(10 + slot));
        runtime::write_u8(rdram(), e + game::model_entry::kModelBytes + 2, static_cast<std::uint8_t>(30 + slot));
        runtime::write_u8(rdram(), e + game::model_entry::kEntryNumber, place);
        runtime::write_u8(rdram(), e + game::model_entry::kUsed, part ? 0xB0 : 0x30);
        runtime::write_u8(rdram(), e + game::model_entry::kDriverSlot, driver);
    }
    void setup() { machine_.call().call(r::race_vehicles_setup); }
    // Fills the records from the lists and flags that setup() has left, so tests call setup() at
    // least once before it. Calling it again without setup() stands for a further race with the
    // same vehicles.
    void place() { machine_.call().call(r::race_grid_place); }
    // Reads the count as a signed halfword and the entries as halfwords two bytes apart. A count
    // of 0 or less gives an empty vector.
    std::vector<std::int32_t> list(const game::GuestGlobal& at, const game::GuestGlobal& count) {
        std::vector<std::int32_t> out;
        for (std::int32_t k = 0; k < mem_s16(rdram(), count.address); ++k)
            out.push_back(mem_s16(rdram(), at.address + 2 * k));
        return out;
    }
    static std::uint32_t rec(std::uint32_t v) { return game::vehicle_race_record(v); }
    static std::uint32_t veh(std::uint32_t v) { return game::vehicle_record(v); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// Slot 3 is left out, so five race records remain and record 3 stands for vehicle 4. The flags are
// not moved up with the numbers: those of slot 4 are still in record 4, which by its number
// belongs to vehicle 5.
TEST_F(RaceGrid, ASlotLeftOutShiftsTheVehicleIndicesWhileTheFlagsStayWithTheSlot) {
    entry(0, 0, kPlayer, true, 4);
    entry(1, 0, kPlain);
    entry(2, 0, kOtherComputer);
    entry(3, 0, kPlain, false);
    entry(4, 0, kPlain, true, 2);
    entry(5, 0, kPlayer);
    // A stale tick count, which setup() must bring back to 0 as the last check shows.
    runtime::write_u32(rdram(), game::g_race_ticks.address, 99);
    setup();
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), game::g_race_record_count.address)), 5);
    // The vehicle numbers by race record: 3 is missing and the later ones move up by one record.
    const std::int32_t numbers[] = {0, 1, 2, 4, 5};
    for (std::uint32_t k = 0; k < 5; ++k) EXPECT_EQ(mem_s16(rdram(), rec(k) + race::kVehicleNumber), numbers[k]) << k;
    // Slot 3's flags: out of the race, no driver, plain computer; slot 4's in record 4.
    EXPECT_EQ(mem_s16(rdram(), rec(3) + race::kActive), 0);
    EXPECT_EQ(mem_u8(rdram(), rec(3) + race::kDriverKind), 0);
    EXPECT_EQ(mem_s16(rdram(), rec(3) + race::kPlainComputer), 1);
    EXPECT_EQ(mem_s16(rdram(), rec(4) + race::kActive), 1);
    EXPECT_EQ(mem_u8(rdram(), rec(4) + race::kDriverKind), 1);
    EXPECT_EQ(mem_u8(rdram(), veh(4) + vehicle::kOwnIndex), 4);
    EXPECT_EQ(mem_u8(rdram(), veh(4) + vehicle::kPlace), 2);
    EXPECT_EQ(mem_u8(rdram(), veh(0) + vehicle::kPlace), 4);
    // Record 5 is past the count of five, yet it holds the driver kind of slot 5, because the
    // flags are written by slot.
    EXPECT_EQ(mem_u8(rdram(), rec(5) + race::kDriverKind), 2);
    EXPECT_EQ(mem_s16(rdram(), rec(2) + race::kPlainComputer), 0);
    // The lists follow the race records' vehicle indices.
    EXPECT_EQ(list(game::g_player_vehicle_list, game::g_player_vehicle_count), (std::vector<std::int32_t>{0, 5}));
    // Both sorts of computer driver are listed here, while the next list leaves out vehicle 2,
    // whose driver byte is 3.
    EXPECT_EQ(list(game::g_cpu_driver_list, game::g_cpu_driver_count), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(list(game::g_cpu_vehicle_list, game::g_cpu_vehicle_count), (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(mem_u32(rdram(), game::g_race_ticks.address), 0u);
}

TEST_F(RaceGrid, SlotsPastTheCountAreOutOfTheRaceButKeepTheirPlainComputerFlag) {
    write_s16(rdram(), game::g_race_vehicle_count.address, 2);
    for (std::uint32_t i = 0; i < 6; ++i) entry(i, 0, i == 4 ? kOtherComputer : kPlain);
    // Puts a nonzero driver kind in all six records first, so that the zeros checked below can
    // only come from setup() clearing the slots past the count.
    for (std::uint32_t i = 0; i < 6; ++i) runtime::write_u8(rdram(), rec(i) + race::kDriverKind, 1);
    setup();
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), game::g_race_record_count.address)), 2);
    for (std::uint32_t i = 2; i < 6; ++i) {
        EXPECT_EQ(mem_s16(rdram(), rec(i) + race::kActive), 0) << i;
        EXPECT_EQ(mem_u8(rdram(), rec(i) + race::kDriverKind), 0) << i;
        // The flag follows the driver byte of the entry even for slots out of the race: slot 4 has
        // byte 3 and gets 0, the others 1.
        EXPECT_EQ(mem_s16(rdram(), rec(i) + race::kPlainComputer), i == 4 ? 0 : 1) << i;
    }
    // A count past the six slots examines six.
    write_s16(rdram(), game::g_race_vehicle_count.address, 40);
    setup();
    EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), game::g_race_record_count.address)), 6);
}

TEST_F(RaceGrid, TheGridOrdersTheStartAndFillsTheRecordsOfEveryParticipant) {
    // One player in slot 0, five computer vehicles: -6, -1, -2, -3, -4, -5.
    runtime::write_u16(rdram(), game::g_player_count.address, 1);
    entry(0, 2, kPlayer, true, 0);
    for (std::uint32_t i = 1; i < 6; ++i) entry(i, 1, kPlain, true, static_cast<std::uint8_t>(i));
    // These three values are planted before placing to tell what it keeps: the step length must
    // survive, the desired speed must become 1.0 and the finish time 0.
    runtime::write_f32(rdram(), rec(3) + race::kStepSeconds, 0.25f);
    runtime::write_f32(rdram(), rec(3) + race::kDesiredSpeed, 7.0f);
    runtime::write_u32(rdram(), veh(3) + vehicle::kFinishTime, 0x12345678u);
    runtime::write_f32(rdram(), game::g_race_clock.address, 2.5f);
    setup();
    place();
    // The computers take -1 to -5 in slot order and the player, although in slot 0, starts last at
    // -6.
    const float progress[] = {-6.0f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f};
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mem_f32(rdram(), veh(i) + vehicle::kProgress), progress[i]) << i;
        EXPECT_EQ(mem_u32(rdram(), rec(i) + race::kParams), 0x80700000u) << i;
        EXPECT_EQ(mem_s16(rdram(), rec(i) + race::kRespawnState), -1) << i;
        EXPECT_EQ(mem_s32(rdram(), rec(i) + race::kWord3FC), -1) << i;
        EXPECT_EQ(mem_f32(rdram(), veh(i) + vehicle::kBestProgress), -100.0f) << i;
        // The own view is a signed byte, so it is cast before the comparison with -1; read
        // unsigned it would be 255.
        EXPECT_EQ(static_cast<std::int8_t>(mem_u8(rdram(), veh(i) + vehicle::kOwnView)), -1) << i;
        EXPECT_EQ(mem_u8(rdram(), veh(i) + vehicle::kCameraMode), 2) << i;
        EXPECT_EQ(mem_u8(rdram(), rec(i) + race::kSpawn), 1) << i;
        EXPECT_EQ(mem_u8(rdram(), veh(i) + vehicle::kBlinking), 1) << i;
        EXPECT_EQ(mem_s16(rdram(), rec(i) + race::kNextRoute), 1) << i;
        EXPECT_EQ(mem_s16(rdram(), veh(i) + vehicle::kTrackedNode), -1) << i;
        EXPECT_EQ(mem_f32(rdram(), veh(i) + vehicle::kDriverRaceClock), 2.5f) << i;
        // The place comes from the entry number given above, 0 for the player and i for the
        // computers, and not from the start order.
        EXPECT_EQ(mem_u8(rdram(), veh(i) + vehicle::kPlace), i) << i;
    }
    // The record is cleared but for the step length; the vehicle record wholly.
    EXPECT_EQ(mem_f32(rdram(), rec(3) + race::kStepSeconds), 0.25f);
    EXPECT_EQ(mem_f32(rdram(), rec(3) + race::kDesiredSpeed), 1.0f);
    EXPECT_EQ(mem_u32(rdram(), veh(3) + vehicle::kFinishTime), 0u);
    // Model parameters: the player's from row 0 + 1 at column 2; the computers' from row 0 with
    // their vehicle index's low bits as the tuning row.
    EXPECT_EQ(mem_u32(rdram(), veh(0) + vehicle::kPlayerRecord), game::player_record(0));
    // One term each for table, row and column: player 0 reads row 1 and his model is 2, so table 2
    // gives 32 + 4 + 2 = 38.
    const std::uint8_t player_row[] = {0 + 4 + 2, 16 + 4 + 2, 32 + 4 + 2, 48 + 4 + 2, 64 + 4 + 2};
    // Row 0 at model 1, so table 3 gives 48 + 0 + 1 = 49. The 0 for table 1 is only a filler, as
    // the loop works that value out itself.
    const std::uint8_t computer_row[] = {0 + 1, 0, 32 + 1, 48 + 1, 64 + 1};
    for (std::uint32_t t = 0; t < 5; ++t) {
        EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kTuningIndex + t), player_row[t]) << t;
        // The tuning row of a computer is not read from its table, which would give 16 + 0 + 1 =
        // 17. It is the low two bits of the vehicle index, here 5 & 3 = 1.
        const std::uint8_t expected = t == 1 ? static_cast<std::uint8_t>(5 & 3) : computer_row[t];
        EXPECT_EQ(mem_u8(rdram(), rec(5) + race::kTuningIndex + t), expected) << t;
    }
    EXPECT_EQ(mem_u8(rdram(), rec(5) + race::kModel), 1);
    EXPECT_EQ(mem_u8(rdram(), rec(5) + race::kAutomaticGearbox), 1);
    // Vehicle 2 must carry the bytes of slot 2: 10 + 2 and 30 + 2.
    EXPECT_EQ(mem_u8(rdram(), rec(2) + race::kModelBytes), 12);
    EXPECT_EQ(mem_u8(rdram(), rec(2) + race::kModelBytes + 2), 32);
    // One plain computer list of five, no second player: the schedule starts on row 5.
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_row.address), 5);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_base_row.address), 5);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_col.address), -1);
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_step_cursor.address), 0);
    // The part records are set up once for each of the six vehicles, in vehicle order as far as
    // entry 3 shows.
    ASSERT_EQ(calls_.log().size(), 6u);
    // The log prints the argument as a signed 32-bit number, and guest addresses have the top bit
    // set, so the expected address is cast to signed as well.
    EXPECT_EQ(calls_.log()[3], "parts(" + std::to_string(static_cast<std::int32_t>(veh(3))) + ")");
}

TEST_F(RaceGrid, PlayersTakeTheirOptionsAndTypeAndTwoOfThemStartTheScheduleSevenRowsOn) {
    struct Case {
        std::uint8_t option;
        std::uint32_t flags;
    };
    entry(0, 1, kPlayer);
    entry(1, 1, kPlayer);
    entry(2, 0, kPlain);
    // Leaves three vehicles in the race: two players and one plain computer, which the schedule
    // row below depends on.
    for (std::uint32_t i = 3; i < 6; ++i) entry(i, 0, kPlain, false);
    runtime::write_u8(rdram(), game::player_record(0) + game::player_field::kByte42, 3);
    runtime::write_u8(rdram(), game::player_record(1) + game::player_field::kByte42, 2);
    // Only the option byte of player 1 changes, at offset 1 in the options. Setup and placing run
    // again for each value because the flag words are written while the records are filled; both
    // records must get the same word.
    for (const Case c : {Case{1, 0x70}, Case{2, 0x10}, Case{3, 0}}) {
        runtime::write_u8(rdram(), game::g_player_options.address + 1, c.option);
        setup();
        place();
        EXPECT_EQ(mem_u32(rdram(), veh(1) + vehicle::kFlags), c.flags) << int{c.option};
        EXPECT_EQ(mem_u32(rdram(), rec(1) + race::kFlags), c.flags) << int{c.option};
    }
    // Type byte 3 has bit 0 set: a manual gearbox; type 2 an automatic one.
    EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kVehicleType), 3);
    EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kAutomaticGearbox), 0);
    EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kAutomaticGearbox), 1);
    // Player 1's parameters come from row 1 + 1.
    EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kGripClass), 32 + 8 + 1);
    // The length of the plain computer list, here 1, plus 7 for the second player. With one player
    // the test above gets the bare length of 5.
    EXPECT_EQ(mem_s16(rdram(), game::g_cpu_schedule_row.address), 1 + 7);
    // In the mode-0x8 race record 0 drives as a computer's type with an automatic gearbox.
    runtime::write_u32(rdram(), game::g_game_mode.address, 0x8);
    // Placing alone is enough for the mode to take effect. The player's type byte is still 3, so
    // the 0 and the automatic gearbox below come from the mode.
    place();
    EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kVehicleType), 0);
    EXPECT_EQ(mem_u8(rdram(), rec(0) + race::kAutomaticGearbox), 1);
}

TEST_F(RaceGrid, OtherComputerVehiclesGetTheirBoxAndTheCounterHandsOutRoutesInTurn) {
    // Slots 0 to 2 hold other computers. Slots 3 to 5 are written as players but left out, so just
    // three vehicles draw routes from the counter.
    for (std::uint32_t i = 0; i < 6; ++i) entry(i, 1, i < 3 ? kOtherComputer : kPlayer, i < 3);
    // Box 0: e0 3, e4 4, e8 1, e12 2 -> contact radius sqrt(16 + 1 + 4).
    const float box[] = {3.0f, 4.0f, 1.0f, 2.0f};
    for (std::uint32_t k = 0; k < 4; ++k) runtime::write_f32(rdram(), game::kCollisionBoxes + 4 * k, box[k]);
    // Starting at 2 of 4 routes makes the wrap fall inside the first race.
    runtime::write_u32(rdram(), game::g_cpu_slot_counter.address, 2);
    setup();
    place();
    // Four corners of x, y, z: x is plus or minus e8, y is e12, and z is e0 for the first pair and
    // -e4 for the second.
    const float corners[] = {1, 2, 3, -1, 2, 3, 1, 2, -4, -1, 2, -4};
    for (std::uint32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(mem_f32(rdram(), rec(1) + race::kCollisionCorners + 4 * k), corners[k]) << k;
    }
    // The second pair of corners lies farther out, 4 against 3 in z, so the radius is sqrt(4 * 4 +
    // 1 * 1 + 2 * 2) = sqrt(21), about 4.58.
    EXPECT_FLOAT_EQ(mem_f32(rdram(), rec(1) + race::kContactRadius), 4.5825757f);
    // Other computers take none of the model parameters.
    EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kModel), 0);
    EXPECT_EQ(mem_u8(rdram(), rec(1) + race::kSpawn), 0);
    // Routes 2, 3, 0 this race, then 1, 2, 3 the next.
    std::vector<std::int32_t> routes;
    for (std::uint32_t i = 0; i < 3; ++i) routes.push_back(mem_s16(rdram(), veh(i) + vehicle::kDriverRoute));
    // Nothing sets the counter back between the two placings, so the next race goes on from route
    // 1. The first race is read from the current route and the second from the preferred one, so
    // both fields are seen to take the handed out route.
    place();
    for (std::uint32_t i = 0; i < 3; ++i) routes.push_back(mem_s16(rdram(), veh(i) + vehicle::kDriverPreferredRoute));
    EXPECT_EQ(routes, (std::vector<std::int32_t>{2, 3, 0, 1, 2, 3}));
}

TEST_F(RaceGrid, TheRaceStateResetArmsTheLapsWhenArmingIsTheFirstRecordAndGivesPlayersRouteZero) {
    // Makes vehicle 2 a player with an old route of 3 and an old tracked point of 40, both of
    // which the reset must replace with 0.
    runtime::write_u8(rdram(), rec(2) + race::kDriverKind, 2);
    write_s16(rdram(), veh(2) + vehicle::kDriverRoute, 3);
    write_s16(rdram(), veh(2) + vehicle::kTrackedPoint, 40);
    write_s16(rdram(), game::g_route_table_data.address + game::route_table::kArming, 0);
    runtime::write_u32(rdram(), game::g_cpu_slot_counter.address, 1);
    // Runs the reset by itself, with the race record as the first argument and the vehicle record
    // as the second, without set-up or placing.
    machine_.call().u32(rec(2)).u32(veh(2)).call(r::vehicle_race_state_reset);
    EXPECT_EQ(mem_s16(rdram(), veh(2) + vehicle::kDriverRoute), 0);
    EXPECT_EQ(mem_s16(rdram(), veh(2) + vehicle::kDriverSectionSignal), -1);
    EXPECT_EQ(mem_s16(rdram(), veh(2) + vehicle::kTrackedPoint), 0);
    EXPECT_EQ(mem_u8(rdram(), rec(2) + race::kLapsArmed), 1);
    // A player takes route 0 without drawing a turn, so the counter stays at 1 and the computers'
    // order of routes is not disturbed.
    EXPECT_EQ(mem_u32(rdram(), game::g_cpu_slot_counter.address), 1u);
}

TEST_F(RaceGrid, TheDemoRaceSlotsAreSixComputersAndTheFollowedVehicleMovesOnAndWraps) {
    // A count of 3 that the routine must raise to 6, whatever the race before had.
    write_s16(rdram(), game::g_race_vehicle_count.address, 3);
    std::vector<std::int32_t> followed;
    // Before and after: 4 moves on to 5, 5 wraps to 0, and -1 moves on to 0 as the first vehicle.
    for (const std::int32_t before : {4, 5, -1}) {
        write_s16(rdram(), game::g_mode8_followed_vehicle.address, before);
        // The argument 7 is the track, which must reach both the current track and each model
        // entry. The return value is the followed vehicle.
        followed.push_back(static_cast<std::int32_t>(machine_.call().u32(7).call(r::race_vehicle_slots_init)));
        EXPECT_EQ(mem_s16(rdram(), game::g_mode8_followed_vehicle.address), followed.back());
        // Player record 0 and view record 0 must follow the same vehicle as the global, or the
        // view and the player would point at different ones.
        EXPECT_EQ(mem_u8(rdram(), game::player_record(0) + game::player_field::kIndex), followed.back());
        EXPECT_EQ(mem_u8(rdram(), game::view_record(0) + game::view_field::kFollowedVehicle), followed.back());
    }
    EXPECT_EQ(followed, (std::vector<std::int32_t>{5, 0, 0}));
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 7);
    EXPECT_EQ(mem_s16(rdram(), game::g_race_vehicle_count.address), 6);
    EXPECT_EQ(mem_u8(rdram(), game::g_pace_mode.address), 2);
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t e = game::model_entry_address(i);
        EXPECT_EQ(mem_u8(rdram(), e + game::model_entry::kTrack), 7) << i;
        EXPECT_EQ(mem_u8(rdram(), e + game::model_entry::kEntryNumber), i) << i;
        // 0xB0 is the value the entry() helper uses for a slot that takes part, and driver byte 0
        // makes the slot a plain computer.
        EXPECT_EQ(mem_u8(rdram(), e + game::model_entry::kUsed), 0xB0) << i;
        EXPECT_EQ(mem_u8(rdram(), e + game::model_entry::kDriverSlot), 0) << i;
    }
}

}  // namespace
}  // namespace vehicle_simulation_test::grid
