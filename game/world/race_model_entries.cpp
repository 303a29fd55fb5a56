// Before a race is built the six vehicle slots are given out: the players first, then as many
// computer-driven entrants as the game type asked for and the free slots allow, the rest left
// empty. The players take the highest entry numbers and the computer drivers count up from 0;
// in game type 3 the computer drivers draw their numbers at random instead (each draw repeated
// until the number is new), and in a series race every slot takes its number from the
// entrants' standings, with the series player and its partner in the first two slots.
#include "game/world/race_model_entries.h"

#include <algorithm>

#include "game/core_services/random_numbers.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kEntrantRecordSize = 76;
constexpr std::uint32_t kEntrantStanding = 0x1;

std::uint32_t entry(std::uint32_t slot) { return g_model_entries.address + model_entry::kSize * slot; }

void mark_used(std::uint8_t* rdram, std::uint32_t slot, std::uint8_t number, std::uint8_t selection) {
    write_u8(rdram, entry(slot) + model_entry::kEntryNumber, number);
    write_u8(rdram, entry(slot) + model_entry::kSelection, selection);
    write_u8(rdram, entry(slot) + model_entry::kUsed, model_entry::kUsedMark);
}

// A number no earlier slot uses. The players hold the top numbers and at most as many
// computer drivers as free numbers remain, so a new number always exists.
std::uint8_t draw_new_number(std::uint8_t* rdram, std::uint32_t slot, std::int32_t vehicles) {
    for (;;) {
        const auto c = static_cast<std::uint8_t>(runtime::guest_convert_to_s32(
            guest_rand_float(rdram, static_cast<float>(vehicles)), runtime::GuestRoundingMode::TowardZero));
        bool taken = false;
        for (std::uint32_t k = 0; k < slot; ++k)
            taken = taken || mem_u8(rdram, entry(k) + model_entry::kEntryNumber) == c;
        if (!taken) return c;
    }
}

}  // namespace

void race_model_entries_setup(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const std::int32_t n = std::clamp<std::int32_t>(mem_s16(rdram, g_player_count.address), 0, kVehicleCount);
    const std::int32_t type = mem_s32(rdram, g_game_type.address);
    std::int32_t cpu = std::min<std::int32_t>(mem_s16(rdram, g_cpu_entrant_request.address), 6 - n);
    if (type == 4 || type == 5 || type == 6 || cpu < 0) cpu = 0;
    const std::int32_t vehicles = n + cpu;
    runtime::write_u16(rdram, g_race_vehicle_count.address, static_cast<std::uint16_t>(vehicles));
    std::int32_t next_player = cpu;
    std::int32_t next_cpu = 0;
    const bool series_race = type == kGameTypeSeries && mem_s8(rdram, kCourseEntryIndex) > 0;
    const std::uint32_t series_player = mem_u8(rdram, kCoursePlayer);

    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        const auto slot = static_cast<std::int32_t>(i);
        if (series_race && slot < vehicles) {
            const std::uint32_t e = i == 0 ? series_player : i == 1 ? series_player ^ 1u : i;
            const std::uint8_t standing =
                mem_u8(rdram, kEntrantRecords + kEntrantRecordSize * (e % kVehicleCount) + kEntrantStanding);
            mark_used(rdram, i, standing, slot < n ? model_entry::kPlayer : model_entry::kComputer);
        } else if (slot < n) {
            mark_used(rdram, i, static_cast<std::uint8_t>(next_player++), model_entry::kPlayer);
        } else if (slot >= vehicles) {
            write_u8(rdram, entry(i) + model_entry::kSelection, model_entry::kEmpty);
            write_u8(rdram, entry(i) + model_entry::kUsed, 0);
        } else if (type != kGameTypeSeries) {
            mark_used(rdram, i, static_cast<std::uint8_t>(next_cpu++), model_entry::kComputer);
        } else {
            mark_used(rdram, i, draw_new_number(rdram, i, vehicles), model_entry::kComputer);
        }
        write_u8(rdram, entry(i) + model_entry::kTrack, mem_u8(rdram, g_current_track.address));
    }
}

namespace {

constexpr runtime::GuestFunctionRow kRaceModelEntriesRows[] = {
    {routine::race_model_entries_setup, race_model_entries_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_model_entries_rows() { return kRaceModelEntriesRows; }

}  // namespace game
