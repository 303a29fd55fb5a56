#pragma once
// The records a race adds to: each lives twice, once in a player's SaveData (a section of its
// own, committed with its checksum) and once in the game-wide totals the records screens show,
// with the same layout. The race end updates both; the records screen rebuilds the totals from
// every save it can reach.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/system_services/pak_saves/save_records.h"

namespace game {

// Course records: one per track and variant (k = track, + 6 on the mirrored variant).
inline constexpr std::uint32_t kCourseCount = 12;
inline constexpr std::uint32_t kCourseRecordSize = 96;
inline constexpr std::uint32_t kBestOfLists = 3;  // best laps, best average laps, best race times
inline constexpr std::uint32_t kBestOfSlots = 5;
namespace course_record {
inline constexpr std::uint32_t kLists = 0x04;  // three lists of five ascending floats, 0.0 = empty
inline constexpr std::uint32_t kListBytes = 20;
inline constexpr std::uint32_t kTotalTime = 0x40;  // float
inline constexpr std::uint32_t kLaps = 0x44;       // u16 counters from here to +0x54
inline constexpr std::uint32_t kRaces = 0x46;
inline constexpr std::uint32_t kFirstPlaces = 0x48;
inline constexpr std::uint32_t kSecondPlaces = 0x4A;
inline constexpr std::uint32_t kThirdPlaces = 0x4C;
inline constexpr std::uint32_t kRespawns = 0x4E;
inline constexpr std::uint32_t kSkipReadyRaces = 0x50;
inline constexpr std::uint32_t kSkipReadyFullRaces = 0x52;
inline constexpr std::uint32_t kTimedRuns = 0x54;
inline constexpr std::uint32_t kDistance = 0x58;      // u32, saturating
inline constexpr std::uint32_t kProgressMask = 0x5C;  // u16
}  // namespace course_record

// The holders of the course lists: 12 courses x 3 lists x 5 words; -1 none, 0..19 a remembered
// name, else a save cell.
inline constexpr std::uint32_t course_record_holder(std::uint32_t course, std::uint32_t list, std::uint32_t slot) {
    return g_group_lists.address + 60 * course + 20 * list + 4 * slot;
}
// The player index behind each list entry made in the race just evaluated (-1 none).
inline constexpr std::uint32_t record_new_entry(std::uint32_t list, std::uint32_t slot) {
    return g_records_holders.address + kBestOfSlots * list + slot;
}
inline constexpr std::int32_t kNoHolder = -1;

// Game type 4's arenas (tracks 14..17).
inline constexpr std::uint32_t kEventTotalsCount = 4;
inline constexpr std::uint32_t kEventTotalsSize = 64;
namespace event_totals {
inline constexpr std::uint32_t kBestCombo = 0x04;      // u32, unsigned maximum
inline constexpr std::uint32_t kBestPerMinute = 0x08;  // u32, unsigned maximum
inline constexpr std::uint32_t kScore = 0x0C;          // u32
inline constexpr std::uint32_t kMinutes = 0x10;        // u16
inline constexpr std::uint32_t kRespawns = 0x12;       // u16
inline constexpr std::uint32_t kEventKinds = 0x14;     // ten s32
inline constexpr std::uint32_t kEventKindCount = 10;
inline constexpr std::uint32_t kProgressMask = 0x3C;  // u16
}  // namespace event_totals

// Game type 6's arenas (tracks 6..13).
inline constexpr std::int32_t kVersusFirstTrack = 6;
inline constexpr std::uint32_t kVersusCount = 8;
inline constexpr std::uint32_t kVersusSize = 12;
namespace versus_record {
inline constexpr std::uint32_t kMatches = 0x04;  // u16 each
inline constexpr std::uint32_t kWins = 0x06;
inline constexpr std::uint32_t kScoreFor = 0x08;
inline constexpr std::uint32_t kScoreAgainst = 0x0A;
}  // namespace versus_record

// Game type 5's single track (18).
inline constexpr std::uint32_t kSingleRunSize = 24;
namespace single_run {
inline constexpr std::uint32_t kBestTime = 0x04;   // float, 0.0 = none
inline constexpr std::uint32_t kTotalTime = 0x08;  // float
inline constexpr std::uint32_t kRuns = 0x0C;       // u16 counters from here to +0x14
inline constexpr std::uint32_t kCompleted = 0x0E;
inline constexpr std::uint32_t kRespawns = 0x10;
inline constexpr std::uint32_t kSkipReadyRuns = 0x12;
inline constexpr std::uint32_t kSkipReadyCompleted = 0x14;
}  // namespace single_run

// A race series' class records (class 0..3).
inline constexpr std::uint32_t kSeriesClassCount = 4;
inline constexpr std::uint32_t kSeriesRecordSize = 28;
namespace series_record {
inline constexpr std::uint32_t kCompleted = 0x04;  // u16 counters from here to +0x0E
inline constexpr std::uint32_t kWon = 0x06;
inline constexpr std::uint32_t kSecond = 0x08;
inline constexpr std::uint32_t kThird = 0x0A;
inline constexpr std::uint32_t kSkipReady = 0x0C;
inline constexpr std::uint32_t kSkipReadyPodium = 0x0E;
inline constexpr std::uint32_t kBestPoints = 0x10;   // u16
inline constexpr std::uint32_t kBestTime = 0x14;     // float, 0.0 = none
inline constexpr std::uint32_t kTotalPoints = 0x18;  // u32
}  // namespace series_record

// The series block of a SaveData (from save_data::kBlock): the state a series is rebuilt from.
namespace series_block {
inline constexpr std::uint32_t kFlag = 0x05;       // one bit carried in the continuation code
inline constexpr std::uint32_t kFromCode = 0x06;   // the series was restored from a typed code
inline constexpr std::uint32_t kLevel = 0x07;      // 0..5
inline constexpr std::uint32_t kClass = 0x08;      // s8, 0..3
inline constexpr std::uint32_t kRacesRun = 0x09;   // s8
inline constexpr std::uint32_t kSeed = 0x0C;       // u32
inline constexpr std::uint32_t kTotalTime = 0x10;  // float
inline constexpr std::uint32_t kResults = 0x14;    // per entrant 9 bytes of 3-bit result codes
inline constexpr std::uint32_t kResultBytes = 9;
}  // namespace series_block

// The save copies' offsets in a SaveData and the totals copies.
inline constexpr std::uint32_t kSavedCourses = save_data::kTrackRecords0To5;
inline constexpr std::uint32_t kSavedEventTotals = save_data::kTrackRecords14To17;
inline constexpr std::uint32_t kSavedVersus = save_data::kTrackRecords6To13;
inline constexpr std::uint32_t kSavedSingleRun = save_data::kTrackRecord18;
inline constexpr std::uint32_t kSavedSeries = save_data::kEntries;
inline constexpr std::uint32_t kTotalsCourses = g_group_records.address;
inline constexpr std::uint32_t kTotalsEventTotals = g_ranking_records_14_to_17.address;
inline constexpr std::uint32_t kTotalsVersus = g_ranking_records_6_to_13.address;
inline constexpr std::uint32_t kTotalsSingleRun = g_ranking_record_18.address;
inline constexpr std::uint32_t kTotalsSeries = g_ranking_entries.address;

static_assert(kSavedCourses + kCourseCount * kCourseRecordSize == kSavedEventTotals);
static_assert(kSavedEventTotals + kEventTotalsCount * kEventTotalsSize == kSavedVersus);
static_assert(kSavedVersus + kVersusCount * kVersusSize == kSavedSingleRun);
static_assert(kSavedSingleRun + kSingleRunSize == kSavedSeries);
static_assert(g_group_records.width == kCourseCount * kCourseRecordSize);
static_assert(g_ranking_records_14_to_17.width == kEventTotalsCount * kEventTotalsSize);
static_assert(g_ranking_records_6_to_13.width == kVersusCount * kVersusSize);
static_assert(g_ranking_record_18.width == kSingleRunSize);
static_assert(g_ranking_entries.width == kSeriesClassCount * kSeriesRecordSize);
static_assert(g_group_lists.width == kCourseCount * kBestOfLists * kBestOfSlots * 4);
static_assert(g_records_holders.width == kBestOfLists * kBestOfSlots);

}  // namespace game
