// A race's records are the player's own: every routine here touches only the record of the
// track just driven, in the player's save data first and then in the totals, and commits the
// save copy so its checksum stays true. A player whose save has no data loaded (or whose chain
// leaves guest RAM) is passed over; the players after it still get their records. A port
// outside the four has no save cell, and a track outside the records' range changes nothing.
//
// The best-of lists keep five ascending times; an equal time goes behind the stored one. Only
// the totals copy remembers who made each entry (the marker of the race and the holder), so the
// name entry and the results pages can name it.
#include "game/world/race_records.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/present_players.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Adds the outcome of a finished race to each player's records. track_lighting_setup picks one
// update routine by game type. That routine checks the track and works out where its record lies
// in the save data and in the totals, and each_player then runs the same updater on both copies
// before committing the save. Results arrive through guest globals (lap times, vehicle records,
// event records, score bytes, finish order), so those must be final before the call. Counters are
// added to what is stored, so a second call for the same race would count it twice.
constexpr std::uint32_t kPortCells = 4;
constexpr std::uint32_t kLapsPerPlayer = 8;  // lap times kept per player
constexpr std::uint32_t kRespawns = 0x40;    // PlayerRecord u16
constexpr std::uint32_t kMirroredCourses = 6;
constexpr std::uint32_t kMirroredRecords = 19;
constexpr float kDistanceUnit = 528.0f;

// The sum is cut to 16 bits, so 65535 plus 1 becomes 0. The same cut lets a negative amount cast
// to unsigned work as a subtraction: -1 arrives as 0xFFFFFFFF and lowers the counter by one.
void add_u16(std::uint8_t* rdram, std::uint32_t address, std::uint32_t amount) {
    write_u16(rdram, address, static_cast<std::uint16_t>(mem_u16(rdram, address) + amount));
}
// Wraps at 32 bits, so a negative score cast to unsigned lowers the stored total by that much.
void add_u32(std::uint8_t* rdram, std::uint32_t address, std::uint32_t amount) {
    write_u32(rdram, address, mem_u32(rdram, address) + amount);
}
void add_f32(std::uint8_t* rdram, std::uint32_t address, float amount) {
    write_f32(rdram, address, mem_f32(rdram, address) + amount);
}
// Best values go through here: the stored word changes when the new one is larger, and an equal
// value writes nothing.
void raise_u32(std::uint8_t* rdram, std::uint32_t address, std::uint32_t value) {
    if (mem_u32(rdram, address) < value) write_u32(rdram, address, value);
}

// One player's turn: the save cell (set to the port's when empty) and the SaveData it leads to.
struct PlayerSave {
    std::uint32_t player = 0;
    std::uint32_t record = 0;  // PlayerRecord
    // Guest address of the pointer to the player's profile, not the profile itself; the commit and
    // the holder entries both take this address.
    std::uint32_t cell = 0;
    std::uint32_t data = 0;  // 0: no records to update
    bool on_pak = false;
};

// Finds the save behind player p by following the cell to the profile and the profile to its data.
// It is looked up anew on every call, so a save loaded or dropped between races is noticed.
PlayerSave player_save(std::uint8_t* rdram, std::uint32_t p) {
    PlayerSave save{p, player_record(p)};
    std::uint32_t cell = mem_u32(rdram, save.record + player_field::kSaveContext);
    // An empty save context is filled in from the controller port and written back, so later
    // readers of the player record find the same cell. The cells are four bytes apart: port 2
    // gives the table address plus 8.
    if (cell == 0) {
        const std::uint32_t port = mem_u8(rdram, save.record + player_field::kPort);
        // Returning here leaves data at 0, which each_player takes as a player to pass over.
        if (port >= kPortCells) return save;
        cell = g_port_profile_ptrs.address + 4 * port;
        write_u32(rdram, save.record + player_field::kSaveContext, cell);
    }
    save.cell = cell;
    const std::uint32_t profile = checked_profile(rdram, cell);
    save.data = checked_profile_data(rdram, profile);
    save.on_pak = profile_on_pak(rdram, profile);
    return save;
}

// Runs `update(save, record, totals_pass)` on the save copy and then the totals copy of every
// player with loaded data, committing the save copy as record `commit`.
template <typename Update>
void each_player(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t saved, std::uint32_t totals,
                 std::uint32_t commit, Update update) {
    // The number of present players is read again before each turn, after the previous player's
    // update and commit have run.
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        const PlayerSave save = player_save(rdram, p);
        if (save.data == 0) continue;
        // The two passes differ in how the record is addressed: `saved` is an offset into this
        // player's own data, while `totals` is a fixed address that all players share. The flag
        // tells the updater which copy it holds.
        update(save, save.data + saved, false);
        update(save, totals, true);
        // The commit comes after the save pass has written its last field; committed earlier, the
        // checksum would not cover the new values.
        runtime::GuestCall(rdram, ctx).u32(save.cell).u32(commit).call(routine::save_record_commit);
    }
}

// An index outside the six vehicles falls back to vehicle 0, so the address returned is that of a
// real record.
std::uint32_t vehicle_of(const std::uint8_t* rdram, const PlayerSave& save) {
    const std::uint32_t vehicle = mem_u8(rdram, save.record + player_field::kIndex);
    return vehicle_record(vehicle < kVehicleCount ? vehicle : 0);
}

// The count is an unsigned byte and can exceed the eight stored lap times, which is why the loops
// over laps also stop at kLapsPerPlayer.
std::uint32_t laps_of(const std::uint8_t* rdram, std::uint32_t p) {
    return mem_u8(rdram, g_vehicle_laps_done.address + p);
}
// Times are floats in rows of eight per player: player 1, lap 2 lies 4 * (8 + 2) = 40 bytes into
// the table. The caller keeps lap below 8, or it would read the next player's row.
float lap_time(const std::uint8_t* rdram, std::uint32_t p, std::uint32_t lap) {
    return mem_f32(rdram, g_lap_times.address + 4 * (kLapsPerPlayer * p + lap));
}

// The course of the race (k) and its save record number, or false off the race tracks.
bool race_course(const std::uint8_t* rdram, std::uint32_t& course, std::uint32_t& commit) {
    // Read as a signed byte, so 0xFF is -1 and is refused along with tracks 6 and up.
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    if (track < 0 || track >= static_cast<std::int32_t>(kMirroredCourses)) return false;
    const bool mirrored = mem_s8(rdram, g_model_variant_option.address) != 0;
    // Mirrored races have course records of their own. Track 2 is course 2 and commit number 2;
    // mirrored, it is course 8 and commit number 21. The two numberings differ, so neither can
    // stand in for the other.
    course = static_cast<std::uint32_t>(track) + (mirrored ? kMirroredCourses : 0);
    commit = static_cast<std::uint32_t>(track) + (mirrored ? kMirroredRecords : 0);
    return true;
}

// Puts `value` into one ascending list of the record. With 60, 62, 62, 70 and an empty slot, a new
// 62 passes both equal times and stops at 70, giving 60, 62, 62, 62, 70.
void insert_best(std::uint8_t* rdram, std::uint32_t record, std::uint32_t course, std::uint32_t list, float value,
                 const PlayerSave& save, bool totals_pass) {
    const std::uint32_t slots = record + course_record::kLists + course_record::kListBytes * list;
    std::uint32_t at = 0;
    while (at < kBestOfSlots) {
        const float stored = mem_f32(rdram, slots + 4 * at);
        // Zero marks an empty slot. Without that test a zero would count as a faster time, and the
        // first entry of an empty list would not land in slot 0.
        if (stored == 0.0f || stored > value) break;
        ++at;
    }
    // Five stored times at least as good leave the list, the markers and the holders as they were.
    if (at == kBestOfSlots) return;
    // Moves entries back from the last slot upward, dropping the fifth. Going the other way would
    // copy one time over all the slots behind it.
    for (std::uint32_t i = kBestOfSlots - 1; i > at; --i)
        write_f32(rdram, slots + 4 * i, mem_f32(rdram, slots + 4 * (i - 1)));
    write_f32(rdram, slots + 4 * at, value);
    if (!totals_pass) return;
    // Markers and holders move by the same steps as the times. This works because `at` was found
    // in the totals list itself; the position in the save copy can be different.
    for (std::uint32_t i = kBestOfSlots - 1; i > at; --i) {
        write_u8(rdram, record_new_entry(list, i), mem_u8(rdram, record_new_entry(list, i - 1)));
        write_u32(rdram, course_record_holder(course, list, i),
                  mem_u32(rdram, course_record_holder(course, list, i - 1)));
    }
    write_u8(rdram, record_new_entry(list, at), static_cast<std::uint8_t>(save.player));
    if (save.on_pak) write_u32(rdram, course_record_holder(course, list, at), save.cell);
}

// The distance counter counts 528-unit steps as an unsigned word; a total that no longer fits a
// signed word stays at 0xFFFFFFFF for good.
void add_distance(std::uint8_t* rdram, std::uint32_t record, std::uint32_t vehicle) {
    // The stored word is unsigned but is converted as signed, so a set top bit is made good by
    // adding 2 to the power 32. A stored 10 plus 1000 units driven gives 10 + 1.89 and is written
    // back as 11: the fraction is lost on every update.
    const std::uint32_t stored = mem_u32(rdram, record + course_record::kDistance);
    float total = static_cast<float>(static_cast<std::int32_t>(stored));
    if (static_cast<std::int32_t>(stored) < 0) total = total + 4294967296.0f;
    total = total + mem_f32(rdram, vehicle + vehicle::kDistanceDriven) / kDistanceUnit;
    // Also the result when the sum is not a number, since both comparisons below then fail. Once
    // stored, it reads back as about 4294967296, which fails the range test again.
    std::uint32_t result = 0xFFFFFFFFu;
    if (total < 2147483648.0f && total >= -2147483648.0f)
        result =
            static_cast<std::uint32_t>(runtime::guest_convert_to_s32(total, runtime::GuestRoundingMode::TowardZero));
    write_u32(rdram, record + course_record::kDistance, result);
}

// The lap counter takes the full lap count, while the time total takes the stored lap times, eight
// at most. Respawns come from the player record, not the vehicle.
void add_laps(std::uint8_t* rdram, std::uint32_t record, const PlayerSave& save, std::uint32_t laps) {
    add_u16(rdram, record + course_record::kRespawns, mem_u16(rdram, save.record + kRespawns));
    add_u16(rdram, record + course_record::kLaps, laps);
    for (std::uint32_t j = 0; j < laps && j < kLapsPerPlayer; ++j)
        add_f32(rdram, record + course_record::kTotalTime, lap_time(rdram, save.player, j));
}

// Called once per copy for game types 0 and 3. List 0 takes single laps and list 1 the race's
// average lap. Laps, respawns and distance are added even when the vehicle did not finish; the
// race count and the places need the finished flag.
void lap_records(std::uint8_t* rdram, std::uint32_t course, const PlayerSave& save, std::uint32_t record,
                 bool totals_pass) {
    const std::uint32_t vehicle = vehicle_of(rdram, save);
    // Laps go in one at a time, so a single race can fill several places of the list.
    for (std::uint32_t j = 0; j < laps_of(rdram, save.player) && j < kLapsPerPlayer; ++j)
        insert_best(rdram, record, course, 0, lap_time(rdram, save.player, j), save, totals_pass);
    const std::uint32_t laps = laps_of(rdram, save.player);
    // A player without a lap has no average to enter, and the division below needs a count above
    // zero. Laps of 60, 62 and 64 seconds enter 62.
    if (laps > 0) {
        float sum = 0.0f;
        for (std::uint32_t j = 0; j < laps && j < kLapsPerPlayer; ++j) sum = sum + lap_time(rdram, save.player, j);
        insert_best(rdram, record, course, 1, sum / static_cast<float>(static_cast<std::int32_t>(laps)), save,
                    totals_pass);
    }
    if (mem_u8(rdram, vehicle + vehicle::kFinished) != 0) {
        add_u16(rdram, record + course_record::kRaces, 1);
        const std::int32_t place = mem_s8(rdram, vehicle + vehicle::kResultChoice);
        const std::int32_t vehicles = mem_s8(rdram, g_race_entry_count.address);
        // Places count from 0, and each needs at least one entrant behind it to count. In a race
        // of three, place 1 is recorded as a second, but place 2 came last and adds nothing.
        if (place == 0 && vehicles >= 2) add_u16(rdram, record + course_record::kFirstPlaces, 1);
        if (place == 1 && vehicles >= 3) add_u16(rdram, record + course_record::kSecondPlaces, 1);
        if (place == 2 && vehicles >= 4) add_u16(rdram, record + course_record::kThirdPlaces, 1);
        if (mem_s8(rdram, g_race_skip_ready_test.address) != 0) {
            add_u16(rdram, record + course_record::kSkipReadyRaces, 1);
            // A full race is one where this player's laps equal the race's lap setting, not merely
            // one that was finished.
            if (mem_u16(rdram, g_race_laps.address) == laps)
                add_u16(rdram, record + course_record::kSkipReadyFullRaces, 1);
        }
    }
    add_laps(rdram, record, save, laps);
    add_distance(rdram, record, vehicle);
}

// Called once per copy for game type 2. The finished time goes into list 2. Unlike in lap_records,
// the race and timed-run counters also rise for a run that was not finished.
void race_time_records(std::uint8_t* rdram, std::uint32_t course, const PlayerSave& save, std::uint32_t record,
                       bool totals_pass) {
    const std::uint32_t vehicle = vehicle_of(rdram, save);
    if (mem_u8(rdram, vehicle + vehicle::kFinished) != 0)
        insert_best(rdram, record, course, 2, mem_f32(rdram, vehicle + vehicle::kRaceTime), save, totals_pass);
    add_u16(rdram, record + course_record::kRaces, 1);
    add_u16(rdram, record + course_record::kTimedRuns, 1);
    add_laps(rdram, record, save, laps_of(rdram, save.player));
    add_distance(rdram, record, vehicle);
}

// Gives the three course updates their common frame. A track without course records ends it here,
// before any save is looked up or committed.
template <typename Update>
void course_records(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, Update update) {
    std::uint32_t course = 0;
    std::uint32_t commit = 0;
    if (!race_course(rdram, course, commit)) return;
    // The course number selects the record in both copies, while the commit number names it to the
    // save routine.
    each_player(rdram, ctx, kSavedCourses + kCourseRecordSize * course, kTotalsCourses + kCourseRecordSize * course,
                commit, [&](const PlayerSave& save, std::uint32_t record, bool totals_pass) {
                    update(course, save, record, totals_pass);
                });
}

// The arena a = track - first, or false when the track is not one of the game type's arenas.
bool arena(const std::uint8_t* rdram, std::int32_t first, std::uint32_t count, std::uint32_t& index,
           std::uint32_t& commit) {
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    // With a first arena of 14, track 15 gives index 1 and commit number 15: the index counts from
    // the first arena, the commit number stays the track's own.
    if (track < first || track >= first + static_cast<std::int32_t>(count)) return false;
    index = static_cast<std::uint32_t>(track - first);
    commit = static_cast<std::uint32_t>(track);
    return true;
}

// Byte size of one player's event record, with the offsets of the fields read from it below.
constexpr std::uint32_t kEventRecordSize = 120;
constexpr std::uint32_t kEventBestCombo = 0x08;
constexpr std::uint32_t kEventTotalScore = 0x14;
constexpr std::uint32_t kEventKindCounts = 0x48;

// Folds one match of game type 4 into the record. Best combo and best score per minute keep the
// larger value; score, minutes, respawns and event counts are summed.
void add_event_totals(std::uint8_t* rdram, const PlayerSave& save, std::uint32_t record) {
    const std::uint32_t event = g_vehicle_event_records.address + kEventRecordSize * save.player;
    raise_u32(rdram, record + event_totals::kBestCombo, mem_u32(rdram, event + kEventBestCombo));
    const std::int32_t score = mem_s32(rdram, event + kEventTotalScore);
    // The whole minutes set for the match serve as the divisor: a score of 600 in a 3-minute match
    // compares as 200.
    const std::int32_t minutes = mem_s32(rdram, g_type4_minutes.address);
    // A match without a time limit has no score per minute to compare.
    if (minutes != 0)
        raise_u32(rdram, record + event_totals::kBestPerMinute,
                  static_cast<std::uint32_t>(runtime::guest_div(score, minutes).quotient));
    add_u32(rdram, record + event_totals::kScore, static_cast<std::uint32_t>(score));
    add_u16(rdram, record + event_totals::kMinutes, static_cast<std::uint32_t>(minutes));
    add_u16(rdram, record + event_totals::kRespawns, mem_u16(rdram, save.record + kRespawns));
    // The match holds 16-bit signed counts and the record 32-bit ones, so each is widened with its
    // sign before it is added.
    for (std::uint32_t j = 0; j < event_totals::kEventKindCount; ++j)
        add_u32(
            rdram, record + event_totals::kEventKinds + 4 * j,
            static_cast<std::uint32_t>(static_cast<std::int32_t>(mem_s16(rdram, event + kEventKindCounts + 2 * j))));
}

// Folds one run of game type 5 into the record. The run count and total time grow for unfinished
// runs too; the completed count and best time need exactly one lap done.
void add_single_run(std::uint8_t* rdram, const PlayerSave& save, std::uint32_t record) {
    const float time = mem_f32(rdram, vehicle_of(rdram, save) + vehicle::kRaceTime);
    const bool completed = laps_of(rdram, save.player) == 1;
    add_u16(rdram, record + single_run::kRuns, 1);
    add_f32(rdram, record + single_run::kTotalTime, time);
    if (completed) {
        add_u16(rdram, record + single_run::kCompleted, 1);
        const float best = mem_f32(rdram, record + single_run::kBestTime);
        // Zero means no best time yet, so the first completed run is taken whatever its time.
        // After that a run must be strictly faster: 92.5 replaces 95.0, an equal time does not.
        if (best == 0.0f || time < best) write_f32(rdram, record + single_run::kBestTime, time);
    }
    add_u16(rdram, record + single_run::kRespawns, mem_u16(rdram, save.record + kRespawns));
    if (mem_s8(rdram, g_race_skip_ready_test.address) != 0) {
        add_u16(rdram, record + single_run::kSkipReadyRuns, 1);
        if (completed) add_u16(rdram, record + single_run::kSkipReadyCompleted, 1);
    }
}

// The scores form a table of signed bytes, four to a row: row 1, column 2 is byte 6.
std::int32_t score_byte(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t column) {
    return mem_s8(rdram, g_player_score_bytes.address + 4 * row + column);
}

// Folds one match of game type 6 into the record. Row p of the score table is what player p scored
// on the others, column p is what counts against p.
void versus(std::uint8_t* rdram, const PlayerSave& save, std::uint32_t record) {
    const std::uint32_t p = save.player;
    for (std::uint32_t q = 0; q < present_players(rdram); ++q) {
        if (q != p)
            add_u16(rdram, record + versus_record::kScoreFor, static_cast<std::uint32_t>(score_byte(rdram, p, q)));
        // The player's own cell is left out of the score for but is counted here, with its sign
        // dropped. If row 0 is -1, 3 and row 1 is 2, 0, player 0 gets 3 for and 1 + 2 = 3 against.
        const std::int32_t against = score_byte(rdram, q, p);
        add_u16(rdram, record + versus_record::kScoreAgainst,
                static_cast<std::uint32_t>(against < 0 ? -against : against));
    }
    add_u16(rdram, record + versus_record::kMatches, 1);
    // The first entry of the finish order is the winner, so race_results_rank must have sorted the
    // order before this runs.
    const std::int32_t winner = mem_s8(rdram, g_finish_order.address);
    const auto side = [&](std::uint32_t vehicle) { return mem_s8(rdram, kVehicleSides + vehicle); };
    // A player wins by being first, by being on the first player's side, or through a tie flag of
    // 1. The range test on `winner` stands before the side lookup because it becomes an index
    // there.
    const bool won = static_cast<std::int32_t>(p) == winner ||
                     (winner >= 0 && winner < static_cast<std::int32_t>(kVehicleCount) &&
                      side(p) == side(static_cast<std::uint32_t>(winner))) ||
                     mem_s8(rdram, g_result_tie_flags.address + p) == 1;
    if (won) add_u16(rdram, record + versus_record::kWins, 1);
}

}  // namespace

void lap_records_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    course_records(rdram, ctx,
                   [&](std::uint32_t course, const PlayerSave& save, std::uint32_t record, bool totals_pass) {
                       lap_records(rdram, course, save, record, totals_pass);
                   });
}

void race_time_records_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    course_records(rdram, ctx,
                   [&](std::uint32_t course, const PlayerSave& save, std::uint32_t record, bool totals_pass) {
                       race_time_records(rdram, course, save, record, totals_pass);
                   });
}

// Touches neither lists nor counters, but the save copy is still committed because its distance
// changed.
void course_distance_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    course_records(rdram, ctx, [&](std::uint32_t, const PlayerSave& save, std::uint32_t record, bool) {
        add_distance(rdram, record, vehicle_of(rdram, save));
    });
}

// Tracks from 14 upward, kEventTotalsCount of them, have event totals; on another track nothing is
// added or committed.
void event_totals_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t a = 0;
    std::uint32_t commit = 0;
    if (!arena(rdram, 14, kEventTotalsCount, a, commit)) return;
    each_player(rdram, ctx, kSavedEventTotals + kEventTotalsSize * a, kTotalsEventTotals + kEventTotalsSize * a, commit,
                [&](const PlayerSave& save, std::uint32_t record, bool) { add_event_totals(rdram, save, record); });
}

void single_run_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t a = 0;
    std::uint32_t commit = 0;
    // Track 18 alone has this record, so the index is 0 and plays no part in the addresses below.
    if (!arena(rdram, 18, 1, a, commit)) return;
    each_player(rdram, ctx, kSavedSingleRun, kTotalsSingleRun, commit,
                [&](const PlayerSave& save, std::uint32_t record, bool) { add_single_run(rdram, save, record); });
}

void versus_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t a = 0;
    std::uint32_t commit = 0;
    if (!arena(rdram, kVersusFirstTrack, kVersusCount, a, commit)) return;
    each_player(rdram, ctx, kSavedVersus + kVersusSize * a, kTotalsVersus + kVersusSize * a, commit,
                [&](const PlayerSave& save, std::uint32_t record, bool) { versus(rdram, save, record); });
}

// Despite its name, this sets up no lighting: it evaluates the finished race by sending it to the
// update that matches the game type.
void track_lighting_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    switch (mem_s32(rdram, g_game_type.address)) {
        case 0:
        case 3:
            lap_records_update(rdram, ctx);
            break;
        case 1:
            course_distance_update(rdram, ctx);
            break;
        case 2:
            race_time_records_update(rdram, ctx);
            break;
        case 4:
            event_totals_update(rdram, ctx);
            break;
        case 5:
            single_run_stats_update(rdram, ctx);
            break;
        case 6:
            versus_stats_update(rdram, ctx);
            break;
        default:
            break;
    }
}

namespace {
// The row count is part of the array type. An added row needs a larger count to compile, while a
// count that is too large leaves empty rows at the end.
constexpr std::array<runtime::GuestFunctionRow, 7> kRows{{
    {routine::versus_stats_update, versus_stats_update, 0},
    {routine::single_run_stats_update, single_run_stats_update, 0},
    {routine::event_totals_update, event_totals_update, 0},
    {routine::race_time_records_update, race_time_records_update, 0},
    {routine::course_distance_update, course_distance_update, 0},
    {routine::lap_records_update, lap_records_update, 0},
    {routine::track_lighting_setup, track_lighting_setup, 0},
}};
}  // namespace

runtime::GuestFunctionRows race_records_rows() { return kRows; }

}  // namespace game
