// The tables are read by the front end with indexes it computes; a row or column that would
// land outside guest RAM reads as 0 rather than touching host memory. The column tests read
// only the rows of present players, so a flag left in a departed player's row counts for
// nothing.
//
// The totals add one save at a time: counters wrap as the saved fields do, the two best
// values keep the larger (unsigned) or the better time, the progress masks are ORed. Fields
// the table does not name (checksums, best-of lists, the series' best time) stay as the
// records screen cleared them; the lists are merged by the save system on its own.
#include "game/world/progress_tables.h"

#include <array>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Tests one column over the rows of the present players. The scan goes on after a hit, which
// cannot change the answer because any is only ever raised to 1.
void column_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const ProgressTable& table) {
    const std::int32_t column = runtime::arg_s32(rdram, ctx, 0);
    std::uint32_t any = 0;
    for (std::int32_t r = 0; r < mem_s16(rdram, g_player_count.address); ++r) {
        // The offset is worked out in signed arithmetic and then added modulo 2^32, so a negative
        // column moves the address down. In the 4-column table, row 2 and column 3 give offset 11.
        const std::uint32_t at =
            table.address + static_cast<std::uint32_t>(r * static_cast<std::int32_t>(table.columns) + column);
        // The range test must come first, because the && keeps the read from happening when no
        // guest RAM is left at that address.
        if (runtime::guest_ram_bytes_from(at) > 0 && runtime::mem_s8(rdram, at) != 0) any = 1;
    }
    runtime::return_u32(ctx, any);
}

// The table is a template parameter, so every instantiation has the plain two-argument signature
// that the function rows hold, with no wrapper state to carry the table.
template <const ProgressTable& Table>
void byte_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t row = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t column = runtime::arg_s32(rdram, ctx, 1);
    const std::uint32_t at =
        Table.address + static_cast<std::uint32_t>(row * static_cast<std::int32_t>(Table.columns) + column);
    // The byte is sign-extended, so a stored 0xFF comes back as -1 and not 255.
    runtime::return_s32(ctx, runtime::guest_ram_bytes_from(at) > 0 ? runtime::mem_s8(rdram, at) : 0);
}

// Each member fixes both the operation and the width of the field it touches. Pairing an offset
// with the wrong width would read and write part of the neighbouring field.
enum class Combine { AddU16, AddU32, AddF32, OrU16, MaxU32, MaxU16, BestTime };

// A single offset serves both sides, because a record in the totals is laid out like the record in
// the save.
struct Field {
    std::uint32_t offset;
    Combine how;
};

// Folds one saved field into its total. Only the total is written; the player's save is left as it
// was.
void combine(std::uint8_t* rdram, std::uint32_t total, std::uint32_t source, Combine how) {
    switch (how) {
        case Combine::AddU16:
            // The addition is done in int and cut back to 16 bits, so 65535 plus 2 is stored as 1.
            write_u16(rdram, total, static_cast<std::uint16_t>(mem_u16(rdram, total) + mem_u16(rdram, source)));
            break;
        case Combine::AddU32:
            write_u32(rdram, total, mem_u32(rdram, total) + mem_u32(rdram, source));
            break;
        case Combine::AddF32:
            write_f32(rdram, total, mem_f32(rdram, total) + mem_f32(rdram, source));
            break;
        case Combine::OrU16:
            write_u16(rdram, total, static_cast<std::uint16_t>(mem_u16(rdram, total) | mem_u16(rdram, source)));
            break;
        case Combine::MaxU32:
            if (mem_u32(rdram, source) > mem_u32(rdram, total)) write_u32(rdram, total, mem_u32(rdram, source));
            break;
        case Combine::MaxU16:
            if (mem_u16(rdram, source) > mem_u16(rdram, total)) write_u16(rdram, total, mem_u16(rdram, source));
            break;
        case Combine::BestTime: {
            const float best = mem_f32(rdram, total);
            const float time = mem_f32(rdram, source);
            // Zero stands for no time on either side. A saved 0 is ignored, and a total of 0 takes
            // the first real time it meets. With a best of 60.0, a saved 62.5 changes nothing and
            // 58.0 replaces it.
            if (time > 0.0f && (best == 0.0f || best > time)) write_f32(rdram, total, time);
            break;
        }
    }
}

namespace crf = course_record;
// The bare offsets from 0x44 to 0x54 are nine adjacent 16-bit counters, two bytes apart. A field
// missing from a list is simply not totalled.
constexpr std::array<Field, 12> kCourseFields{{
    {crf::kTotalTime, Combine::AddF32},
    {0x44, Combine::AddU16},
    {0x46, Combine::AddU16},
    {0x48, Combine::AddU16},
    {0x4A, Combine::AddU16},
    {0x4C, Combine::AddU16},
    {0x4E, Combine::AddU16},
    {0x50, Combine::AddU16},
    {0x52, Combine::AddU16},
    {0x54, Combine::AddU16},
    {crf::kDistance, Combine::AddU32},
    {crf::kProgressMask, Combine::OrU16},
}};
// The two best values keep a maximum, so a game-wide best comes from a single save, while the rest
// are sums over the saves. The bare offsets are ten 32-bit counters, four bytes apart.
constexpr std::array<Field, 16> kEventFields{{
    {event_totals::kBestCombo, Combine::MaxU32},
    {event_totals::kBestPerMinute, Combine::MaxU32},
    {event_totals::kScore, Combine::AddU32},
    {event_totals::kMinutes, Combine::AddU16},
    {event_totals::kRespawns, Combine::AddU16},
    {0x14, Combine::AddU32},
    {0x18, Combine::AddU32},
    {0x1C, Combine::AddU32},
    {0x20, Combine::AddU32},
    {0x24, Combine::AddU32},
    {0x28, Combine::AddU32},
    {0x2C, Combine::AddU32},
    {0x30, Combine::AddU32},
    {0x34, Combine::AddU32},
    {0x38, Combine::AddU32},
    {event_totals::kProgressMask, Combine::OrU16},
}};
constexpr std::array<Field, 4> kVersusFields{{
    {versus_record::kMatches, Combine::AddU16},
    {versus_record::kWins, Combine::AddU16},
    {versus_record::kScoreFor, Combine::AddU16},
    {versus_record::kScoreAgainst, Combine::AddU16},
}};
constexpr std::array<Field, 7> kSingleRunFields{{
    {single_run::kBestTime, Combine::BestTime},
    {single_run::kTotalTime, Combine::AddF32},
    {0x0C, Combine::AddU16},
    {0x0E, Combine::AddU16},
    {0x10, Combine::AddU16},
    {0x12, Combine::AddU16},
    {0x14, Combine::AddU16},
}};
// The best points are the largest of any save, whereas the total points add up, so the two must
// not share a rule.
constexpr std::array<Field, 8> kSeriesFields{{
    {0x04, Combine::AddU16},
    {0x06, Combine::AddU16},
    {0x08, Combine::AddU16},
    {0x0A, Combine::AddU16},
    {0x0C, Combine::AddU16},
    {0x0E, Combine::AddU16},
    {series_record::kBestPoints, Combine::MaxU16},
    {series_record::kTotalPoints, Combine::AddU32},
}};

// Describes one array of records to fold. The two bases differ in kind: saved is an offset from
// the start of the loaded save data, while totals is used as a complete guest address.
struct Part {
    std::uint32_t saved;
    std::uint32_t totals;
    std::uint32_t count;
    std::uint32_t size;
    // This points into the constexpr arrays above, which have static storage and so outlive every
    // use of the part.
    const Field* fields;
    std::uint32_t field_count;
};

// The field count is taken from the array's type, so adding a line to a field list needs no second
// edit here.
template <std::size_t N>
constexpr Part part(std::uint32_t saved, std::uint32_t totals, std::uint32_t count, std::uint32_t size,
                    const std::array<Field, N>& fields) {
    return {saved, totals, count, size, fields.data(), static_cast<std::uint32_t>(N)};
}

// The parts touch separate arrays, so their order does not matter. The single run is one record
// and not an array, hence its count of 1.
const std::array<Part, 5> kParts{{
    part(kSavedCourses, kTotalsCourses, kCourseCount, kCourseRecordSize, kCourseFields),
    part(kSavedEventTotals, kTotalsEventTotals, kEventTotalsCount, kEventTotalsSize, kEventFields),
    part(kSavedVersus, kTotalsVersus, kVersusCount, kVersusSize, kVersusFields),
    part(kSavedSingleRun, kTotalsSingleRun, 1, kSingleRunSize, kSingleRunFields),
    part(kSavedSeries, kTotalsSeries, kSeriesClassCount, kSeriesRecordSize, kSeriesFields),
}};

}  // namespace

void grid_column_any_w19(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { column_any(rdram, ctx, kProgressW19); }
void grid_column_any_w4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { column_any(rdram, ctx, kProgressW4); }
// The other getters follow the same pattern: the width in the name selects the table, and with it
// the row stride that byte_get multiplies by.
void grid_byte_get_w13(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { byte_get<kProgressW13>(rdram, ctx); }
void grid_byte_get_w8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { byte_get<kProgressW8>(rdram, ctx); }
void grid_byte_get_w9(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { byte_get<kProgressW9>(rdram, ctx); }
void grid_byte_get_w5(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { byte_get<kProgressW5>(rdram, ctx); }
void grid_byte_get_w6(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) { byte_get<kProgressW6>(rdram, ctx); }

// Despite its name this adds to the byte and does not replace it, so calling it twice with 3
// raises the score by 6.
void player_byte_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Only the low eight bits of the row and column count, read as signed: an argument of 0xFF
    // means -1.
    const auto row = static_cast<std::int8_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto column = static_cast<std::int8_t>(runtime::arg_u32(rdram, ctx, 1));
    // A row is four bytes wide, so row 2 and column 1 give offset 9.
    const std::uint32_t at = g_player_score_bytes.address + static_cast<std::uint32_t>(4 * row + column);
    // The sum is kept modulo 256: 250 plus 10 stores 4, and an amount of 0xFFFFFFFF takes one
    // away.
    runtime::write_u8(rdram, at,
                      static_cast<std::uint8_t>(runtime::mem_u8(rdram, at) + runtime::arg_u32(rdram, ctx, 2)));
}

// Nothing here clears the totals or remembers which saves were added. The caller must start from
// cleared totals and pass each save once, or its counters are counted twice.
void stats_accumulate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t data = checked_save_data(rdram, runtime::arg_u32(rdram, ctx, 0));
    // With no loaded data the totals stay untouched, so an empty cell adds nothing.
    if (data == 0) return;
    // Record k of a save always goes to record k of the totals. The distance of course 2, for
    // example, is read at data + kSavedCourses + 2 * kCourseRecordSize + kDistance and added at
    // the same place after kTotalsCourses.
    for (const Part& p : kParts)
        for (std::uint32_t k = 0; k < p.count; ++k)
            for (std::uint32_t f = 0; f < p.field_count; ++f)
                combine(rdram, p.totals + p.size * k + p.fields[f].offset,
                        data + p.saved + p.size * k + p.fields[f].offset, p.fields[f].how);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 9> kRows{{
    {routine::grid_column_any_w4, grid_column_any_w4, 0},
    {routine::grid_byte_get_w6, grid_byte_get_w6, 0},
    {routine::grid_byte_get_w5, grid_byte_get_w5, 0},
    {routine::grid_byte_get_w8, grid_byte_get_w8, 0},
    {routine::grid_byte_get_w9, grid_byte_get_w9, 0},
    {routine::grid_byte_get_w13, grid_byte_get_w13, 0},
    {routine::grid_column_any_w19, grid_column_any_w19, 0},
    {routine::stats_accumulate, stats_accumulate, 0},
    {routine::player_byte_set, player_byte_set, 0},
}};
}  // namespace

runtime::GuestFunctionRows progress_table_rows() { return kRows; }

}  // namespace game
