// A gauge of a player without a view is hidden; once that player does not exist at all the
// routine also stops being run (it clears its own update word). The gauges are hidden as a
// whole by the game-wide switch, and one by one while the player's vehicle is out of the race
// or hidden. Element 1 is the filling gauge: its last column follows the magnitude of the
// player's gauge value, scaled and capped at the full width. The race record is found by the
// player number and the vehicle record by the race record's vehicle number; a number outside
// their tables counts as a vehicle that hides nothing.
#include "game/world/hud_gauges.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sd = sprite_desc;

constexpr std::uint32_t kUserWord = 0x2C;
constexpr std::uint32_t kOutOfRace = 0x0A;    // VehicleRaceRecord byte
constexpr std::uint32_t kHudHidden = 0xEF;    // VehicleRecord byte
constexpr std::uint32_t kPlaceRowBytes = 32;  // per view count
constexpr std::uint32_t kPlaceBytes = 8;      // {x, y} words
constexpr std::uint8_t kGaugeDrawing = 254;
constexpr std::uint32_t kFillingElement = 1;

void set_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t desc, std::uint8_t hidden) {
    write_u8(rdram, desc + sd::kHidden, hidden);
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

std::uint8_t hidden_state(const std::uint8_t* rdram, std::uint32_t player) {
    if (mem_u8(rdram, g_hud_gauges_shown.address) == 0) return 1;
    if (player >= kVehicleCount) return 1;
    const std::uint32_t race = vehicle_race_record(player);
    if (mem_u8(rdram, race + kOutOfRace) != 0) return 1;
    const std::int32_t vehicle = mem_s16(rdram, race + race::kVehicleNumber);
    if (vehicle < 0 || vehicle >= static_cast<std::int32_t>(kVehicleCount)) return 0;
    return mem_u8(rdram, vehicle_record(static_cast<std::uint32_t>(vehicle)) + kHudHidden) == 1 ? 1 : 0;
}

// The magnitude of the player's gauge value as a share of the full gauge, at most 1.
float filled_share(const std::uint8_t* rdram, std::uint32_t player) {
    const float value = player < kVehicleCount
                            ? static_cast<float>(mem_s16(rdram, vehicle_race_record(player) + race::kGlowBoost))
                            : 0.0f;
    float share = runtime::mem_f32(rdram, kHudGaugeScales) * runtime::mem_f32(rdram, kHudGaugeScales + 4) * value;
    if (share < 0.0f) share = -share;
    return share > 1.0f ? 1.0f : share;
}

void update_gauge(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t desc) {
    const std::uint32_t word = runtime::mem_u32(rdram, desc + kUserWord);
    const std::uint32_t player = (word >> 4) & 0xF;
    const std::uint32_t element = word & 0xF;
    const std::int32_t views = mem_s16(rdram, g_view_count.address);

    if (static_cast<std::int32_t>(player) >= views) {
        if (static_cast<std::int32_t>(player) >= mem_s16(rdram, g_player_count.address))
            runtime::write_u32(rdram, desc + sd::kUpdate, 0);
        if (mem_u8(rdram, desc + sd::kHidden) != 1) set_hidden(rdram, ctx, desc, 1);
        return;
    }
    const std::uint8_t hidden = hidden_state(rdram, player);
    if (hidden != mem_u8(rdram, desc + sd::kHidden)) set_hidden(rdram, ctx, desc, hidden);
    if (mem_u8(rdram, desc + sd::kHidden) != 0) return;

    if (views == 2) GuestCall(rdram, ctx).u32(desc).u32(kHudGaugeImageTwoViews).u32(0).call(routine::sprite_set_image);
    if (views > 2) GuestCall(rdram, ctx).u32(desc).u32(kHudGaugeImageMoreViews).u32(0).call(routine::sprite_set_image);

    const std::uint32_t place =
        kHudGaugePlaces + kPlaceRowBytes * static_cast<std::uint32_t>(views) + kPlaceBytes * element;
    const std::int32_t width = mem_s16(rdram, desc + sd::kWidth);
    const std::int32_t height = mem_s16(rdram, desc + sd::kHeight);
    write_u16(rdram, desc + sd::kX, static_cast<std::uint16_t>(runtime::mem_s32(rdram, place) - width / 2));
    write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(runtime::mem_s32(rdram, place + 4)));
    if (element == 0) {
        write_u16(rdram, desc + sd::kLastRow, static_cast<std::uint16_t>(height / 2 - 1));
    } else if (element == kFillingElement) {
        const float share = filled_share(rdram, player);
        write_u16(rdram, desc + sd::kFirstRow, static_cast<std::uint16_t>(height / 2));
        write_u16(rdram, desc + sd::kLastRow, static_cast<std::uint16_t>(height - 1));
        write_u16(rdram, desc + sd::kLastColumn,
                  static_cast<std::uint16_t>(runtime::guest_convert_to_s32(static_cast<float>(width - 1) * share,
                                                                           runtime::GuestRoundingMode::TowardZero)));
    }
    write_u8(rdram, desc + sd::kAlpha, kGaugeDrawing);
    GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
}

}  // namespace

void hud_gauge_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    update_gauge(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 1);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kHudGaugeRows[] = {
    {routine::hud_gauge_update, hud_gauge_update, 0},
};

}  // namespace

runtime::GuestFunctionRows hud_gauge_rows() { return kHudGaugeRows; }

}  // namespace game
