// With one player and the pace setting below its top value, or with pacing off, the factors of
// the vehicles driven by a person (selection kinds 0 and 6) are set straight back to 1.0 and
// the others keep theirs. Otherwise the leader is the first of the vehicles taking part with
// the greatest progress (a tie keeps the lower-numbered one), and each vehicle taking part
// blends its factor toward its target with the game's two weights.
#include "game/flow/pace_factors.h"

#include <array>

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kModelEntryBytes = 8;
constexpr std::uint32_t kSelectionKind = 7;  // u8 within a model entry
constexpr std::uint8_t kEveryVehicle = 5;    // the pace setting's top value
constexpr std::uint8_t kComputerDriven = 2;  // driver kind
constexpr std::uint8_t kMirrored = 1;        // pace mode
constexpr std::int8_t kOutOfCount = 2;       // vehicle state

// The tuning floats, in order.
constexpr std::uint32_t kLargestRise = kPaceTuning;
constexpr std::uint32_t kFullRiseDistance = kPaceTuning + 4;
constexpr std::uint32_t kOldWeight = kPaceTuning + 8;
constexpr std::uint32_t kTargetWeight = kPaceTuning + 12;

bool takes_part(const std::uint8_t* rdram, std::uint32_t i, std::uint8_t setting) {
    const std::uint32_t race_record = vehicle_race_record(i);
    return mem_s16(rdram, race_record + race::kActive) != 0 &&
           mem_s8(rdram, vehicle_record(i) + vehicle::kState) < kOutOfCount &&
           (mem_u8(rdram, race_record + race::kDriverKind) == kComputerDriven || setting == kEveryVehicle);
}

float progress(const std::uint8_t* rdram, std::uint32_t i) {
    return mem_f32(rdram, vehicle_record(i) + vehicle::kProgress);
}

}  // namespace

void vehicle_pace_update(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const std::uint8_t setting = mem_u8(rdram, g_pace_level.address);
    const std::uint8_t mode = mem_u8(rdram, g_pace_mode.address);
    if ((mem_s16(rdram, g_player_count.address) == 1 && setting < kEveryVehicle) || mode == 0) {
        for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
            const std::uint8_t kind = mem_u8(rdram, g_model_entries.address + kModelEntryBytes * i + kSelectionKind);
            if (kind == 0 || kind == 6) write_f32(rdram, vehicle_race_record(i) + race::kPaceFactor, 1.0f);
        }
        return;
    }
    std::int32_t leader = -1;
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        if (!takes_part(rdram, i, setting)) continue;
        if (leader < 0 || progress(rdram, i) > progress(rdram, static_cast<std::uint32_t>(leader)))
            leader = static_cast<std::int32_t>(i);
    }
    if (leader < 0) return;
    const float lead = progress(rdram, static_cast<std::uint32_t>(leader));
    const float rise = mem_f32(rdram, kLargestRise);
    const float full = mem_f32(rdram, kFullRiseDistance);
    for (std::uint32_t i = 0; i < kVehicleCount; ++i) {
        if (!takes_part(rdram, i, setting)) continue;
        const float behind = lead - progress(rdram, i);
        float target = behind > full ? 1.0f + rise : 1.0f + behind * rise / full;
        if (mode == kMirrored) target = 1.0f + 0.5f * (1.0f - target);
        const std::uint32_t factor = vehicle_race_record(i) + race::kPaceFactor;
        const float old_part = mem_f32(rdram, kOldWeight) * mem_f32(rdram, factor);
        const float target_part = mem_f32(rdram, kTargetWeight) * target;
        write_f32(rdram, factor, old_part + target_part);
    }
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kPaceFactorRows{{
    {routine::vehicle_pace_update, vehicle_pace_update, 0x34C},
}};

}  // namespace

runtime::GuestFunctionRows pace_factor_rows() { return kPaceFactorRows; }

}  // namespace game
