// The race set-up runs in two passes because the track's data are loaded in between: the first
// decides who takes part and builds the vehicle lists, the second (once the route table is
// there) clears and fills every participant's records. A slot's vehicle index goes into the
// next free race record while its flags go into the record of its own index; the two coincide
// as long as the taking-part slots come first, which the rest of the game assumes.
//
// Counts read back from guest memory are clamped to the six slots, and only the four players
// have player records and option bytes: a player-driven slot 4 or 5 gets neither rather than
// pointing past the four records.
#include "game/vehicle_simulation/race_grid.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/race_support/route_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Rows in the model tables lie 13 bytes apart, so a model number has to stay within 0..12 or the
// lookup lands in the next row.
constexpr std::uint32_t kModelTableRow = 13;  // one byte per model
constexpr std::uint8_t kTakesPart = 0x80;
constexpr std::int32_t kCpuSlots = 4;
constexpr std::int32_t kTwoPlayerScheduleRows = 7;
constexpr std::uint32_t kBoxSize = 16;

// A negative count becomes 0: the slot loops then do nothing and mark_unused_slots handles every
// record.
std::uint32_t slot_count(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(std::clamp<std::int32_t>(mem_s16(rdram, g_race_vehicle_count.address), 0, 6));
}

std::uint8_t driver_slot(const std::uint8_t* rdram, std::uint32_t slot) {
    return mem_u8(rdram, model_entry_address(slot) + model_entry::kDriverSlot);
}

// Bytes below kPlayer give 1, bytes from kPlayer up give 2. Kind 2 leads to the player list and a
// player record, kind 1 draws a route from the computer counter, and 0 is written elsewhere for a
// slot without a participant.
std::uint8_t driver_kind(const std::uint8_t* rdram, std::uint32_t slot) {
    return driver_slot(rdram, slot) < model_entry::kPlayer ? 1 : 2;
}

bool takes_part(const std::uint8_t* rdram, std::uint32_t slot) {
    return (mem_u8(rdram, model_entry_address(slot) + model_entry::kUsed) & kTakesPart) != 0;
}

// The race record of the next participant gets the slot's vehicle index.
void enlist(std::uint8_t* rdram, std::uint32_t slot) {
    // The count is also the index of the next free race record, so both passes zero it before
    // their first call. With a full list the vehicle number is not stored, though the count still
    // goes up, which is why race_vehicles_setup clamps it when reading it back.
    const auto n = static_cast<std::int8_t>(mem_u8(rdram, g_race_record_count.address));
    if (n >= 0 && static_cast<std::uint32_t>(n) < kVehicleCount) {
        write_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(n)) + race::kVehicleNumber,
                  static_cast<std::int32_t>(slot));
    }
    write_u8(rdram, g_race_record_count.address, static_cast<std::uint8_t>(n + 1));
    // From here on the slot's own records are written, not record n. With only slots 0 and 2
    // taking part, race record 1 gets vehicle number 2 while the driver kind goes into race record
    // 2.
    const std::uint32_t v = vehicle_record(slot);
    write_u8(rdram, v + vehicle::kOwnIndex, static_cast<std::uint8_t>(slot));
    write_u8(rdram, v + vehicle::kPlace, mem_u8(rdram, model_entry_address(slot) + model_entry::kEntryNumber));
    write_u8(rdram, vehicle_race_record(slot) + race::kDriverKind, driver_kind(rdram, slot));
}

// Covers the records past the slot count, starting where the callers' loops stop. Driver kind and
// active flag are cleared, but kPlainComputer still follows the model entry, so that flag alone
// does not tell that a vehicle is racing.
void mark_unused_slots(std::uint8_t* rdram, std::uint32_t from) {
    for (std::uint32_t i = from; i < kVehicleCount; ++i) {
        const std::uint32_t r = vehicle_race_record(i);
        write_s16(rdram, r + race::kPlainComputer, driver_slot(rdram, i) == model_entry::kComputer ? 1 : 0);
        write_u8(rdram, r + race::kDriverKind, 0);
        write_s16(rdram, r + race::kActive, 0);
    }
}

// The count is the index of the next free two-byte element: at count 2 the vehicle goes to list +
// 4 and the count becomes 3. A negative or full count leaves list and count untouched, and the
// count has to be zeroed before a list is built.
void append(std::uint8_t* rdram, const GuestGlobal& list, const GuestGlobal& count, std::int32_t vehicle) {
    const std::int32_t n = mem_s16(rdram, count.address);
    if (n < 0 || static_cast<std::uint32_t>(n) >= kVehicleCount) return;
    write_s16(rdram, list.address + 2 * static_cast<std::uint32_t>(n), vehicle);
    write_s16(rdram, count.address, n + 1);
}

// Row 2 and model 5 read byte 13 * 2 + 5 = 31 of the table.
std::uint8_t model_table(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t row, std::uint32_t model) {
    return mem_u8(rdram, table + kModelTableRow * row + model);
}

// Chooses between a player's vehicle, a plain computer vehicle and neither. It relies on the
// vehicle number, the player record pointer and kPlainComputer being in place, so place_slot calls
// it only after enlisting the slot and linking the player.
void load_model_parameters(std::uint8_t* rdram, std::uint32_t slot) {
    const std::uint32_t r = vehicle_race_record(slot);
    const std::uint32_t v = vehicle_record(slot);
    const std::uint32_t entry = model_entry_address(slot);
    const std::uint8_t model = mem_u8(rdram, entry + model_entry::kModel);
    const auto listed = static_cast<std::uint32_t>(mem_s16(rdram, r + race::kVehicleNumber)) & 0xFFFFu;
    const std::uint32_t player = mem_u32(rdram, v + vehicle::kPlayerRecord);
    if (player != 0) {
        // Row 0 of the tables serves the computer vehicles in the branch below, so players start
        // one row later: vehicle 0 reads row 1, vehicle 3 reads row 4.
        const std::uint32_t row = listed + 1;
        write_u8(rdram, r + race::kModel, model);
        const std::uint8_t type = mem_u8(rdram, player + player_field::kByte42);
        write_u8(rdram, r + race::kVehicleType, type);
        // The lowest bit of the type decides the gearbox: type 2 gives automatic 1, type 3 gives
        // 0.
        write_u8(rdram, r + race::kAutomaticGearbox, (type & 1) == 0 ? 1 : 0);
        write_u8(rdram, r + race::kTuningIndex, model_table(rdram, kModelTuningIndices, row, model));
        write_u8(rdram, r + race::kTuningRow, model_table(rdram, kModelTuningRows, row, model));
        write_u8(rdram, r + race::kGripClass, model_table(rdram, kModelGripClasses, row, model));
        write_u8(rdram, r + race::kWeightClass, model_table(rdram, kModelWeightClasses, row, model));
        write_u8(rdram, r + race::kModelParameter, model_table(rdram, kModelParameters, row, model));
    } else if (mem_s16(rdram, r + race::kPlainComputer) != 0) {
        write_u8(rdram, r + race::kModel, model);
        write_u8(rdram, r + race::kVehicleType, 0);
        write_u8(rdram, r + race::kAutomaticGearbox, 1);
        write_u8(rdram, r + race::kTuningIndex, model_table(rdram, kModelTuningIndices, 0, model));
        // Computer vehicles take their tuning row from the vehicle number instead of a table:
        // numbers 0 to 5 give 0, 1, 2, 3, 0, 1.
        write_u8(rdram, r + race::kTuningRow, static_cast<std::uint8_t>(listed & 3));
        write_u8(rdram, r + race::kGripClass, model_table(rdram, kModelGripClasses, 0, model));
        write_u8(rdram, r + race::kWeightClass, model_table(rdram, kModelWeightClasses, 0, model));
        write_u8(rdram, r + race::kModelParameter, model_table(rdram, kModelParameters, 0, model));
    } else {
        return;
    }
    // Reached only when one of the two branches above filled in the model, so a vehicle that is
    // neither gets no spawn mark and no kBlinking, and vehicles_flash_update passes over it while
    // that byte is 0.
    write_u8(rdram, r + race::kSpawn, 1);
    for (std::uint32_t k = 0; k < 3; ++k) {
        write_u8(rdram, r + race::kModelBytes + k, mem_u8(rdram, entry + model_entry::kModelBytes + k));
    }
    write_u8(rdram, v + vehicle::kBlinking, 1);
}

// Corners and contact radius from the model's collision box (four floats e0, e4, e8, e12).
void set_collision_box(std::uint8_t* rdram, std::uint32_t r) {
    // Each model has 16 bytes, so model 3 starts 48 bytes into the table. kModel must hold its
    // final value before this runs.
    const std::uint32_t box = kCollisionBoxes + kBoxSize * mem_u8(rdram, r + race::kModel);
    const float e0 = mem_f32(rdram, box);
    const float e4 = mem_f32(rdram, box + 4);
    const float e8 = mem_f32(rdram, box + 8);
    const float e12 = mem_f32(rdram, box + 12);
    // The corners come in two pairs, at e0 and at -e4 on the third axis. Within a pair only the
    // sign of e8 differs, and e12 is the same height for all four.
    const float corners[4][3] = {{e8, e12, e0}, {-e8, e12, e0}, {e8, e12, -e4}, {-e8, e12, -e4}};
    for (std::uint32_t c = 0; c < 4; ++c) {
        for (std::uint32_t k = 0; k < 3; ++k)
            write_f32(rdram, r + race::kCollisionCorners + 12 * c + 4 * k, corners[c][k]);
    }
    // The radius reaches from the vehicle's origin to its farthest corner, hence the longer of the
    // two ends. With e0 = 2, e4 = 1, e8 = 1 and e12 = 2 it is sqrt(4 + 1 + 4) = 3.
    const float reach = e0 > e4 ? e0 : e4;
    write_f32(rdram, r + race::kContactRadius, guest_sqrtf(reach * reach + e8 * e8 + e12 * e12));
}

// Wipes both records of a slot, writes the defaults and then, for a participant only, adds driver,
// model and route data. The order matters because the later steps read fields the earlier ones
// wrote.
void place_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    const std::uint32_t r = vehicle_race_record(slot);
    const std::uint32_t v = vehicle_record(slot);
    // The step length has to outlive the wipe, so it is carried across as a raw word.
    const std::uint32_t kept = mem_u32(rdram, r + race::kStepSeconds);
    runtime::fill_guest(rdram, r, 0, kVehicleRaceRecordSize);
    write_u32(rdram, r + race::kStepSeconds, kept);
    runtime::fill_guest(rdram, v, 0, kVehicleRecordSize);

    const std::uint8_t slot_driver = driver_slot(rdram, slot);
    write_s16(rdram, r + race::kPlainComputer, slot_driver == model_entry::kComputer ? 1 : 0);
    write_u32(rdram, r + race::kParams, mem_u32(rdram, kWheelData));
    write_u8(rdram, v + vehicle::kReturnCameraMode, 2);
    write_u8(rdram, v + vehicle::kOwnView, 0xFF);
    write_u8(rdram, v + vehicle::kCameraMode, 2);
    // A fixed order before the first progress update: the shown player first.
    const float start_progress =
        slot_driver == model_entry::kShownDriverSlot
            ? static_cast<float>(static_cast<std::int32_t>(slot) - 6)
            : static_cast<float>(mem_s16(rdram, g_player_count.address) - static_cast<std::int32_t>(slot) - 1);
    // For ordinary slots the value drops by one per slot, so no two of them tie: with one player,
    // slot 1 gets 1 - 1 - 1 = -1 and slot 5 gets -5.
    write_f32(rdram, v + vehicle::kProgress, start_progress);
    write_u8(rdram, r + race::kReady, 1);
    write_u8(rdram, r + race::kSettledLatchA, 1);
    // Read as a signed byte this is -1, so the first step in vehicles_flash_update brings the
    // phase to 0, an even phase, and the blink begins lit.
    write_u8(rdram, v + vehicle::kBlinkPhase, 255);
    write_u8(rdram, v + vehicle::kSettledLatchB, 1);
    write_s16(rdram, r + race::kPacePartner, 0);
    write_f32(rdram, r + race::kDesiredSpeed, 1.0f);
    write_f32(rdram, r + race::kTimeScaleFactor, 1.0f);
    // Lies far below the start progress written above, so that value already counts as a gain when
    // direction_to_track compares the two.
    write_f32(rdram, v + vehicle::kBestProgress, -100.0f);
    write_f32(rdram, r + race::kTimeScale, 1.0f);
    write_s16(rdram, r + race::kFarthestMainPoint, 0);
    // -1 stands for no respawn. The 0 left by the wipe would fail the ready test of the reset
    // watch and also switch off its fall check.
    write_s16(rdram, r + race::kRespawnState, -1);
    write_u8(rdram, v + vehicle::kResetStage, 0);
    write_u32(rdram, r + race::kWord3FC, 0xFFFFFFFFu);
    // Runs for every slot below the count, taking part or not, and after the wipe, which would
    // otherwise erase what it puts into the vehicle record.
    GuestCall(rdram, ctx).u32(v).call(routine::vehicle_parts_init);

    if (!takes_part(rdram, slot)) return;
    write_s16(rdram, r + race::kActive, 1);
    // Has to precede the steps below: load_model_parameters reads the vehicle number stored here,
    // and reset_vehicle_race_state reads the driver kind.
    enlist(rdram, slot);
    if (driver_kind(rdram, slot) == 2 && slot < kPlayerRecordCount) {
        write_u32(rdram, v + vehicle::kPlayerRecord, player_record(slot));
        const std::uint8_t option = mem_u8(rdram, g_player_options.address + slot);
        // Option 1 gives 0x70, option 2 gives 0x10 and other values give 0. Vehicle and race
        // record start with the same word.
        const std::uint32_t flags = option == 1 ? 0x70u : option == 2 ? 0x10u : 0u;
        write_u32(rdram, v + vehicle::kFlags, flags);
        write_u32(rdram, r + race::kFlags, flags);
    }
    load_model_parameters(rdram, slot);
    write_s16(rdram, r + race::kCurrentRoute, 0);
    // A track with a single route record has no route 1 to go on to, so its loop-back route comes
    // next instead.
    write_s16(rdram, r + race::kNextRoute, route_record_count(rdram) == 1 ? route_loop_back(rdram) : 1);
    reset_vehicle_race_state(rdram, r, v);
    // This is the same case in which load_model_parameters returned early: neither a player record
    // nor a plain computer driver.
    if (mem_u32(rdram, v + vehicle::kPlayerRecord) == 0 && mem_s16(rdram, r + race::kPlainComputer) == 0) {
        set_collision_box(rdram, r);
    }
}

}  // namespace

// Both arguments are record addresses of the same vehicle, and the driver kind must already be
// set. As the computer counter is shared, the order in which vehicles are reset decides which
// route each one gets.
void reset_vehicle_race_state(std::uint8_t* rdram, std::uint32_t r, std::uint32_t v) {
    write_s16(rdram, v + vehicle::kDriverRouteNode, 0);
    write_f32(rdram, v + vehicle::kDriverRecord, 0.0f);
    write_f32(rdram, v + vehicle::kDriverRecord + 4, 0.0f);
    write_s16(rdram, v + vehicle::kDriverSectionSignal, -1);
    write_u32(rdram, v + vehicle::kDriverRaceClock, mem_u32(rdram, g_race_clock.address));
    if (mem_u8(rdram, r + race::kDriverKind) == 1) {
        // Computer vehicles take routes 0, 1, 2, 3 in turn and the fifth gets 0 again, since at c
        // = 3 the test 3 + 1 >= 4 puts the counter back. race_grid_place does not zero it first,
        // so the sequence goes on from where it stood.
        const auto c = static_cast<std::int32_t>(mem_u32(rdram, g_cpu_slot_counter.address));
        write_s16(rdram, v + vehicle::kDriverRoute, c);
        write_s16(rdram, v + vehicle::kDriverPreferredRoute, c);
        // A counter outside 0..3 (never written so) starts again at 0 rather than growing.
        write_u32(rdram, g_cpu_slot_counter.address,
                  c < 0 || c + 1 >= kCpuSlots ? 0u : static_cast<std::uint32_t>(c + 1));
    } else {
        // The preferred route is left alone here: 0 after the wipe in place_slot, its earlier
        // value when only this reset runs.
        write_s16(rdram, v + vehicle::kDriverRoute, 0);
    }
    // With an arming value of 0 laps count from the start. Otherwise the flag is not touched, so a
    // reset without a wipe keeps the old one.
    if (mem_s16(rdram, g_route_table_data.address + route_table::kArming) == 0) {
        write_u8(rdram, r + race::kLapsArmed, 1);
    }
    // A negative node means the position is on the main path, which is how direction_to_track
    // reads it.
    write_s16(rdram, v + vehicle::kTrackedNode, -1);
    write_s16(rdram, v + vehicle::kTrackedPoint, 0);
    write_s16(rdram, v + vehicle::kTrackedMainPoint, 0);
}

// Makes all six slots computer-driven participants and points player 0 and view 0 at one of them.
// Only the low byte of the argument is kept as the track.
void race_vehicle_slots_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto track = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0));
    write_u8(rdram, g_current_track.address, track);
    write_s16(rdram, g_race_vehicle_count.address, 6);
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        const std::uint32_t entry = model_entry_address(i);
        write_u8(rdram, entry + model_entry::kTrack, track);
        write_u8(rdram, entry + model_entry::kEntryNumber, static_cast<std::uint8_t>(i));
        write_u8(rdram, entry + model_entry::kUsed, model_entry::kUsedMark);
        write_u8(rdram, entry + model_entry::kDriverSlot, model_entry::kComputer);
    }
    // The followed vehicle moves on by one with each call: after 2 comes 3, after 5 comes 0, and a
    // stored value below -1 also gives 0.
    const std::int32_t next = mem_s16(rdram, g_mode8_followed_vehicle.address) + 1;
    const std::int32_t followed = next < 0 || next >= 6 ? 0 : next;
    write_u8(rdram, player_record(0) + player_field::kIndex, static_cast<std::uint8_t>(followed));
    write_u8(rdram, view_record(0) + view_field::kFollowedVehicle, static_cast<std::uint8_t>(followed));
    write_u8(rdram, g_pace_mode.address, 2);
    write_s16(rdram, g_mode8_followed_vehicle.address, followed);
    runtime::return_s32(ctx, followed);
}

// The first pass leaves most record fields as they are. It has to run before race_grid_place,
// which works out the schedule row from the vehicle counts made here.
void race_vehicles_setup(std::uint8_t* rdram, GuestCpuContext*) {
    write_u8(rdram, g_race_record_count.address, 0);
    const std::uint32_t slots = slot_count(rdram);
    for (std::uint32_t i = 0; i < slots; ++i) {
        const std::uint32_t r = vehicle_race_record(i);
        write_u8(rdram, r + race::kDriverKind, 0);
        write_s16(rdram, r + race::kPlainComputer, driver_slot(rdram, i) == model_entry::kComputer ? 1 : 0);
        write_s16(rdram, r + race::kActive, takes_part(rdram, i) ? 1 : 0);
        if (takes_part(rdram, i)) enlist(rdram, i);
    }
    mark_unused_slots(rdram, slots);
    // append uses these counts as write positions, so they must be 0 before the loop or the new
    // lists would start behind the old entries.
    write_s16(rdram, g_cpu_vehicle_count.address, 0);
    write_s16(rdram, g_cpu_driver_count.address, 0);
    write_s16(rdram, g_player_vehicle_count.address, 0);
    const std::int32_t records = std::clamp<std::int32_t>(
        static_cast<std::int8_t>(mem_u8(rdram, g_race_record_count.address)), 0, kVehicleCount);
    for (std::int32_t k = 0; k < records; ++k) {
        const std::int32_t v =
            mem_s16(rdram, vehicle_race_record(static_cast<std::uint32_t>(k)) + race::kVehicleNumber);
        if (v < 0 || static_cast<std::uint32_t>(v) >= kVehicleCount) continue;
        // Record k only supplies the vehicle number; the driver kind is in the record of that
        // vehicle's own index.
        const std::uint32_t r = vehicle_race_record(static_cast<std::uint32_t>(v));
        if (mem_u8(rdram, r + race::kDriverKind) == 2) {
            append(rdram, g_player_vehicle_list, g_player_vehicle_count, v);
        } else {
            // All drivers that are not players go on the driver list, but only plain computers go
            // on the vehicle list too. One player, four plain computers and one other driver of
            // kind 1 give counts of 1, 5 and 4.
            append(rdram, g_cpu_driver_list, g_cpu_driver_count, v);
            if (mem_s16(rdram, r + race::kPlainComputer) != 0)
                append(rdram, g_cpu_vehicle_list, g_cpu_vehicle_count, v);
        }
    }
    write_u32(rdram, g_race_ticks.address, 0);
}

void race_grid_place(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // place_slot enlists the participants again after wiping their records. Without this zero a
    // count of 6 from the first pass would keep every new vehicle number from being stored.
    write_u8(rdram, g_race_record_count.address, 0);
    const std::uint32_t slots = slot_count(rdram);
    for (std::uint32_t i = 0; i < slots; ++i) place_slot(rdram, ctx, i);
    mark_unused_slots(rdram, slots);
    // Must follow the placing loop, where load_model_parameters would overwrite the type and
    // gearbox of record 0.
    if ((mem_u32(rdram, g_game_mode.address) & 0x8u) != 0) {
        write_u8(rdram, vehicle_race_record(0) + race::kVehicleType, 0);
        write_u8(rdram, vehicle_race_record(0) + race::kAutomaticGearbox, 1);
    }
    // Up to six computer vehicles use rows 0 to 6 with one player and rows 7 to 13 with more, so
    // the two groups do not overlap. Four computer vehicles and two players give 4 + 7 = 11.
    const std::int32_t row = mem_s16(rdram, g_cpu_vehicle_count.address) +
                             (mem_s16(rdram, g_player_vehicle_count.address) >= 2 ? kTwoPlayerScheduleRows : 0);
    write_s16(rdram, g_cpu_schedule_row.address, row);
    write_u8(rdram, g_final_stretch.address, 0);
    write_s16(rdram, g_cpu_schedule_base_row.address, row);
    write_s16(rdram, g_cpu_schedule_col.address, -1);
    write_s16(rdram, g_cpu_step_cursor.address, 0);
}

void vehicle_race_state_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    reset_vehicle_race_state(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

namespace {

constexpr runtime::GuestFunctionRow kRaceGridRows[] = {
    {routine::race_vehicle_slots_init, race_vehicle_slots_init, 0},
    {routine::vehicle_race_state_reset, vehicle_race_state_reset, 0},
};

constexpr runtime::GuestFunctionRow kRaceGridEntryRows[] = {
    {routine::race_grid_place, race_grid_place, 0},
    {routine::race_vehicles_setup, race_vehicles_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_grid_rows() { return kRaceGridRows; }
runtime::GuestFunctionRows race_grid_entry_rows() { return kRaceGridEntryRows; }

}  // namespace game
