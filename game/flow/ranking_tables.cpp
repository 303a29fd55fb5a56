// A profile's rows are its five best times of each track, ascending with empty places (0.0)
// last, so merging them into a ranking row is one pass: each of the profile's times goes to the
// first place that is empty or holds a worse time, pushing the rest one place down (the fifth
// drops out), and the next time looks only from there on. An equal time never displaces the
// one already there, so the profile merged first keeps its place.
#include "game/flow/ranking_tables.h"

#include <array>

#include "game/flow/save_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kRecordBytes = 96;
constexpr std::uint32_t kRowBytes = 4 * kRankingPlaces;
constexpr std::uint32_t kOwnerTrackBytes = kRankingRows * kRowBytes;
constexpr std::uint32_t kNoOwner = 0xFFFFFFFFu;
// In a track record the rows follow its checksum word; in the save data the twelve records are
// those of tracks 0..5 and 19..24, one after the other.
constexpr std::uint32_t kRowsInRecord = 4;
constexpr std::uint32_t kFirstSavedTime = save_data::kTrackRecords0To5 + kRowsInRecord;

void fill(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t address, std::uint32_t bytes) {
    GuestCall(rdram, ctx).u32(address).u32(0).u32(bytes).call(routine::memset);
}

std::uint32_t time_at(std::uint32_t track, std::uint32_t row, std::uint32_t place) {
    return g_group_records.address + kRecordBytes * track + kRowsInRecord + kRowBytes * row + 4 * place;
}
std::uint32_t owner_at(std::uint32_t track, std::uint32_t row, std::uint32_t place) {
    return g_group_lists.address + kOwnerTrackBytes * track + kRowBytes * row + 4 * place;
}

void merge_row(std::uint8_t* rdram, std::uint32_t context, std::uint32_t source, std::uint32_t track,
               std::uint32_t row) {
    std::uint32_t next = 0;
    float time = mem_f32(rdram, source);
    for (std::uint32_t place = 0; place < kRankingPlaces; ++place) {
        const float kept = mem_f32(rdram, time_at(track, row, place));
        if (!(time > 0.0f) || !(kept == 0.0f || kept > time)) continue;
        for (std::uint32_t p = kRankingPlaces - 1; p > place; --p) {
            write_f32(rdram, time_at(track, row, p), mem_f32(rdram, time_at(track, row, p - 1)));
            write_u32(rdram, owner_at(track, row, p), mem_u32(rdram, owner_at(track, row, p - 1)));
        }
        write_f32(rdram, time_at(track, row, place), time);
        write_u32(rdram, owner_at(track, row, place), context);
        ++next;
        time = next < kRankingPlaces ? mem_f32(rdram, source + 4 * next) : 0.0f;
    }
}

}  // namespace

void ranking_tables_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (const GuestGlobal& table : {g_group_records, g_ranking_records_14_to_17, g_ranking_records_6_to_13,
                                     g_ranking_record_18, g_ranking_entries}) {
        fill(rdram, ctx, table.address, table.width);
    }
}

void ranking_tables_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::ranking_tables_clear);
    for (std::uint32_t word = 0; word < g_group_lists.width; word += 4) {
        write_u32(rdram, g_group_lists.address + word, kNoOwner);
    }
    fill(rdram, ctx, g_ranking_reset_block_a.address, g_ranking_reset_block_a.width);
    fill(rdram, ctx, g_ranking_reset_block_b.address, g_ranking_reset_block_b.width);
}

void ranking_tables_merge(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t data = save_data_of(rdram, context);
    if (data == 0) return;
    for (std::uint32_t track = 0; track < kRankingTracks; ++track) {
        for (std::uint32_t row = 0; row < kRankingRows; ++row) {
            merge_row(rdram, context, data + kFirstSavedTime + kRecordBytes * track + kRowBytes * row, track, row);
        }
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRankingTablesRows[] = {
    {routine::ranking_tables_merge, ranking_tables_merge, 0},
    {routine::ranking_tables_clear, ranking_tables_clear, 0},
    {routine::ranking_tables_reset, ranking_tables_reset, 0},
};

}  // namespace

runtime::GuestFunctionRows ranking_tables_rows() { return kRankingTablesRows; }

}  // namespace game
