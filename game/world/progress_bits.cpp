// Things a player achieves on a track are kept as bits of a 16-bit mask in the player's save
// data: on the six race tracks in the course record (and again in its copy), on the four
// arenas in the arena record; the tracks between keep none. The demo race neither reads nor
// sets them. A player's data is reached through its own save cell or, without one, the cell of
// its controller port; while no data is loaded there every test answers 1 and nothing is set.
#include "game/world/progress_bits.h"

#include "game/world/player_save_cell.h"
#include "game/world/saved_records.h"

#include "game/core_services/player_records.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kRaceTracks = 6;
constexpr std::uint32_t kFirstArena = 14;
constexpr std::uint32_t kTrackLimit = 18;

// A course's mask in the save data; the mirrored variant's record holds the copy.
constexpr std::uint32_t course_mask(std::uint32_t data, std::uint32_t course) {
    return data + kSavedCourses + kCourseRecordSize * course + course_record::kProgressMask;
}
constexpr std::uint32_t arena_mask(std::uint32_t data, std::uint32_t track) {
    return data + kSavedEventTotals + kEventTotalsSize * (track - kFirstArena) + event_totals::kProgressMask;
}
// Every mask lies below this far into the save data: where the mask of the track past the last
// arena would be.
constexpr std::uint32_t kSaveDataReach = arena_mask(0, kTrackLimit);

// The player's loaded save data, or 0; every link is checked against guest RAM.
std::uint32_t loaded_save_data(const std::uint8_t* rdram, std::uint32_t cell) {
    for (std::uint32_t link = 0, at = cell; link < 3; ++link) {
        if (runtime::guest_ram_bytes_from(at) < 4) return 0;
        at = mem_u32(rdram, at) + (link == 0 ? save_profile::kDataCell : 0);
        if (link == 2) return runtime::guest_ram_bytes_from(at) >= kSaveDataReach ? at : 0;
    }
    return 0;
}

std::int32_t current_track(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_current_track.address); }

bool keeps_mask(std::int32_t track) {
    return (track >= 0 && track < kRaceTracks) ||
           (track >= static_cast<std::int32_t>(kFirstArena) && track < static_cast<std::int32_t>(kTrackLimit));
}

std::uint32_t mask_address(std::uint32_t data, std::int32_t track) {
    const auto c = static_cast<std::uint32_t>(track);
    return track < kRaceTracks ? course_mask(data, c) : arena_mask(data, c);
}

bool demo_race(const std::uint8_t* rdram) { return (mem_u32(rdram, g_game_mode.address) & mode_bit::kDemoRace) != 0; }

}  // namespace

void progress_bit_test(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t bit = runtime::arg_u32(rdram, ctx, 1) & 31u;
    const std::int32_t track = current_track(rdram);
    const std::uint32_t data =
        keeps_mask(track) && !demo_race(rdram) ? loaded_save_data(rdram, player_save_cell(rdram, p)) : 0;
    if (data == 0) {
        runtime::return_u32(ctx, 1);
        return;
    }
    runtime::return_u32(ctx, (1u << bit) & mem_u16(rdram, mask_address(data, track)));
}

void progress_bit_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t p = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t bit = runtime::arg_u32(rdram, ctx, 1) & 31u;
    const std::int32_t track = current_track(rdram);
    if (demo_race(rdram) || !keeps_mask(track)) return;
    const std::uint32_t cell = player_save_cell(rdram, p);
    const std::uint32_t data = loaded_save_data(rdram, cell);
    if (data == 0) return;
    auto set = [&](std::uint32_t address) {
        runtime::write_u16(rdram, address, static_cast<std::uint16_t>(mem_u16(rdram, address) | (1u << bit)));
    };
    set(mask_address(data, track));
    if (track < kRaceTracks) set(course_mask(data, static_cast<std::uint32_t>(track + kRaceTracks)));
    if (player_has_own_save(rdram, p)) {
        runtime::GuestCall(rdram, ctx)
            .u32(cell)
            .u32(runtime::mem_u8(rdram, g_current_track.address))
            .call(routine::save_record_pair_commit);
    }
}

void player_scores_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).u32(g_player_score_bytes.address).u32(0).u32(16).call(routine::memset);
    runtime::GuestCall(rdram, ctx).u32(g_type6_side_out.address).u32(0).u32(4).call(routine::memset);
}

namespace {

constexpr runtime::GuestFunctionRow kProgressBitsRows[] = {
    {routine::progress_bit_test, progress_bit_test, 0},
    {routine::progress_bit_set, progress_bit_set, 0},
    {routine::player_scores_clear, player_scores_clear, 0},
};

}  // namespace

runtime::GuestFunctionRows progress_bits_rows() { return kProgressBitsRows; }

}  // namespace game
