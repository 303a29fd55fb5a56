// Both the box collision and the wheel contact fire the special surfaces' events, under the same
// conditions: the vehicle is neither dropping out nor held, and no respawn is under way. Scoring
// goes to the game-type overlay, which is loaded only in game types 4 and 6.
#include "game/race_support/track_surface_events.h"

#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Turns contact with a special surface into its effect on the vehicle. An event passes a filter on
// kind and vehicle state, then either scores and marks the race record as crashed, or flags the
// record and has the vehicle reset, with a sound for one kind. The guest entry reaches the same
// overlay routine directly, and both paths ask the same game-type check first.
constexpr std::int32_t kPutBackSound = 21;
constexpr std::int16_t kNoRespawn = -1;

// Must hold before any call into the overlay, since in other game types its routine is not in
// memory.
bool scoring_game_type(const std::uint8_t* rdram) {
    const std::int32_t type = runtime::mem_s32(rdram, g_game_type.address);
    return type == 4 || type == 6;
}

}  // namespace

void track_surface_event(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t race_record,
                         std::uint32_t kind, bool shown_vehicle_only) {
    // Other kinds leave before the race record is read, so callers may pass any surface kind.
    if (kind != kSurfaceKindPutBackLoud && kind != kSurfaceKindScore && kind != kSurfaceKindPutBack) return;
    const std::int32_t i = static_cast<std::int8_t>(mem_s16(rdram, race_record + race::kVehicleNumber));
    // The unsigned remainder keeps the record index in range even for a negative number, while the
    // calls below receive `i` unreduced.
    const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(i) % kVehicleCount);
    // An event that arrives in one of these states is dropped, not kept for later.
    if (mem_u8(rdram, v + vehicle::kState) != 0 || mem_u8(rdram, v + vehicle::kResetStage) != 0 ||
        mem_s16(rdram, race_record + race::kRespawnState) != kNoRespawn)
        return;
    if (kind == kSurfaceKindScore) {
        if (scoring_game_type(rdram))
            runtime::GuestCall(rdram, ctx).s32(i).s32(i).s32(-1).s32(i).call(routine::overlay_b_score_event);
        // Set in every game type, including those where no score call was made.
        write_u8(rdram, race_record + race::kCrashed, 1);
        return;
    }
    // Set before the call, so the flag is already in place while the reset routine runs.
    write_u8(rdram, race_record + race::kNoInPlaceRespawn, 1);
    runtime::GuestCall(rdram, ctx).s32(i).s32(1).call(routine::vehicle_reset_to_track);
    if (kind != kSurfaceKindPutBackLoud) return;
    if (shown_vehicle_only && mem_u8(rdram, model_entry_address(static_cast<std::uint32_t>(i) % kVehicleCount) +
                                                model_entry::kDriverSlot) != model_entry::kShownDriverSlot)
        return;
    if (mem_u8(rdram, g_sound_effects_enabled.address) == 0) return;
    runtime::GuestCall(rdram, ctx).s32(kPutBackSound).s32(0).s32(1).s32(2).call(routine::sound_play);
}

void race_overlay_forward(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (!scoring_game_type(rdram)) return;
    // Only the low byte of each register counts: 0x1FF becomes 0xFF and is passed on as -1.
    const auto byte = [ctx](int reg) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(ctx->r[reg])); };
    runtime::GuestCall(rdram, ctx)
        .s32(byte(runtime::kA0))
        .s32(byte(runtime::kA1))
        .s32(byte(runtime::kA2))
        .call(routine::overlay_b_score_event);
}

namespace {

constexpr runtime::GuestFunctionRow kTrackSurfaceEventRows[] = {
    {routine::race_overlay_forward, race_overlay_forward, 0},
};

}  // namespace

runtime::GuestFunctionRows track_surface_event_rows() { return kTrackSurfaceEventRows; }

}  // namespace game
