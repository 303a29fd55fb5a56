// Before a time trial each player is bound to a ghost record describing its run (track,
// vehicle settings, name and the course's stored value from its save data) and given a buffer
// in which the run is recorded, three bytes a video tick for the track's time limit and ten
// seconds more. The slots the players leave free (one without the expansion memory, three with
// it) are filled with saved runs opened from the Controller Pak: each becomes an entrant with a
// player record, a model entry and a race record of its own. A player without a save cell of
// its own reads through its port's cell; a chain that still ends nowhere leaves the save-derived
// fields at 0. The first ghost that cannot be opened ends the loading, so player records and
// entrants stay numbered alike.
#include "game/world/time_trial_ghosts.h"

#include <algorithm>
#include <cstdio>

#include "game/core_services/player_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/register_arguments.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/world/player_save_cell.h"
#include "game/world/race_model_entries.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace gr = ghost_record;

// Stride of the header array that time_trial_ghosts_setup binds, and the least room a header
// address must have before bind_player reads through it.
constexpr std::uint32_t kHeaderSize = 48;
constexpr std::uint32_t kHeaderIdentity = 0x0C;
constexpr std::uint32_t kHeaderName = 0x14;
constexpr std::uint32_t kSlotSize = 44;
constexpr std::uint32_t kSlotBuffer = 0x24;     // cell of the loaded data buffer
constexpr std::uint32_t kSlotGhostCell = 0x28;  // cell of the ghost record address
constexpr std::uint32_t kCourseSectionSize = 96;
constexpr std::uint32_t kCourseValue = 0xE0;
// A mirrored course is stored six sections after its plain one: track 2 mirrored is course 8,
// whose value lies at 0xE0 + 96 * 8 = 0x3E0.
constexpr std::uint32_t kMirroredCourses = 6;
constexpr std::uint32_t kModelSettings = 0x744;
constexpr std::uint32_t kModelSettingsStride = 16;
// The settings block ends after 13 rows of 16 bytes, at 0x744 + 208 = 0x814. Save data with less
// room than this counts as absent, so the course value and the settings are both left at 0.
constexpr std::uint32_t kSaveDataReach = kModelSettings + kModelSettingsStride * 13;
constexpr std::uint32_t kSettingRow = 13;
constexpr double kExtraSeconds = 10.0;
constexpr float kBaseScale = 0.75f;
constexpr double kScaleStep = 100.0;
constexpr std::uint32_t kSamplesPerTick = 3;
constexpr std::uint8_t kGhostEntry = 0xB0;
constexpr std::uint8_t kGhostSelection = 6;
constexpr std::uint8_t kGhostDriver = 2;

// The per-slot setting tables a loaded ghost's values go into (byte tables, then the two float
// scales), in the order of the record's bytes +0xA..+0xE, +0x12, +0x13.
constexpr std::uint32_t kByteTables[] = {kRowDefaultsColumn0, kRowDefaultsColumn1, kRowDefaultsColumn2,
                                         kRowDefaultsColumn3, kRowDefaultsColumn4, kRowDefaultsColumn8,
                                         kRowDefaultsColumn9};
// Paired by index with kByteTables, so the two lists must keep the same length and order. With
// 0x0F to 0x11, which go to the model entry, and the two scale bytes, these cover the record's 12
// settings bytes from 0x0A.
constexpr std::uint32_t kByteTableSources[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x12, 0x13};
constexpr std::uint32_t kFrontScaleSource = 0x14;
constexpr std::uint32_t kRearScaleSource = 0x15;

// Reads the address held in a cell, or gives 0 when the cell itself lacks four bytes of guest RAM.
// Calls can therefore be nested along a chain, with only the last address tested.
std::uint32_t follow(const std::uint8_t* rdram, std::uint32_t cell) {
    return runtime::guest_ram_bytes_from(cell) >= 4 ? mem_u32(rdram, cell) : 0;
}

void copy(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t to, std::uint32_t from, std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(to).u32(from).u32(bytes).call(routine::memcpy);
}
void clear(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t to, std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(to).u32(0).u32(bytes).call(routine::memset);
}

// Builds the chain that the ghost loading also walks: save handle p, slot cell p, file slot p,
// ghost record cell p, ghost record p. It then fills the record from the player's save and the
// current race. The record cells must be bound first; a cell that leads to no full record ends the
// call before anything is written.
void bind_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, bool recording) {
    const std::uint32_t g = follow(rdram, g_ghost_record_cells.address + 4 * p);
    if (runtime::guest_ram_bytes_from(g) < gr::kSize) return;
    const std::uint32_t slot_cell = g_save_file_slot_cells.address + 4 * p;
    write_u32(rdram, slot_cell, g_save_file_slots.address + kSlotSize * p);
    write_u32(rdram, g_player_save_handles.address + 4 * p, slot_cell);
    write_u32(rdram, g_save_file_slots.address + kSlotSize * p + kSlotGhostCell, g_ghost_record_cells.address + 4 * p);
    write_u8(rdram, g + gr::kOwner, 0xFF);

    // The save is reached in two stages, header and then data, each with its own size test. A
    // player can thus have a name and identity from the header while the values that need the data
    // block stay 0.
    const std::uint32_t cell = player_save_cell(rdram, p);
    const std::uint32_t header = follow(rdram, cell);
    const bool has_header = runtime::guest_ram_bytes_from(header) >= kHeaderSize;
    const std::uint32_t data = has_header ? follow(rdram, follow(rdram, header + save_profile::kDataCell)) : 0;
    const bool has_data = runtime::guest_ram_bytes_from(data) >= kSaveDataReach;

    const auto track = mem_s8(rdram, g_current_track.address);
    const bool mirrored = mem_u8(rdram, g_model_variant_option.address) != 0;
    const std::uint32_t course = static_cast<std::uint32_t>(track) + (mirrored ? kMirroredCourses : 0);
    write_u32(rdram, g + gr::kCourseValue,
              has_data ? mem_u16(rdram, data + kCourseValue + kCourseSectionSize * (course & 0xFF)) : 0);
    write_u8(rdram, g + gr::kTrack, static_cast<std::uint8_t>(track));
    write_u8(rdram, g + gr::kMirrored, mem_u8(rdram, g_model_variant_option.address));
    if (has_header) {
        copy(rdram, ctx, g + gr::kName, header + kHeaderName, gr::kNameBytes);
        copy(rdram, ctx, g + gr::kIdentity, header + kHeaderIdentity, gr::kIdentityBytes);
    } else {
        clear(rdram, ctx, g + gr::kName, gr::kNameBytes);
        clear(rdram, ctx, g + gr::kIdentity, gr::kIdentityBytes);
    }
    write_u8(rdram, g + gr::kSetting,
             static_cast<std::uint8_t>(GuestCall(rdram, ctx).u32(cell).call(routine::save_type_setting2_get)));
    // Byte 1 of the player's model entry picks the row of saved settings. Rows lie 16 bytes apart
    // but only the first 12 bytes are copied, in the layout enter_ghost later takes apart.
    const std::uint32_t model = mem_u8(rdram, g_model_entries.address + model_entry::kSize * p + 1);
    if (has_data) {
        copy(rdram, ctx, g + gr::kSettings, data + kModelSettings + kModelSettingsStride * model, gr::kSettingsBytes);
    } else {
        clear(rdram, ctx, g + gr::kSettings, gr::kSettingsBytes);
    }
    write_u8(rdram, g + gr::kModel, static_cast<std::uint8_t>(model));
    // Stored with the run, since samples are taken per tick: enter_ghost hands this value to the
    // ghost's race record as its step length.
    write_u32(rdram, g + gr::kSecondsPerTick, mem_u32(rdram, g_seconds_per_tick.address));
    // On a restart this block is passed over, so the record keeps the buffer address and capacity
    // it already has and no second buffer is allocated. Only the position below goes back to 0.
    if (recording) {
        const float limit = mem_f32(rdram, kTrackTimeLimits + 4 * static_cast<std::uint32_t>(track));
        const auto seconds = static_cast<float>(kExtraSeconds + static_cast<double>(limit));
        // With a limit of 290 seconds and 60 ticks a second this is 300 * 60 = 18000 ticks, so the
        // buffer takes 54000 bytes. A part of a tick is cut off.
        const std::int32_t capacity = runtime::guest_convert_to_s32(
            mem_f32(rdram, g_ticks_per_second.address) * seconds, runtime::GuestRoundingMode::TowardZero);
        write_u32(rdram, g + gr::kCapacity, static_cast<std::uint32_t>(capacity));
        const std::uint32_t buffer = GuestCall(rdram, ctx)
                                         .u32(0)
                                         .u32(kSamplesPerTick * static_cast<std::uint32_t>(capacity))
                                         .call(routine::mem_alloc);
        if (buffer == 0) {
            // An exhausted heap: the run is not recorded rather than written at address 0.
            std::printf("GHOST_BUFFER_SKIPPED: player %u needs %u bytes\n", p,
                        kSamplesPerTick * static_cast<std::uint32_t>(capacity));
            // The capacity goes back to 0 together with the null buffer address, so the record
            // does not claim room it lacks.
            write_u32(rdram, g + gr::kCapacity, 0);
        }
        write_u32(rdram, g + gr::kSamples, buffer);
    }
    write_u32(rdram, g + gr::kPosition, 0);
}

// Turns an opened save slot into an entrant: j numbers the player record, header and settings row,
// e the model entry and race record. The caller has already checked that the slot leads to a full
// ghost record, so the chain is followed here without a test.
void enter_ghost(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t j, std::uint32_t slot, std::uint32_t e) {
    const std::uint32_t g = follow(rdram, follow(rdram, slot + kSlotGhostCell));
    // The loaded samples hang off the slot through a cell of their own. The record must be given
    // this address, since the one it was saved with belongs to an earlier allocation.
    write_u32(rdram, g + gr::kSamples, follow(rdram, follow(rdram, slot + kSlotBuffer)));
    write_u32(rdram, g + gr::kPosition, 0);

    const std::uint32_t player = player_record(j);
    // The whole record is cleared before any field is set; a later clear would wipe the save
    // context written below.
    clear(rdram, ctx, player, kPlayerRecordSize);
    const std::uint32_t header_cell = g_save_header_cells.address + 4 * j;
    write_u32(rdram, player + player_field::kSaveContext, header_cell);
    const std::uint32_t header = follow(rdram, header_cell);
    // The ghost has no save of its own, so its header holds just the name and zeros elsewhere,
    // with nothing left of an earlier user of this slot.
    clear(rdram, ctx, header, kHeaderSize);
    copy(rdram, ctx, header + kHeaderName, g + gr::kName, gr::kNameBytes);
    write_u8(rdram, player + player_field::kIndex, static_cast<std::uint8_t>(j));
    write_u8(rdram, player + player_field::kPort, static_cast<std::uint8_t>(j));
    write_u8(rdram, player + player_field::kByte42, mem_u8(rdram, g + gr::kSetting));

    // The remainder keeps the model within the 13 columns of a settings row. Row 0 is skipped, so
    // player j owns row j + 1: j = 1 with model 4 gives entry 13 * 2 + 4 = 30.
    const std::uint32_t m = mem_u8(rdram, g + gr::kModel) % kSettingRow;
    const std::uint32_t entry = kSettingRow * (j + 1) + m;
    for (std::size_t t = 0; t < std::size(kByteTables); ++t) {
        write_u8(rdram, kByteTables[t] + entry, mem_u8(rdram, g + kByteTableSources[t]));
    }
    // The source byte is signed and counts hundredths around 0.75: 25 gives 1.0 and -10 gives
    // 0.65. The sum is made in double and rounded to float once.
    auto scale = [&](std::uint32_t source) {
        return static_cast<float>(static_cast<double>(kBaseScale) +
                                  static_cast<double>(mem_s8(rdram, g + source)) / kScaleStep);
    };
    runtime::write_f32(rdram, kFrontScales + 4 * entry, scale(kFrontScaleSource));
    runtime::write_f32(rdram, kRearScales + 4 * entry, scale(kRearScaleSource));

    const std::uint32_t model_entry_address = g_model_entries.address + model_entry::kSize * e;
    write_u8(rdram, model_entry_address + model_entry::kTrack, mem_u8(rdram, g + gr::kTrack));
    write_u8(rdram, model_entry_address + 1, static_cast<std::uint8_t>(m));
    // Record bytes 0x0F to 0x11 are the three settings that have no byte table; they become bytes
    // 2 to 4 of the model entry.
    for (std::uint32_t b = 0; b < 3; ++b) write_u8(rdram, model_entry_address + 2 + b, mem_u8(rdram, g + 0x0F + b));
    write_u8(rdram, model_entry_address + model_entry::kEntryNumber, static_cast<std::uint8_t>(e));
    write_u8(rdram, model_entry_address + model_entry::kUsed, kGhostEntry);
    write_u8(rdram, model_entry_address + model_entry::kSelection, kGhostSelection);
    write_u8(rdram, vehicle_race_record(e) + race::kDriverKind, kGhostDriver);
    write_u32(rdram, vehicle_race_record(e) + race::kStepSeconds, mem_u32(rdram, g + gr::kSecondsPerTick));
}

}  // namespace

void time_trial_ghosts_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t limit = mem_u8(rdram, g_ram_expanded.address) != 0 ? 4 : 2;
    if (runtime::mem_s32(rdram, g_game_type.address) != kGameTypeTimeTrial) return;
    // The cells are pointed at their headers and records on the first time trial only. They must
    // be set before bind_player and enter_ghost, which reach both arrays through them.
    if (mem_u8(rdram, g_ghosts_bound.address) == 0) {
        for (std::uint32_t j = 0; j < limit; ++j) {
            write_u32(rdram, g_save_header_cells.address + 4 * j, g_save_headers.address + kHeaderSize * j);
            write_u32(rdram, g_ghost_record_cells.address + 4 * j, g_ghost_records.address + gr::kSize * j);
        }
        write_u8(rdram, g_ghosts_bound.address, 1);
    }
    // On a restart the player count still includes the ghosts entered last time. One player with
    // two ghosts left it at 3, which would bind the ghosts as live players and leave their slots
    // closed to loading, so both counts start again from 1.
    const bool recording = mem_u8(rdram, g_race_restart.address) == 0;
    if (!recording) {
        runtime::write_u16(rdram, g_race_vehicle_count.address, 1);
        runtime::write_u16(rdram, g_player_count.address, 1);
    }
    const auto players = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount));
    std::uint32_t count = players;
    for (std::uint32_t p = 0; p < players; ++p) bind_player(rdram, ctx, p, recording);

    // Ghosts take the slots after the players, up to 2 or 4 by memory size. Since j and count
    // start equal and rise together, with every failure leaving the loop, each ghost's player
    // number equals its entrant number.
    for (std::uint32_t j = players; j < limit && j < kPlayerRecordCount; ++j) {
        const std::uint32_t cell = mem_u32(rdram, g_player_save_handles.address + 4 * j);
        if (cell == 0) break;
        // This routine takes its arguments in saved registers, s1 for the slot cell and s0 and s3
        // both 1, so an ordinary GuestCall would not pass them.
        const std::uint32_t opened = call_with_registers(rdram, ctx, routine::save_file_open,
                                                         {{runtime::kS1, cell}, {runtime::kS0, 1}, {runtime::kS3, 1}});
        // The slot is looked up after the open call and its chain tested down to the ghost record,
        // because enter_ghost writes through it at once.
        const std::uint32_t slot = follow(rdram, cell);
        if (opened == 0 || runtime::guest_ram_bytes_from(slot) < kSlotSize ||
            runtime::guest_ram_bytes_from(follow(rdram, follow(rdram, slot + kSlotGhostCell))) < gr::kSize) {
            break;
        }
        enter_ghost(rdram, ctx, j, slot, count);
        count += 1;
        runtime::write_u16(rdram, g_race_vehicle_count.address, static_cast<std::uint16_t>(count));
    }
    // The player count now includes the ghosts as well, which is why a restart must reset it.
    runtime::write_u16(rdram, g_player_count.address, static_cast<std::uint16_t>(count));
    runtime::write_u16(rdram, g_race_player_count.address, static_cast<std::uint16_t>(count));
}

namespace {

constexpr runtime::GuestFunctionRow kTimeTrialGhostsRows[] = {
    {routine::time_trial_ghosts_setup, time_trial_ghosts_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows time_trial_ghosts_rows() { return kTimeTrialGhostsRows; }

}  // namespace game
