// The players' controls from hand-set input tables: steering responses, quantising, the
// hysteresis band and mirroring; pedals from the stick, analog bytes and buttons; gears; frozen
// controls; then a vehicle's control stream recorded and played back (also through the chain a
// time trial binds), the tick rhythms of recordings made at the two other tick lengths, and a
// stream position past the buffer.
#include <gtest/gtest.h>

#include <vector>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/vehicle_simulation/player_controls.h"
#include "tests/game/vehicle_simulation/signed_writes.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace vehicle_simulation_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u8;
namespace race = game::race;
namespace cs = game::control_stream;

constexpr std::uint32_t kHeld = 1u << 3;  // the test's buttons: throttle, reverse, air control
constexpr std::uint32_t kReverse = 1u << 4;
constexpr std::uint32_t kAir = 1u << 5;
constexpr std::uint32_t kGearUp = 1u << 6;  // new presses
constexpr std::uint32_t kGearDown = 1u << 7;
constexpr std::uint32_t kResetButton = 1u << 8;
// Player record 0 drives vehicle 1 from port 2, so the three indices all differ and a routine that
// mixed two of them up would read an empty table entry or write to the wrong vehicle's record.
constexpr std::uint32_t kPort = 2;
// The control stream's chain and buffer in free guest memory: the vehicle's word holds a cell,
// the cell record A, A's word +0x28 the cell B, B's word the stream.
constexpr std::uint32_t kCell = 0x80600400u;
constexpr std::uint32_t kDataA = 0x80600000u;
constexpr std::uint32_t kDataB = 0x80600100u;
constexpr std::uint32_t kStream = 0x80600200u;
constexpr std::uint32_t kBuffer = 0x80600300u;
// A power of two is exact in a float, so the playback test can compare the returned length with
// EXPECT_EQ.
constexpr float kRaceTick = 1.0f / 64.0f;

// gtest builds a new fixture for each TEST_F, so the constructor's writes are where each test
// starts. Inside one test nothing is reset between loop passes: tables, assignments and records
// keep what the last pass left unless the case writes them again.
class PlayerControls : public ::testing::Test {
protected:
    PlayerControls() {
        test_support::GuestMachine::register_rows(game::player_controls_rows());
        std::uint8_t* m = rdram();
        write_s16(m, game::g_player_count.address, 1);
        runtime::write_u8(m, player_ + game::player_field::kIndex, 1);
        runtime::write_u8(m, player_ + game::player_field::kPort, kPort);
        // The words at 0x18 and 0x1C are the throttle and brake assignments, which the pedal test
        // rewrites per case. An assignment is either a button mask such as kHeld or a small number
        // such as 19, which the pedal cases use for the stick. The word at 0x20 selects the
        // steering response.
        runtime::write_u32(m, player_ + 0x18, kHeld);
        runtime::write_u32(m, player_ + 0x1C, 19);
        runtime::write_u32(m, player_ + 0x20, 0);
        runtime::write_u32(m, player_ + 0x24, kGearUp);
        runtime::write_u32(m, player_ + 0x28, kGearDown);
        runtime::write_u32(m, player_ + 0x2C, kReverse);
        runtime::write_u32(m, player_ + 0x30, kResetButton);
        runtime::write_u32(m, player_ + 0x3C, kAir);
        // With response 25 a stick value inside -0.1 to 0.1 gives 0, and outside it the 0.1 comes
        // off first: 0.5 steers as 0.4, so the output does not jump at the edge of the zone.
        runtime::write_f32(m, game::kSteeringDeadZone, -0.1f);
        runtime::write_f32(m, game::kSteeringDeadZone + 4, 0.1f);
        runtime::write_f32(m, game::kSteeringDeadZone + 8, 0.1f);
        runtime::write_f32(m, game::kSteeringHysteresis, 0.02f);
        runtime::write_f32(m, game::kSteeringHysteresis + 4, -0.02f);
        runtime::write_f32(m, game::kBrakeStickThreshold, 0.2f);
        runtime::write_f32(m, game::g_seconds_per_tick.address, kRaceTick);
        // Both lengths must differ from kRaceTick, one above it (0.02 against 0.015625) and one
        // below (0.0125). The rhythm test reads them back from these same words, so the stream's
        // length matches bit for bit.
        runtime::write_f32(m, game::kRecordedTickLengthLong, 1.0f / 50.0f);
        runtime::write_f32(m, game::kRecordedTickLengthShort, 1.0f / 80.0f);
        runtime::write_u8(m, r_ + race::kGearSelector, 1);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Held and newly pressed buttons are separate words, so a case that needs both must pass both.
    // The values stay in the tables until the next call, and several tests call update() again on
    // the same input.
    void input(std::uint32_t held, std::uint32_t pressed, float x, float y) {
        runtime::write_u32(rdram(), game::g_input_buttons.address + 4 * kPort, held);
        runtime::write_u32(rdram(), game::g_input_pressed.address + 4 * kPort, pressed);
        runtime::write_f32(rdram(), game::g_input_stick.address + 8 * kPort, x);
        runtime::write_f32(rdram(), game::g_input_stick.address + 8 * kPort + 4, y);
    }
    // The routine walks the player records by the player count, which the constructor set to 1, so
    // one call means one tick for vehicle 1.
    void update() { machine_.call().call(game::routine::players_controls_update); }
    float steering() { return mem_f32(rdram(), r_ + race::kSteeringInput); }
    float throttle() { return mem_f32(rdram(), r_ + race::kThrottleInput); }
    float brake() { return mem_f32(rdram(), r_ + race::kBrakeInput); }
    int gear() { return mem_s8(rdram(), r_ + race::kGearSelector); }

    // Vehicle 1's stream: mode, recorded tick length, capacity.
    void stream(std::int8_t mode, float length, std::int32_t capacity) {
        std::uint8_t* m = rdram();
        // The handle table is indexed by vehicle, here 1, the same number playback() passes as its
        // first argument.
        runtime::write_u32(m, game::g_player_save_handles.address + 4 * 1, kCell);
        runtime::write_u32(m, kCell, kDataA);
        runtime::write_u32(m, kDataA + 0x28, kDataB);
        runtime::write_u32(m, kDataB, kStream);
        // Mode -1 records and mode 1 plays back. The field is a signed byte, so -1 is stored as
        // 0xFF.
        runtime::write_u8(m, kStream + cs::kMode, static_cast<std::uint8_t>(mode));
        runtime::write_f32(m, kStream + cs::kTickLength, length);
        runtime::write_u32(m, kStream + cs::kBuffer, kBuffer);
        // The position goes back to 0 here, so a case that wants another position must write it
        // after calling stream(). The buffer's bytes are left as they were.
        runtime::write_u32(m, kStream + cs::kPosition, 0);
        runtime::write_u32(m, kStream + cs::kCapacity, static_cast<std::uint32_t>(capacity));
    }
    // One call runs one tick of the stream in either direction: with mode -1 it stores the
    // vehicle's controls, with mode 1 it overwrites them. The answer is the tick rhythm: 0 for a
    // plain tick, -1 or 1 on the ticks that a recording of another tick length skips or doubles.
    std::int32_t playback(float* length = nullptr) {
        // The routine writes the tick length through a guest address, so the result needs a word
        // on the guest stack. It is read before this frame goes out of scope.
        runtime::GuestStackFrame out(&machine_.ctx(), 8);
        const auto answer = static_cast<std::int32_t>(
            machine_.call().u32(1).u32(out.address()).call(game::routine::vehicle_controls_playback));
        if (length != nullptr) *length = mem_f32(rdram(), out.address());
        return answer;
    }

    test_support::GuestMachine machine_;
    const std::uint32_t player_ = game::player_record(0);
    const std::uint32_t r_ = game::vehicle_race_record(1);
};

TEST_F(PlayerControls, SteeringResponsesQuantiseTo127ths) {
    struct Case {
        std::uint32_t response;
        float x;
        float steering;
    };
    // The response shapes the stick first, then the result is rounded to the nearest 1/127. The
    // last case lands on a tie: -0.6 loses the 0.1 dead zone to give -0.5, which is -63.5 steps,
    // and goes away from zero to -64.
    const Case cases[] = {
        {0, 0.5f, 16.0f / 127.0f},  // cubic: 0.125 -> 15.875 -> 16
        {0, -1.0f, -1.0f},
        {25, 0.05f, 0.0f},           // inside the dead zone
        {25, 0.5f, 51.0f / 127.0f},  // 0.4 -> 50.8 -> 51
        {25, -0.6f, -64.0f / 127.0f},
    };
    for (const Case& c : cases) {
        runtime::write_u32(rdram(), player_ + 0x20, c.response);
        // This is written on each pass because update() leaves its result in the same field, and
        // the next case would otherwise be compared with the last one's steering.
        runtime::write_f32(rdram(), r_ + race::kSteeringInput, 0.9f);  // far off: no hysteresis
        input(0, 0, c.x, 0.0f);
        update();
        EXPECT_FLOAT_EQ(steering(), c.steering) << c.response << " " << c.x;
    }
}

TEST_F(PlayerControls, ASteeringChangeInsideTheHysteresisBandKeepsTheOldValue) {
    runtime::write_f32(rdram(), r_ + race::kSteeringInput, 0.13f);
    input(0, 0, 0.5f, 0.0f);  // 16/127 = 0.126: 0.004 from the stored value
    update();
    // Exact equality matters: 0.13 is about 16.5 steps of 1/127, so it can only still be there if
    // the old value was kept untouched and not rounded again.
    EXPECT_EQ(steering(), 0.13f);
    runtime::write_f32(rdram(), r_ + race::kSteeringInput, 0.2f);
    // The stick is still at 0.5. Now the new 0.126 is 0.074 away from the stored 0.2, outside the
    // 0.02 band, so it replaces it.
    update();
    EXPECT_FLOAT_EQ(steering(), 16.0f / 127.0f);
}

TEST_F(PlayerControls, SteeringIsMirroredWhenExactlyOneMirrorIsOnOrBothWithTheThird) {
    struct Case {
        std::uint8_t race, world, both;
        bool negated;
    };
    // The first two flags cancel each other when both are on, and only then does the third count:
    // 1,1,0 leaves the steering alone and 1,1,1 negates it, while 0,0,1 shows that the third does
    // nothing by itself.
    for (const Case c :
         {Case{0, 0, 1, false}, Case{1, 0, 0, true}, Case{0, 1, 0, true}, Case{1, 1, 0, false}, Case{1, 1, 1, true}}) {
        runtime::write_u8(rdram(), game::g_camera_roll_flag.address, c.race);
        runtime::write_u8(rdram(), game::g_mirror_mode.address, c.world);
        runtime::write_u8(rdram(), game::kMirrorSecondFlag, c.both);
        // Starting from 0 shows that this pass wrote the value, since neighbouring cases can
        // expect the same sign.
        runtime::write_f32(rdram(), r_ + race::kSteeringInput, 0.0f);
        // Full lock stays exactly -1 through the cubic response and the rounding to 127ths, so the
        // sign is all that can change.
        input(0, 0, -1.0f, 0.0f);
        update();
        EXPECT_EQ(steering(), c.negated ? 1.0f : -1.0f) << int{c.race} << int{c.world} << int{c.both};
    }
}

TEST_F(PlayerControls, PedalsFromButtonsStickAndAnalogBytesInFifteenths) {
    struct Case {
        const char* what;
        std::uint32_t throttle_assignment, brake_assignment, held;
        float y;
        float throttle, brake;
    };
    // Pedals are rounded to the nearest fifteenth: a stick at 0.5 is 7.5 steps and becomes 8/15.
    // Each pedal reads one half of the stick, up for throttle and down for brake. The brake also
    // needs the stick past its 0.2 threshold, so 0.1 down gives 0, not 1.5 steps. Reverse gives
    // full throttle although the throttle button itself is not held.
    const Case cases[] = {
        {"button held", kHeld, 19, kHeld, 0.0f, 1.0f, 0.0f},
        {"stick up on the throttle", 19, kHeld, 0, 0.5f, 8.0f / 15.0f, 0.0f},
        {"stick down reads no throttle", 25, kHeld, 0, -0.5f, 0.0f, 0.0f},
        {"stick down on the brake", kHeld, 19, 0, -0.5f, 0.0f, 8.0f / 15.0f},
        {"brake stick below its threshold", kHeld, 19, 0, -0.1f, 0.0f, 0.0f},
        {"analog bytes are cleared by every read", 21, 22, 0, 0.0f, 0.0f, 0.0f},
        {"reverse held is full throttle", kHeld, 19, kReverse, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        runtime::write_u32(rdram(), player_ + 0x18, c.throttle_assignment);
        runtime::write_u32(rdram(), player_ + 0x1C, c.brake_assignment);
        input(c.held, 0, 0.0f, c.y);
        update();
        EXPECT_FLOAT_EQ(throttle(), c.throttle) << c.what;
        EXPECT_FLOAT_EQ(brake(), c.brake) << c.what;
    }
    // The last case left the brake assigned to the stick, so a stick fully down would give full
    // brake if the flag did not override it.
    runtime::write_u8(rdram(), game::g_brake_disabled.address, 1);
    input(0, 0, 0.0f, -1.0f);
    update();
    EXPECT_EQ(brake(), 0.0f) << "brake disabled";
}

TEST_F(PlayerControls, GearsStayInOneToFourAndReverseReleasedTakesTheAutomaticPick) {
    struct Case {
        std::int8_t gear;
        std::uint32_t held, pressed;
        std::int16_t readout;
        int expected;
    };
    // Shifts stop at 1 and 4. Holding reverse selects -1, and a vehicle found in -1 with reverse
    // released gets its gear from the wheel readout: 203 gives 1, 204 gives 2, 400 gives 3 and 444
    // gives 4. A shift pressed on that same tick is not added to the pick, so readout 203 with
    // gear up still ends in 1.
    const Case cases[] = {
        {1, 0, kGearDown, 0, 1}, {4, 0, kGearUp, 0, 4},    {2, 0, kGearUp, 0, 3},
        {3, kReverse, 0, 0, -1}, {-1, 0, 0, 400, 3},       {-1, 0, 0, 444, 4},
        {-1, 0, 0, 204, 2},      {-1, 0, kGearUp, 203, 1}, {-1, 0, kGearDown, 0, 1},
    };
    for (const Case& c : cases) {
        runtime::write_u8(rdram(), r_ + race::kGearSelector, static_cast<std::uint8_t>(c.gear));
        write_s16(rdram(), game::vehicle_record(1) + game::vehicle::kWheelReadout, c.readout);
        input(c.held, c.pressed, 0.0f, 0.0f);
        update();
        EXPECT_EQ(gear(), c.expected) << int{c.gear} << " readout " << c.readout;
    }
    // The loop's last case ended in gear 1, so the gear-up press below would give 2 if the crash
    // flag did not block it.
    runtime::write_u8(rdram(), r_ + race::kCrashed, 1);
    input(0, kGearUp, 0.0f, 0.0f);
    update();
    EXPECT_EQ(gear(), 1) << "no shift while crashed";
}

TEST_F(PlayerControls, FrozenControlsAndTheGameTypesRulesZeroTheButtons) {
    input(kHeld | kAir, kResetButton, 1.0f, 0.0f);
    update();
    EXPECT_EQ(mem_u8(rdram(), r_ + race::kAirControlButton), 1u);
    EXPECT_EQ(mem_u8(rdram(), r_ + race::kResetRequest), 1u);
    // Each type zeroes a different button: type 2 takes away air control but keeps the reset
    // request, type 6 the reverse. The input is unchanged, so the air control that type 2 cleared
    // comes back under type 6.
    for (const std::int32_t type : {2, 6}) {
        runtime::write_u32(rdram(), game::g_game_type.address, static_cast<std::uint32_t>(type));
        update();
        EXPECT_EQ(mem_u8(rdram(), r_ + race::kAirControlButton), type == 2 ? 0u : 1u) << type;
        EXPECT_EQ(mem_u8(rdram(), r_ + race::kResetRequest), type == 6 ? 0u : 1u) << type;
    }
    // The type goes back to 0 first, so that the zeros below can come only from the frozen flag.
    runtime::write_u32(rdram(), game::g_game_type.address, 0);
    runtime::write_u8(rdram(), game::g_controls_frozen.address, 1);
    update();
    EXPECT_EQ(steering(), 0.0f);
    EXPECT_EQ(throttle(), 0.0f);
    EXPECT_EQ(mem_u8(rdram(), r_ + race::kAirControlButton), 0u);
    EXPECT_EQ(mem_u8(rdram(), r_ + race::kResetRequest), 0u);
    // Frozen controls are written as zeros, whereas a non-zero race state leaves the fields alone.
    // The flag must be off again here, or the 0.25 below would be overwritten. That value is no
    // multiple of 1/15, so it cannot have come from a pedal read.
    runtime::write_u8(rdram(), game::g_controls_frozen.address, 0);
    runtime::write_u32(rdram(), game::g_race_state.address, 1);
    runtime::write_f32(rdram(), r_ + race::kThrottleInput, 0.25f);
    update();
    EXPECT_EQ(throttle(), 0.25f) << "not read during a menu";
}

TEST_F(PlayerControls, ACapacityThreeStreamRecordsThreeTicksAndPlaysThemBackThenZeros) {
    stream(-1, kRaceTick, 3);
    struct Tick {
        std::int8_t gear;
        float steering, throttle, brake;
        std::uint8_t reset, air;
    };
    // The fourth tick is one more than the capacity holds. It must be dropped without an error, so
    // its call also answers 0.
    const Tick ticks[] = {{2, 0.5f, 7.0f / 15.0f, 0.0f, 0, 1},
                          {-1, -1.0f, 1.0f, 0.2f, 1, 0},
                          {4, 0.0f, 0.0f, 1.0f, 0, 0},
                          {3, 0.25f, 0.5f, 0.5f, 1, 1}};
    for (const Tick& t : ticks) {
        runtime::write_u8(rdram(), r_ + race::kGearSelector, static_cast<std::uint8_t>(t.gear));
        runtime::write_f32(rdram(), r_ + race::kSteeringInput, t.steering);
        runtime::write_f32(rdram(), r_ + race::kThrottleInput, t.throttle);
        runtime::write_f32(rdram(), r_ + race::kBrakeInput, t.brake);
        runtime::write_u8(rdram(), r_ + race::kResetRequest, t.reset);
        runtime::write_u8(rdram(), r_ + race::kAirControlButton, t.air);
        EXPECT_EQ(playback(), 0);
    }
    EXPECT_EQ(runtime::mem_s32(rdram(), kStream + cs::kPosition), 3) << "the fourth tick is not recorded";
    // The buffer is split into planes of one byte per tick, each as long as the capacity. With
    // capacity 3, tick n has its gear and button bits at n, its steering at 3 + n and its pedals
    // at 6 + n. Steering 0.5 is 63.5 steps and rounds to 64.
    EXPECT_EQ(mem_u8(rdram(), kBuffer + 3), 64u) << "steering 0.5 stored as 64";
    EXPECT_EQ(mem_u8(rdram(), kBuffer + 6) >> 4, 7u) << "throttle 7/15 stored as 7";
    // The gear is stored plus one, so that reverse, -1, becomes 0 and needs no sign bit.
    EXPECT_EQ(mem_u8(rdram(), kBuffer + 0), 3u | 0x10u) << "gear 2 as 3, air control bit";

    // Recording left the position at 3, the end of the stream. Without the rewind below, the first
    // playback would already give zeros.
    runtime::write_u8(rdram(), kStream + cs::kMode, 1);
    runtime::write_u32(rdram(), kStream + cs::kPosition, 0);
    // Values come back as stored, not as driven: steering 0.5 returns as 64/127, and brake 0.2 is
    // exactly 3/15. The fourth call finds the stream at its end and zeros everything, including
    // the gear, which becomes 0 and not 1. The tick length is still reported then.
    const Tick expected[] = {{2, 64.0f / 127.0f, 7.0f / 15.0f, 0.0f, 0, 1},
                             {-1, -1.0f, 1.0f, 3.0f / 15.0f, 1, 0},
                             {4, 0.0f, 0.0f, 1.0f, 0, 0},
                             {0, 0.0f, 0.0f, 0.0f, 0, 0}};
    for (const Tick& t : expected) {
        float length = 0.0f;
        EXPECT_EQ(playback(&length), 0);
        EXPECT_EQ(length, kRaceTick);
        EXPECT_EQ(gear(), t.gear);
        EXPECT_FLOAT_EQ(steering(), t.steering);
        EXPECT_FLOAT_EQ(throttle(), t.throttle);
        EXPECT_FLOAT_EQ(brake(), t.brake);
        EXPECT_EQ(mem_u8(rdram(), r_ + race::kResetRequest), t.reset);
        EXPECT_EQ(mem_u8(rdram(), r_ + race::kAirControlButton), t.air);
    }
}

// The chain as the time trial's set-up binds a player's run: the vehicle's word is its save file
// slot's cell, the slot's +0x28 the cell of its ghost record, which is the stream that records.
TEST_F(PlayerControls, ATimeTrialPlayersRunIsRecordedIntoTheGhostRecordItsSlotLeadsTo) {
    std::uint8_t* m = rdram();
    const std::uint32_t cell = game::g_save_file_slot_cells.address + 4;
    const std::uint32_t slot = game::g_save_file_slots.address + 44;
    const std::uint32_t ghost_cell = game::g_ghost_record_cells.address + 4;
    const std::uint32_t ghost = game::g_ghost_records.address + 88;
    // Vehicle 1's entry is bound, because playback() asks for vehicle 1. From here two cells and
    // the slot's link must be followed to reach the ghost record.
    runtime::write_u32(m, game::g_player_save_handles.address + 4, cell);
    runtime::write_u32(m, cell, slot);
    runtime::write_u32(m, slot + 0x28, ghost_cell);
    runtime::write_u32(m, ghost_cell, ghost);
    // As a signed byte 0xFF is -1, the recording mode.
    runtime::write_u8(m, ghost + cs::kMode, 0xFF);
    runtime::write_u32(m, ghost + cs::kBuffer, kBuffer);
    runtime::write_u32(m, ghost + cs::kPosition, 0);
    runtime::write_u32(m, ghost + cs::kCapacity, 10);
    runtime::write_f32(m, r_ + race::kSteeringInput, -0.5f);
    EXPECT_EQ(playback(), 0);
    EXPECT_EQ(runtime::mem_s32(m, ghost + cs::kPosition), 1);
    // The capacity is 10, so the second plane starts at byte 10. Steering -0.5 is -63.5 steps and
    // rounds away from zero to -64.
    EXPECT_EQ(runtime::mem_s8(m, kBuffer + 10), -64) << "steering -0.5 in the second plane";
}

TEST_F(PlayerControls, RecordingsAtTheOtherTickLengthsSkipOneTickInSixOrDoubleOneInFive) {
    struct Case {
        std::uint32_t length_address;
        std::int32_t answer;
        int expected;
    };
    // Over 60 ticks, one in six gives 10 answers of -1 and one in five gives 12 answers of 1.
    for (const Case c : {Case{game::kRecordedTickLengthLong, -1, 10}, Case{game::kRecordedTickLengthShort, 1, 12}}) {
        stream(1, mem_f32(rdram(), c.length_address), 1000);
        int seen = 0;
        // Half the ticks are negative, so the rhythm must also hold below zero: counting only from
        // tick 0 on would give 5 and 6.
        for (std::int32_t tick = -30; tick < 30; ++tick) {
            runtime::write_u32(rdram(), game::g_race_ticks.address, static_cast<std::uint32_t>(tick));
            const std::int32_t answer = playback();
            seen += answer == c.answer;
            EXPECT_TRUE(answer == 0 || answer == c.answer) << tick;
        }
        EXPECT_EQ(seen, c.expected);
    }
    stream(1, kRaceTick, 1000);  // the current length: no rhythm
    runtime::write_u32(rdram(), game::g_race_ticks.address, 2);
    EXPECT_EQ(playback(), 0);
}

TEST_F(PlayerControls, APositionAtOrPastTheCapacityEndsTheStreamWithZeroControls) {
    for (std::uint8_t k = 0; k < 3; ++k) runtime::write_u8(rdram(), kBuffer + 1000 + k, 0x7F);
    struct Case {
        std::int32_t position, capacity;
    };
    // Beyond the end come two odd cases. With capacity 0x7FFFFFFF position 0 is below the
    // capacity, but the third plane would start at twice that, past what a signed 32-bit offset
    // holds. Position -5 would lie before the buffer. Both are treated as the end of the stream.
    for (const Case c : {Case{3, 3}, Case{1000, 3}, Case{0, 0x7FFFFFFF}, Case{-5, 3}}) {
        stream(1, kRaceTick, c.capacity);
        runtime::write_u32(rdram(), kStream + cs::kPosition, static_cast<std::uint32_t>(c.position));
        // A non-zero start shows that the controls are actively zeroed and not just left alone.
        runtime::write_f32(rdram(), r_ + race::kSteeringInput, 0.5f);
        EXPECT_EQ(playback(), 0);
        EXPECT_EQ(steering(), 0.0f) << c.position << " of " << c.capacity;
        EXPECT_EQ(runtime::mem_s32(rdram(), kStream + cs::kPosition), c.position) << "nothing read";
    }
}

}  // namespace
}  // namespace vehicle_simulation_test
