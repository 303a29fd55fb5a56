// Each frame of game type 6 the marker cycles run and each player's item node fades: state 1
// fades the alpha down and settles in state 3, which follows the alpha table while the
// countdown runs; any other state fades it up and ends the fade. The countdown falls for every
// player, fading or not. The falling alpha wraps as a byte would (an alpha of 4 becomes 252 and
// keeps falling) because the node's alpha is a byte the game treats that way.
#include "game/gametype_overlay/overlay_frame_update.h"

#include <array>

#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ov = overlay_vehicle;

constexpr std::int8_t kFadingDown = 1;
constexpr std::int8_t kFollowingTable = 3;
constexpr std::uint32_t kAlphaSteps = 8;

void fade(std::uint8_t* rdram, std::uint32_t v, const std::array<std::uint8_t, kAlphaSteps>& table) {
    const std::int8_t s = runtime::mem_s8(rdram, v + ov::kFadeState);
    if (s == kFollowingTable) {
        const auto index = static_cast<std::uint8_t>(runtime::mem_s8(rdram, v + ov::kCountdown));
        // The countdown runs 0 to 6, inside the table; a damaged value reads the table's last step.
        runtime::write_u8(rdram, v + ov::kAlpha, table[index < kAlphaSteps ? index : kAlphaSteps - 1]);
        return;
    }
    float t = runtime::mem_f32(rdram, v + ov::kFadeTime);
    const float frame = runtime::mem_f32(rdram, g_frame_seconds.address);
    runtime::write_u8(rdram, v + ov::kCountdown, 0);
    const std::uint32_t alpha = runtime::mem_u8(rdram, v + ov::kAlpha);
    if (s == kFadingDown) {
        if (t > 0.0f) {
            runtime::write_u8(rdram, v + ov::kAlpha, static_cast<std::uint8_t>(alpha - 8));
            if (alpha - 8u < 17u) {
                runtime::write_u8(rdram, v + ov::kAlpha, 16);
                runtime::write_u8(rdram, v + ov::kFadeState, static_cast<std::uint8_t>(kFollowingTable));
            }
            t = t - frame;
            runtime::write_f32(rdram, v + ov::kFadeTime, t);
        }
        if (t <= 0.0f) runtime::write_u8(rdram, v + ov::kFadeState, static_cast<std::uint8_t>(kFollowingTable));
        return;
    }
    if (t > 0.0f) {
        runtime::write_u8(rdram, v + ov::kAlpha, static_cast<std::uint8_t>(alpha + 8 >= 256 ? 255 : alpha + 8));
        t = t - frame;
        runtime::write_f32(rdram, v + ov::kFadeTime, t);
    }
    if (t <= 0.0f) {
        runtime::write_u8(rdram, v + ov::kFadeState, 0);
        runtime::write_u32(rdram, v + ov::kFlags, runtime::mem_u32(rdram, v + ov::kFlags) & ~ov::kFlagFading);
    }
}

}  // namespace

void overlay_b_frame_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).call(routine::overlay_b_marker_cycle_fast);
    runtime::GuestCall(rdram, ctx).call(routine::overlay_b_marker_cycle_slow);
    std::array<std::uint8_t, kAlphaSteps> table{};
    for (std::uint32_t k = 0; k < kAlphaSteps; ++k) table[k] = runtime::mem_u8(rdram, kOverlayBAlphaTable + k);
    const std::int32_t players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::int32_t i = 0; i < players && i < static_cast<std::int32_t>(kVehicleCount); ++i) {
        const std::uint32_t v = vehicle_record(static_cast<std::uint32_t>(i));
        if ((runtime::mem_u32(rdram, v + ov::kFlags) & ov::kFlagFading) != 0) fade(rdram, v, table);
        const std::int8_t countdown = runtime::mem_s8(rdram, v + ov::kCountdown);
        if (countdown > 0) runtime::write_u8(rdram, v + ov::kCountdown, static_cast<std::uint8_t>(countdown - 1));
    }
    overlay_b_marker_cycle_third(rdram, ctx);
}

namespace {

constexpr runtime::GuestFunctionRow kOverlayFrameUpdateRows[] = {
    {routine::overlay_b_frame_update, overlay_b_frame_update, 0x3DC},
};

}  // namespace

runtime::GuestFunctionRows overlay_frame_update_rows() { return kOverlayFrameUpdateRows; }

}  // namespace game
