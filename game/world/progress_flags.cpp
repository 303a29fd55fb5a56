// Each call rebuilds the rows from what the saves hold at that moment, so announcing newly
// earned items is a matter of comparing the tables before and after. A player whose save has
// no data loaded keeps the rows it had (its items are not taken away while its pak is out),
// except the w19 row, which always starts again from its base columns. Only rows of present
// players are written; the bytes between the tables belong to other data.
#include "game/world/progress_flags.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/present_players.h"
#include "game/world/progress_tables.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Each of the six masks contributes eight bits to either half, so a half sums to at most 48. The
// comparisons with 47 in earned_w13 therefore mean that every course bit is set.
constexpr std::uint32_t kCourseMasks = 6;  // the race tracks' unmirrored records
constexpr std::uint32_t kDistanceDivisor = 10;

// Only the exact value 1 turns a switch on; any other nonzero value counts as off.
bool switch_on(const std::uint8_t* rdram, const GuestGlobal& flag) { return mem_s16(rdram, flag.address) == 1; }

// The player's loaded SaveData, 0 when none (or when its chain leaves guest RAM).
std::uint32_t save_of(const std::uint8_t* rdram, std::uint32_t p) {
    return checked_save_data(rdram, player_own_save_cell(rdram, p));
}

// A Row is a window onto one player's bytes in a table, not a copy: each set lands in guest memory
// at once. The column is checked on every write, but the row number is not, so callers must pass a
// row the table has.
class Row {
public:
    // Rows lie back to back, one byte per column. Row 2 of the 13-column table, for example,
    // starts 26 bytes after the table's address.
    Row(std::uint8_t* rdram, const ProgressTable& table, std::uint32_t row)
        : rdram_(rdram), base_(table.address + table.columns * row), columns_(table.columns) {}
    void set(std::uint32_t column, bool value) {
        // A column past the row's end is dropped, since writing it would change the next player's
        // first columns or the data after the table.
        if (column < columns_) runtime::write_u8(rdram_, base_ + column, value ? 1 : 0);
    }
    void fill(bool value) {
        for (std::uint32_t c = 0; c < columns_; ++c) set(c, value);
    }

private:
    std::uint8_t* rdram_;
    std::uint32_t base_;
    std::uint32_t columns_;
};

std::uint32_t bits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t value) {
    return runtime::GuestCall(rdram, ctx).u32(value).u32(16).call(routine::bit_count);
}

struct MaskBits {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

// The two halves of each mask are counted apart because they earn different columns. A mask of
// 0x0307 adds 3 to low (0x07) and 2 to high (0x03). The stride is the size of the whole record, so
// first must already point at the mask field inside the first record.
MaskBits mask_bits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t first, std::uint32_t count,
                   std::uint32_t stride) {
    MaskBits total;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t mask = mem_u16(rdram, first + stride * k);
        total.low += bits(rdram, ctx, mask & 0xFF);
        total.high += bits(rdram, ctx, mask >> 8);
    }
    return total;
}

void earned_w13(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool all = switch_on(rdram, g_all_earned_w13);
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        Row row(rdram, kProgressW13, p);
        // The switch is tested before the save, so with it on even a player with no loaded data
        // gets a full row.
        if (all) {
            row.fill(true);
            continue;
        }
        const std::uint32_t data = save_of(rdram, p);
        if (data == 0) continue;
        // Columns 0 to 5 are granted to anyone with a loaded save. Columns 6 to 12 are cleared
        // here and then decided by the counts below.
        for (std::uint32_t c = 0; c < 13; ++c) row.set(c, c < 6);
        const MaskBits course =
            mask_bits(rdram, ctx, data + kSavedCourses + course_record::kProgressMask, kCourseMasks, kCourseRecordSize);
        const MaskBits event = mask_bits(rdram, ctx, data + kSavedEventTotals + event_totals::kProgressMask,
                                         kEventTotalsCount, kEventTotalsSize);
        // Out of 48 possible course bits, column 6 needs all the low ones, column 7 half of the
        // high ones (24) and column 8 three quarters of them (36).
        row.set(6, course.low > 47);
        row.set(7, course.high > 23);
        row.set(8, course.high > 35);
        row.set(9, event.low > 31);
        row.set(10, event.high > 15);
        row.set(11, event.high > 23);
        // The last column needs all four counts at once, including a full high course half, which
        // no earlier column asks for.
        row.set(12, course.low > 47 && course.high > 47 && event.low > 31 && event.high > 31);
    }
}

// The sum covers all kCourseCount records, not just the six whose masks are counted. It is added
// unsigned so that overflow wraps, then read as signed: a total of 2^31 or more turns negative and
// passes none of the distance thresholds.
std::int32_t distance_total(const std::uint8_t* rdram, std::uint32_t data) {
    std::uint32_t sum = 0;
    for (std::uint32_t k = 0; k < kCourseCount; ++k)
        sum += mem_u32(rdram, data + kSavedCourses + kCourseRecordSize * k + course_record::kDistance);
    return static_cast<std::int32_t>(sum);
}

// One pass fills four tables, since all of them depend on the same distance total. The save is
// tested before the switch here, so a player without loaded data keeps the old rows even when
// everything is switched on.
void earned_by_distance(std::uint8_t* rdram) {
    const bool all = switch_on(rdram, g_all_earned_w8_w9_w5_w6);
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        const std::uint32_t data = save_of(rdram, p);
        if (data == 0) continue;
        Row w8(rdram, kProgressW8, p);
        Row w9(rdram, kProgressW9, p);
        Row w5(rdram, kProgressW5, p);
        Row w6(rdram, kProgressW6, p);
        if (all) {
            // Columns 6 and 7 stay off even under the switch, matching the two constant false
            // entries in r8.
            for (std::uint32_t c = 0; c < 8; ++c) w8.set(c, c < 6);
            w9.fill(true);
            w5.fill(true);
            w6.fill(true);
            continue;
        }
        // The division drops the remainder, so a threshold is met only at the full multiple of
        // ten: a total of 1999 gives 199 and fails s > 199, while 2000 gives 200 and passes.
        const std::int32_t s = distance_total(rdram, data) / static_cast<std::int32_t>(kDistanceDivisor);
        const std::array<bool, 8> r8{true, true, s > 199, s > 199, s > 499, s > 499, false, false};
        const std::array<bool, 9> r9{true, true, true, s > 249, s > 499, s >= 800, s > 1199, s >= 1600, s >= 2000};
        // These columns are not in order of distance: column 3 comes first at 100, then column 1
        // at 300, column 4 at 600 and column 2 at 1200.
        const std::array<bool, 5> r5{true, s > 299, s > 1199, s > 99, s > 599};
        const std::array<bool, 6> r6{true, true, true, s > 149, s > 399, s > 699};
        for (std::uint32_t c = 0; c < r8.size(); ++c) w8.set(c, r8[c]);
        for (std::uint32_t c = 0; c < r9.size(); ++c) w9.set(c, r9[c]);
        for (std::uint32_t c = 0; c < r5.size(); ++c) w5.set(c, r5[c]);
        for (std::uint32_t c = 0; c < r6.size(); ++c) w6.set(c, r6[c]);
    }
}

void earned_w19(std::uint8_t* rdram) {
    const bool all = switch_on(rdram, g_all_earned_w19);
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        Row row(rdram, kProgressW19, p);
        if (all) {
            row.fill(true);
            continue;
        }
        // Clearing comes before the save test, so a player without data is left with the base
        // columns alone. It also clears columns 4 and 5, which earned_w4 sets again later.
        row.fill(false);
        for (std::uint32_t c : {0u, 1u, 2u, 3u, 6u, 7u, 8u, 9u, 14u}) row.set(c, true);
        const std::uint32_t data = save_of(rdram, p);
        if (data == 0) continue;
        std::uint32_t score = 0;
        for (std::uint32_t k = 0; k < kEventTotalsCount; ++k)
            score += mem_u32(rdram, data + kSavedEventTotals + kEventTotalsSize * k + event_totals::kScore);
        // The scores are summed unsigned and compared signed, so a sum of 2^31 or more counts as
        // negative and earns none of columns 15 to 18.
        const auto events = static_cast<std::int32_t>(score);
        std::int32_t versus = 0;
        for (std::uint32_t j = 0; j < kVersusCount; ++j)
            versus += mem_u16(rdram, data + kSavedVersus + kVersusSize * j + versus_record::kScoreFor);
        row.set(15, events >= 100000);
        row.set(16, events >= 250000);
        row.set(17, events >= 500000);
        row.set(18, events >= 1000000);
        row.set(10, versus > 99);
        row.set(11, versus > 249);
        row.set(12, versus > 499);
        row.set(13, versus > 999);
    }
}

// One nonzero count among the first, second and third places is enough; how many there are does
// not matter.
bool podium(const std::uint8_t* rdram, std::uint32_t data, std::uint32_t series_class) {
    const std::uint32_t record = data + kSavedSeries + kSeriesRecordSize * series_class;
    return mem_u16(rdram, record + series_record::kWon) != 0 || mem_u16(rdram, record + series_record::kSecond) != 0 ||
           mem_u16(rdram, record + series_record::kThird) != 0;
}

// The level flags carry no player index, so a reached level counts for every present player with a
// loaded save.
bool level(const std::uint8_t* rdram, std::uint32_t k) { return mem_u8(rdram, kProgressLevelFlags + k) != 0; }

// This shares its switch with earned_w19. When the switch is on, the w19 row has already been
// filled there, so only the w4 row is written on that path.
void earned_w4(std::uint8_t* rdram) {
    const bool all = switch_on(rdram, g_all_earned_w19);
    const bool expanded = mem_u8(rdram, g_ram_expanded.address) != 0;
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        Row w4(rdram, kProgressW4, p);
        if (all) {
            w4.fill(true);
            // Column 2 depends on the expanded memory flag and is withheld without it, even when
            // everything is switched on.
            if (!expanded) w4.set(2, false);
            continue;
        }
        const std::uint32_t data = save_of(rdram, p);
        if (data == 0) continue;
        // The w19 row is only added to here and never cleared, so the columns earned_w19 has just
        // set survive.
        Row w19(rdram, kProgressW19, p);
        w4.fill(false);
        w4.set(0, true);
        if (podium(rdram, data, 0) || level(rdram, 1)) {
            w4.set(1, true);
            w19.set(4, true);
        }
        // Without expanded memory the series move up one place: a podium in class 1 earns column
        // 3, which otherwise takes class 2. Column 2 and w19 column 5 then stay off.
        if (!expanded) {
            if (podium(rdram, data, 1) || level(rdram, 3)) w4.set(3, true);
            continue;
        }
        if (podium(rdram, data, 1) || level(rdram, 2)) {
            w4.set(2, true);
            w19.set(5, true);
        }
        if (podium(rdram, data, 2) || level(rdram, 3)) w4.set(3, true);
    }
}

}  // namespace

// earned_w19 must run before earned_w4: it clears the whole w19 row, and would wipe columns 4 and
// 5 if it came second.
void progress_count_compute(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    earned_w13(rdram, ctx);
    earned_by_distance(rdram);
    earned_w19(rdram);
    earned_w4(rdram);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::progress_count_compute, progress_count_compute, 0},
}};
}  // namespace

runtime::GuestFunctionRows progress_flag_rows() { return kRows; }

}  // namespace game
