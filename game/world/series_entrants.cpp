// Nothing of a series is stored but its class, the races run, the packed results and a seed:
// every caller rebuilds the entrants, the schedule and the standings from those, so the same
// bytes must always give the same series. The generator's draws come in a fixed order and the
// order is part of the result.
//
// The block can come from a Controller Pak or a typed code, so it is not trusted: a class
// outside the four counts as class 0, a series never holds more races than the 24 slots of the
// result arrays and the schedule, and races run beyond the series' length count as its length.
// A series player without loaded save data leaves everything as it was. Valid blocks give
// exactly the series the game always gave.
#include "game/world/series_entrants.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_division.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// The series tables of the game's data, read under the names of their other users too.
constexpr std::uint32_t kPlacePoints = kCodeWeights;       // word per result code, low byte = points
// This word is the number of tracks the class visits, not its number of races; run() multiplies it
// by two, or by four for class 3.
constexpr std::uint32_t kSeriesTrackCounts = kCodeLimits;  // word per class
constexpr std::uint32_t kSeriesClasses = 4;
// Class 3 lets the generator choose track, mirroring and mode for a race and visits a track up to
// four times. The other classes go through the tracks in order, once plain and once mirrored.
constexpr std::int32_t kShuffledClass = 3;
constexpr std::uint32_t kNames = 55;
constexpr std::uint32_t kCourses = 12;
constexpr std::uint32_t kMaxTrackUses = 4;
constexpr std::uint32_t kTracksWithoutExpansion = 5;
constexpr std::uint32_t kCodePortRow = 12;  // bytes per port of the typed code's points

// The state is a word in guest memory, not a member, so it outlives this object and any other
// writer of g_series_rng would change the series. A call moves it on by exactly one step; adding,
// dropping or reordering a call changes everything drawn after it.
class Generator {
public:
    explicit Generator(std::uint8_t* rdram) : rdram_(rdram) {}
    std::uint32_t next() {
        // The product and sum wrap at 32 bits, and the sequence depends on that. From state 0 the
        // next state is 12345, which returns 0 because only the upper half is handed out.
        const std::uint32_t s = runtime::mem_u32(rdram_, g_series_rng.address) * 1103515245u + 12345u;
        runtime::write_u32(rdram_, g_series_rng.address, s);
        return s >> 16;
    }
    // The result lies in 0 to range - 1: draw(55) gives 0..54. Only 15 bits enter the division, so
    // a range above 32768 could not be covered.
    std::uint32_t draw(std::uint32_t range) { return runtime::guest_divu(next() & 0x7FFF, range).remainder; }
    std::uint32_t bit() { return next() & 1; }

private:
    std::uint8_t* rdram_;
};

// A missing save stays 0 instead of becoming the bare block offset, so the caller can test the
// block address itself.
std::uint32_t series_block_of(const std::uint8_t* rdram, std::uint32_t player) {
    const std::uint32_t data = checked_save_data(rdram, player_own_save_cell(rdram, player));
    return data != 0 ? data + save_data::kBlock : 0;
}

// Reads three bits, lowest first, from a field packed without regard to byte borders. Race 2 uses
// bits 6 to 8: the top two bits of byte 0 and the lowest bit of byte 1. 24 races take 72 bits,
// exactly the 9 bytes of an entrant; pack_places in series_progress.cpp writes the same layout.
std::uint32_t result_code(const std::uint8_t* rdram, std::uint32_t field, std::uint32_t race) {
    std::uint32_t code = 0;
    for (std::uint32_t b = 0; b < 3; ++b) {
        const std::uint32_t k = 3 * race + b;
        code |= ((mem_u8(rdram, field + (k >> 3)) >> (k & 7)) & 1u) << b;
    }
    return code;
}

// A builder for one rebuild: run() derives the lengths and counts first, and the private steps
// rely on them. All results go to guest memory; nothing is kept here afterwards.
class SeriesBuild {
public:
    SeriesBuild(std::uint8_t* rdram, std::uint32_t block) : rdram_(rdram), block_(block), random_(rdram) {}

    void run() {
        // Seeding must come before the first draw. Starting from the saved seed on every rebuild
        // is what makes names, paces and schedule come out the same again.
        runtime::write_u32(rdram_, g_series_rng.address, mem_u32(rdram_, block_ + series_block::kSeed));
        // The byte is read as signed, so 0xFF is -1 and falls to class 0 instead of indexing far
        // past the tables.
        const std::int32_t stored_class = mem_s8(rdram_, block_ + series_block::kClass);
        class_ = stored_class >= 0 && stored_class < static_cast<std::int32_t>(kSeriesClasses) ? stored_class : 0;
        tracks_ = mem_u32(rdram_, kSeriesTrackCounts + 4 * static_cast<std::uint32_t>(class_));
        if (mem_u8(rdram_, g_ram_expanded.address) == 0 && tracks_ > kTracksWithoutExpansion)
            tracks_ = kTracksWithoutExpansion;
        // The use counters are one byte per track, and both the clearing loop below and uses()
        // index them by track, so the track count must not exceed their number.
        if (tracks_ > g_series_track_uses.width) tracks_ = g_series_track_uses.width;
        // Five tracks give 20 races in class 3 and 10 in the other classes; six tracks in class 3
        // give 24 and just fill the slots.
        races_ = static_cast<std::int8_t>((class_ == kShuffledClass ? 4 : 2) * tracks_);
        if (races_ > static_cast<std::int32_t>(kSeriesSlots)) races_ = kSeriesSlots;
        // series_race_record reads this length back after the rebuild to tell whether the series
        // is finished.
        write_u8(rdram_, g_progress_total.address, static_cast<std::uint8_t>(races_));
        // Two values come from the races run: how many results to read, and which race comes next.
        // With 3 of 10 run they are both 3; with all 10 run they are 10 and 9, since there is no
        // eleventh race to point at. A negative count leaves no results to read and no race to
        // schedule.
        const std::int32_t run = mem_s8(rdram_, block_ + series_block::kRacesRun);
        races_run_ = run < races_ ? run : races_;
        const std::int32_t index = run < races_ - 1 ? run : races_ - 1;
        write_u8(rdram_, kCourseEntryIndex, static_cast<std::uint8_t>(index));
        // Counts left by an earlier rebuild would make tracks look used up and change the
        // schedule.
        for (std::uint32_t t = 0; t < tracks_; ++t) write_u8(rdram_, g_series_track_uses.address + t, 0);

        // Entrants 0 to players_ - 1 are the players and the rest are computers. The count also
        // decides how many draws the names and paces take, so the same seed can give another
        // schedule when the number of players differs.
        const std::int32_t players = mem_s16(rdram_, g_player_count.address);
        players_ = players < 0 ? 0 : (players > static_cast<std::int32_t>(kEntrantCount) ? kEntrantCount : players);
        // names(), pace_rows() and schedule() draw from the generator and must keep this order.
        // results() and standings() draw nothing, but the standings need the points that results()
        // writes.
        names();
        pace_rows();
        schedule(index);
        results();
        standings();
    }

private:
    std::uint32_t computers() const { return kEntrantCount - players_; }

    // Gives each computer entrant a name number that no earlier computer entrant has. A repeated
    // number is simply drawn again, and that extra draw shifts all later ones, so the retry is
    // part of the sequence.
    void names() {
        for (std::uint32_t i = 0; i < computers(); ++i) {
            const std::uint32_t e = entrant_record(players_ + i);
            bool repeated = true;
            while (repeated) {
                const auto name = static_cast<std::uint8_t>(random_.draw(kNames));
                write_u8(rdram_, e + entrant::kNameIndex, name);
                repeated = false;
                for (std::uint32_t j = 0; j < i; ++j)
                    repeated |= mem_u8(rdram_, entrant_record(players_ + j) + entrant::kNameIndex) == name;
            }
        }
    }

    // Deals the pace rows of the table out to the computer entrants in shuffled order, then
    // shuffles the courses within the rows. Players' pace fields are not touched.
    void pace_rows() {
        const std::uint32_t a = computers();
        std::array<std::uint32_t, kEntrantCount> slot{};
        for (std::uint32_t k = 0; k < a; ++k) slot[k] = k;
        // A lone computer entrant has no other slot to exchange with.
        if (a > 1) {
            for (std::uint32_t k = 0; k < a; ++k) {
                // Starting r at k forces at least one draw, and drawing until it differs means a
                // slot is never exchanged with itself. The rejected draws count in the sequence
                // too.
                std::uint32_t r = k;
                while (r == k) r = random_.draw(a);
                std::swap(slot[k], slot[r]);
            }
        }
        for (std::uint32_t k = 0; k < a; ++k) {
            // slot[k] is the computer entrant that receives row k. A row is 12 words, hence 48
            // bytes, and is narrowed to u16 in the record.
            const std::uint32_t e = entrant_record(players_ + slot[k]);
            for (std::uint32_t m = 0; m < kCourses; ++m)
                write_u16(rdram_, e + entrant::kCoursePace + 2 * m,
                          static_cast<std::uint16_t>(mem_u32(rdram_, kSeriesPaceRows + 48 * k + 4 * m)));
        }
        // One pair of courses is drawn and exchanged in every computer's row alike, so the paces
        // that belonged together on a course stay together and only move to another course. The
        // draws are made even when there are no computer entrants.
        for (std::uint32_t m = 0; m < kCourses; ++m) {
            std::uint32_t r = m;
            while (r == m) r = random_.draw(kCourses);
            for (std::uint32_t e = players_; e < kEntrantCount; ++e) {
                const std::uint32_t pace = entrant_record(e) + entrant::kCoursePace;
                const std::uint16_t first = mem_u16(rdram_, pace + 2 * m);
                write_u16(rdram_, pace + 2 * m, mem_u16(rdram_, pace + 2 * r));
                write_u16(rdram_, pace + 2 * r, first);
            }
        }
    }

    std::uint8_t uses(std::uint32_t track) const { return mem_u8(rdram_, g_series_track_uses.address + track); }

    // Takes three draws, then settles conflicts by counting onward without drawing, so a race uses
    // the same number of draws whether or not it had to be changed. It reads the races before r,
    // so races must be built in ascending order.
    void shuffled_race(std::uint32_t r, std::uint32_t record) {
        namespace f = series_race_field;
        std::uint32_t track = random_.draw(tracks_ & 0xFFFF);
        std::uint32_t mirrored = random_.bit();
        std::uint32_t mode = random_.bit();
        if (r > 0) {
            // For the first full turn through the tracks the previous race's track is avoided as
            // well as any used four times. After that only the used-up ones are, so a track may
            // follow itself when it is the last one with uses left. With five tracks, only track 2
            // free and also previous, a draw of 4 passes 2 once and settles on it after 8 steps.
            const std::uint32_t previous = mem_u8(rdram_, series_race(r - 1) + f::kTrack);
            std::uint32_t steps = 0;
            // Each track is used at most four times in 4 x T races, so a free one always exists;
            // the bound only guards against a series longer than that.
            while (steps < 2 * tracks_ && ((track == previous && steps < tracks_) || uses(track) == kMaxTrackUses)) {
                track = track + 1 == tracks_ ? 0 : track + 1;
                ++steps;
            }
            // Looks for an earlier race with the same track, mirroring and mode. On a match the
            // pair steps through its four combinations, and the search restarts because the new
            // one may equal a race already passed. A track has at most three earlier races here,
            // so one combination is free.
            for (std::uint32_t changes = 0, j = 0; j < r && changes <= 4 * r;) {
                const std::uint32_t other = series_race(j);
                if (mem_u8(rdram_, other + f::kTrack) == track && mem_u8(rdram_, other + f::kMirrored) == mirrored &&
                    mem_u8(rdram_, other + f::kMirrorMode) == mode) {
                    // Treats the pair as a two-bit number and adds one: mirrored 1, mode 0 gives n
                    // = 2, so mirrored 0, mode 1; mirrored 1, mode 1 gives 4 and wraps to 0, 0.
                    const std::uint32_t n = mirrored + 2 * mode + 1;
                    mirrored = n & 1;
                    mode = (n & 3) >> 1;
                    ++changes;
                    j = 0;
                } else {
                    ++j;
                }
            }
        }
        write_u8(rdram_, record + f::kTrack, static_cast<std::uint8_t>(track));
        write_u8(rdram_, record + f::kMirrored, static_cast<std::uint8_t>(mirrored));
        write_u8(rdram_, record + f::kMirrorMode, static_cast<std::uint8_t>(mode));
        if (track < tracks_)
            write_u8(rdram_, g_series_track_uses.address + track, static_cast<std::uint8_t>(uses(track) + 1));
    }

    // Builds races 0 to last inclusive, from the first each time. As the draws run race by race,
    // raising last adds a race and leaves the earlier ones as they were.
    void schedule(std::int32_t last) {
        namespace f = series_race_field;
        for (std::int32_t i = 0; i <= last; ++i) {
            const auto r = static_cast<std::uint32_t>(i);
            const std::uint32_t record = series_race(r);
            if (class_ == kShuffledClass) {
                shuffled_race(r, record);
            } else {
                // With five tracks, race 7 is track 2 on its second, mirrored round.
                write_u8(rdram_, record + f::kTrack,
                         static_cast<std::uint8_t>(runtime::guest_divu(r, tracks_).remainder));
                write_u8(rdram_, record + f::kMirrored, r >= tracks_ ? 1 : 0);
            }
            const std::uint32_t fog_range =
                mem_u32(rdram_, kSeriesFogRanges + 4 * static_cast<std::uint32_t>(class_)) & 0xFFFF;
            // The table holds the highest value wanted, so one is added to include it. The
            // thresholds favour low levels: a range of 9 would give levels 0 to 3 the weights 4,
            // 3, 2 and 1.
            const std::uint32_t d = random_.draw(fog_range + 1);
            write_u8(rdram_, record + f::kFogLevel, d <= 3 ? 0 : d <= 6 ? 1 : d <= 8 ? 2 : 3);
            const std::uint32_t extra_range =
                mem_u32(rdram_, kSeriesExtraRanges + 4 * static_cast<std::uint32_t>(class_)) & 0xFFFF;
            write_u8(rdram_, record + f::kExtraSetting, static_cast<std::uint8_t>(random_.draw(extra_range + 1)));
        }
    }

    // Turns the packed results into per-race codes and points plus a total. A typed code brings
    // only totals, so its races show no result and the total starts from the code's points. With 3
    // races in the code and 5 run, races 0 to 2 get kNoResult while 3 and 4 are read from the
    // block and added.
    void results() {
        const bool from_code = mem_u8(rdram_, block_ + series_block::kFromCode) != 0;
        const std::uint32_t port = mem_u8(rdram_, player_record(mem_u8(rdram_, kCoursePlayer)) + player_field::kPort);
        const bool code_known = from_code && port < 4;
        // All six entrants have stored results only in a one-player series; otherwise four do, and
        // the other two end with 0 points. pack_places uses the same rule.
        const std::uint32_t carrying = players_ == 1 ? kEntrantCount : 4;
        const std::uint32_t races = races_ > 0 ? static_cast<std::uint32_t>(races_) : 0;
        for (std::uint32_t e = 0; e < kEntrantCount; ++e) {
            const std::uint32_t record = entrant_record(e);
            std::uint32_t points = 0;
            std::uint32_t r = 0;
            if (e < carrying) {
                if (code_known) points = mem_u16(rdram_, g_code_values.address + kCodePortRow * port + 2 * e);
                const std::uint32_t done = code_known ? mem_u8(rdram_, g_code_levels.address + port) : 0;
                for (; static_cast<std::int32_t>(r) < races_run_; ++r) {
                    std::uint8_t code = kNoResult;
                    std::uint8_t earned = 0;
                    if (!(from_code && r < done)) {
                        code = static_cast<std::uint8_t>(
                            result_code(rdram_, block_ + series_block::kResults + series_block::kResultBytes * e, r));
                        earned = static_cast<std::uint8_t>(mem_u32(rdram_, kPlacePoints + 4 * code) & 0xFF);
                        points += earned;
                    }
                    write_u8(rdram_, record + entrant::kResults + r, code);
                    write_u8(rdram_, record + entrant::kResultPoints + r, earned);
                }
            }
            write_u16(rdram_, record + entrant::kPoints, static_cast<std::uint16_t>(points));
            // r goes on from the last race filled in, so old results from a longer or further
            // advanced series are wiped up to this series' length.
            for (; r < races; ++r) {
                write_u8(rdram_, record + entrant::kResults + r, kNoResult);
                write_u8(rdram_, record + entrant::kResultPoints + r, 0);
            }
        }
    }

    // Only a strictly smaller total is exchanged, yet ties do not keep entrant order, because an
    // exchange can carry an entrant past its equal. Points 5, 5, 9, 0, 0, 0 put entrant 2 first,
    // then 1, then 0. Another sorting method could change the standings of tied entrants.
    void standings() {
        std::array<std::uint32_t, kEntrantCount> order{0, 1, 2, 3, 4, 5};
        const auto points = [&](std::uint32_t e) { return mem_u16(rdram_, entrant_record(e) + entrant::kPoints); };
        for (std::uint32_t i = 0; i + 1 < kEntrantCount; ++i)
            for (std::uint32_t j = i + 1; j < kEntrantCount; ++j)
                if (points(order[i]) < points(order[j])) std::swap(order[i], order[j]);
        // Standing 0 is the leader, and the six standings are always a permutation of 0 to 5.
        for (std::uint32_t k = 0; k < kEntrantCount; ++k)
            write_u8(rdram_, entrant_record(order[k]) + entrant::kStanding, static_cast<std::uint8_t>(k));
    }

    std::uint8_t* rdram_;
    std::uint32_t block_;
    Generator random_;
    std::int32_t class_ = 0;
    std::uint32_t tracks_ = 0;
    std::int32_t races_ = 0;
    // Results to read, which may equal races_; the index of the next race stops one short of that.
    std::int32_t races_run_ = 0;
    std::uint32_t players_ = 0;
};

}  // namespace

// Both early returns come before the first write, so entrants, schedule and generator state then
// still describe whatever was built last.
void race_entrants_setup(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const std::uint32_t player = mem_u8(rdram, kCoursePlayer);
    if (player >= kPlayerRecordCount) return;
    const std::uint32_t block = series_block_of(rdram, player);
    if (block == 0) return;
    SeriesBuild(rdram, block).run();
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kRows{{
    {routine::race_entrants_setup, race_entrants_setup, 0},
}};
}  // namespace

runtime::GuestFunctionRows series_entrant_rows() { return kRows; }

}  // namespace game
