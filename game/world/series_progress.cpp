// The series block is the player's own record of the series: the places are packed three bits
// a race into each entrant's field and the whole block is committed with its checksum. A race
// number outside the 24 slots packs nothing (the field would overflow into the next entrant's),
// and a class outside the four is taken as class 0, as the entrants' rebuild takes it. Without
// loaded save data there is no series to record.
#include "game/world/series_progress.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "game/world/series_entrants.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// The same class whose schedule the entrants' rebuild shuffles.
constexpr std::int32_t kLevelRuleClass = 3;
constexpr std::uint32_t kPortCells = 4;

std::uint32_t series_player(const std::uint8_t* rdram) { return mem_u8(rdram, kCoursePlayer); }

// Gives the address of the player's save cell word, not its content: callers read it for a commit,
// and series_final_stats_update may also fill it.
std::uint32_t save_cell_word(std::uint32_t player) { return player_record(player) + player_field::kSaveContext; }

// The series player's loaded SaveData, 0 when none.
std::uint32_t series_data(const std::uint8_t* rdram) {
    const std::uint32_t player = series_player(rdram);
    if (player >= kPlayerRecordCount) return 0;
    return checked_save_data(rdram, player_own_save_cell(rdram, player));
}

// The result indexes the four class records in both the save and the totals, so it must stay below
// 4.
std::uint32_t series_class(const std::uint8_t* rdram, std::uint32_t block) {
    const std::int32_t c = mem_s8(rdram, block + series_block::kClass);
    return c >= 0 && c < static_cast<std::int32_t>(kSeriesClassCount) ? static_cast<std::uint32_t>(c) : 0;
}

// Standings and points are those of the last rebuild, so they are current only after
// rebuild_series has run on the updated block.
std::uint32_t standing(const std::uint8_t* rdram, std::uint32_t e) {
    return mem_u8(rdram, entrant_record(e) + entrant::kStanding);
}
std::uint32_t points(const std::uint8_t* rdram, std::uint32_t e) {
    return mem_u16(rdram, entrant_record(e) + entrant::kPoints);
}

// Writes one race's places into the block for the race kCourseEntryIndex names, so it must run
// before a rebuild moves that index. The caller's array is used up: places are shifted out of it
// bit by bit.
void pack_places(std::uint8_t* rdram, std::uint32_t block, std::uint32_t places) {
    const std::uint32_t count = mem_s16(rdram, g_player_count.address) == 1 ? kEntrantCount : 4;
    // Entrant 0's field is for the series player, whose standing class_record counts. When that is
    // player 1 the first two places therefore change seats. This happens even if the race number
    // is then refused.
    if (series_player(rdram) > 0) {
        const std::uint8_t first = mem_u8(rdram, places);
        write_u8(rdram, places, mem_u8(rdram, places + 1));
        write_u8(rdram, places + 1, first);
    }
    const std::int32_t race = mem_s8(rdram, kCourseEntryIndex);
    if (race < 0 || race >= static_cast<std::int32_t>(kSeriesSlots)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t field = block + series_block::kResults + series_block::kResultBytes * i;
        std::uint8_t place = mem_u8(rdram, places + i);
        // Stores the lowest bit first, as result_code reads it. Place 5 (binary 101) in race 2
        // sets bit 6 and clears bit 7 of byte 0, then sets bit 0 of byte 1. Clearing matters as
        // much as setting, since the field may hold bits from before.
        for (std::uint32_t b = 0; b < 3; ++b) {
            const std::uint32_t k = 3 * static_cast<std::uint32_t>(race) + b;
            const std::uint32_t at = field + (k >> 3);
            const auto bit = static_cast<std::uint8_t>(1u << (k & 7));
            const std::uint8_t byte = mem_u8(rdram, at);
            write_u8(rdram, at,
                     (place & 1) != 0 ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit));
            place = static_cast<std::uint8_t>(place >> 1);
        }
        write_u8(rdram, places + i, place);
    }
}

// A good standing in the level-rule class raises the level, the more so the lower it is.
void raise_level(std::uint8_t* rdram, std::uint32_t block) {
    // With more than one player the better placed of entrants 0 and 1 counts.
    std::uint32_t best = standing(rdram, 0);
    if (mem_s16(rdram, g_player_count.address) != 1 && standing(rdram, 1) < best) best = standing(rdram, 1);
    // The standings are a permutation, so exactly one entrant matches each test and the lead is
    // never negative.
    std::uint32_t leader = 0;
    std::uint32_t second = 0;
    for (std::uint32_t e = 0; e < kEntrantCount; ++e) {
        if (standing(rdram, e) == 0) leader = e;
        if (standing(rdram, e) == 1) second = e;
    }
    const std::int32_t lead =
        static_cast<std::int32_t>(points(rdram, leader)) - static_cast<std::int32_t>(points(rdram, second));
    const std::uint32_t level = mem_u8(rdram, block + series_block::kLevel);
    bool raise = false;
    switch (best) {
        case 0:
            // A win always raises levels 0 to 2, but level 3 needs a lead of 6 points and level 4
            // a lead of 20; level 5 is the top. At level 4 a lead of 19 changes nothing.
            raise = (level < 5 && lead >= 20) || (level < 4 && lead >= 6) || level < 3;
            break;
        case 1:
            raise = level < 3;
            break;
        case 2:
            raise = level < 2;
            break;
        case 3:
            raise = level == 0;
            break;
        default:
            break;
    }
    if (raise) write_u8(rdram, block + series_block::kLevel, static_cast<std::uint8_t>(level + 1));
}

// Adds the finished series to one class record. The caller runs it once on the save's copy and
// once on the totals' copy, and each is compared with its own bests. The u16 counters wrap after
// 65535.
void class_record(std::uint8_t* rdram, std::uint32_t record, std::uint32_t block) {
    namespace s = series_record;
    const auto add = [&](std::uint32_t offset) {
        write_u16(rdram, record + offset, static_cast<std::uint16_t>(mem_u16(rdram, record + offset) + 1));
    };
    add(s::kCompleted);
    const std::uint32_t place = standing(rdram, 0);
    if (place == 0) add(s::kWon);
    if (place == 1) add(s::kSecond);
    if (place == 2) add(s::kThird);
    if (mem_s8(rdram, g_race_skip_ready_test.address) != 0) {
        add(s::kSkipReady);
        if (place < 3) add(s::kSkipReadyPodium);
    }
    const std::uint32_t earned = points(rdram, 0);
    write_u32(rdram, record + s::kTotalPoints, mem_u32(rdram, record + s::kTotalPoints) + earned);
    if (earned > mem_u16(rdram, record + s::kBestPoints))
        write_u16(rdram, record + s::kBestPoints, static_cast<std::uint16_t>(earned));
    const float total = mem_f32(rdram, block + series_block::kTotalTime);
    const float best = mem_f32(rdram, record + s::kBestTime);
    // 0.0 stands for no time yet, so it must be tested apart: no real time would ever be smaller
    // than it.
    if (best == 0.0f || total < best) write_f32(rdram, record + s::kBestTime, total);
}

// The setup leaves the index on the next race, while the callers here still mean the one just run.
// With 3 races of a longer series run, it leaves 3 and this makes it 2. Before the first race the
// index becomes -1, which pack_places refuses.
void rebuild_series(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::race_entrants_setup);
    write_u8(rdram, kCourseEntryIndex, static_cast<std::uint8_t>(mem_s8(rdram, kCourseEntryIndex) - 1));
}

}  // namespace

// Records one finished race: argument 0 is the address of the places, one byte per entrant, and
// argument 1 the race time. Places, count and time go into the block first, because the rebuild
// derives points and standings from them, and the later steps use those.
void series_race_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t places = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t time_bits = runtime::arg_u32(rdram, ctx, 1);
    // The time comes as the raw bits of a float, so it is reinterpreted through the register and
    // not converted as an integer.
    runtime::set_fpr_bits(*ctx, 12, time_bits);
    const float time = runtime::fpr_float(*ctx, 12);
    const std::uint32_t data = series_data(rdram);
    if (data == 0) return;
    const std::uint32_t block = data + save_data::kBlock;
    pack_places(rdram, block, places);
    write_u8(rdram, block + series_block::kRacesRun,
             static_cast<std::uint8_t>(mem_u8(rdram, block + series_block::kRacesRun) + 1));
    write_f32(rdram, block + series_block::kTotalTime, mem_f32(rdram, block + series_block::kTotalTime) + time);
    rebuild_series(rdram, ctx);
    // The rebuild has just written the series length, and the final statistics need its points and
    // standings as well as the total time added above.
    if (mem_s8(rdram, block + series_block::kRacesRun) >= mem_s8(rdram, g_progress_total.address))
        GuestCall(rdram, ctx).call(routine::series_final_stats_update);
    if (mem_s8(rdram, block + series_block::kClass) == kLevelRuleClass) raise_level(rdram, block);
    // The commit comes last so that its checksum covers the results, the count, the time and a
    // raised level.
    GuestCall(rdram, ctx).u32(mem_u32(rdram, save_cell_word(series_player(rdram)))).call(routine::save_block_commit);
}

void series_final_stats_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t player = series_player(rdram);
    if (player >= kPlayerRecordCount) return;
    // An empty save cell word is pointed at the cell of the player's own port, four bytes per
    // port, before the commit below passes it on. A port outside the four leaves it empty.
    if (mem_u32(rdram, save_cell_word(player)) == 0) {
        const std::uint32_t port = mem_u8(rdram, player_record(player) + player_field::kPort);
        if (port < kPortCells) write_u32(rdram, save_cell_word(player), g_port_profile_ptrs.address + 4 * port);
    }
    const std::uint32_t data = series_data(rdram);
    if (data == 0) return;
    const std::uint32_t block = data + save_data::kBlock;
    const std::uint32_t c = series_class(rdram, block);
    class_record(rdram, data + kSavedSeries + kSeriesRecordSize * c, block);
    class_record(rdram, kTotalsSeries + kSeriesRecordSize * c, block);
    GuestCall(rdram, ctx).u32(mem_u32(rdram, save_cell_word(player))).u32(c).call(routine::save_entry_commit);
}

// Packs the series into a code that a later rebuild can start from. Single results do not fit in;
// only the six totals go along, which is why results() shows no result for races that came from a
// code. Without save data the destination is left untouched.
void series_code_generate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t data = series_data(rdram);
    if (data == 0) return;
    const std::uint32_t block = data + save_data::kBlock;
    rebuild_series(rdram, ctx);
    // 86 is the sum of the widths written below: 3 + 1 + 5 + 20 + 3 and six times 9. Changing a
    // field means changing this number too.
    GuestCall(rdram, ctx).u32(86).u32(14).call(routine::bitbuf_init);
    const auto write = [&](std::uint32_t value, std::uint32_t bits) {
        GuestCall(rdram, ctx).u32(value).u32(bits).call(routine::bitbuf_write);
    };
    write(mem_u8(rdram, block + series_block::kClass), 3);
    write(mem_u8(rdram, block + series_block::kFlag), 1);
    write(mem_u8(rdram, block + series_block::kRacesRun), 5);
    write(mem_u32(rdram, block + series_block::kSeed), 20);
    write(mem_u8(rdram, block + series_block::kLevel), 3);
    // The points come from the rebuild above, not from the block. Nine bits hold totals up to 511.
    for (std::uint32_t e = 0; e < kEntrantCount; ++e) write(points(rdram, e), 9);
    GuestCall(rdram, ctx).u32(destination).call(routine::bitbuf_encode);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 3> kRows{{
    {routine::series_code_generate, series_code_generate, 0},
    {routine::series_final_stats_update, series_final_stats_update, 0},
    {routine::series_race_record, series_race_record, 0},
}};
}  // namespace

runtime::GuestFunctionRows series_progress_rows() { return kRows; }

}  // namespace game
