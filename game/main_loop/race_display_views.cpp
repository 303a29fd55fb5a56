// Every race display routine is called with its own descriptor and places one element for one
// view, or for the screen, out of layout tables with a row per view count. The rules they share
// live here so that a hidden flag is republished only when it changes (the sprite slot is
// rewritten otherwise every frame) and so that every time on screen is laid out in the same
// fixed cells, whatever the font's own widths of the digits are.
#include "game/main_loop/race_display_views.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_division.h"

namespace game {

std::int32_t race_view_count(const std::uint8_t* rdram) { return runtime::mem_s16(rdram, g_view_count.address); }

bool game_mode_has(const std::uint8_t* rdram, std::uint32_t bits) {
    return (runtime::mem_u32(rdram, g_game_mode.address) & bits) != 0;
}

bool option_on(const std::uint8_t* rdram, std::uint32_t option_byte) {
    return runtime::mem_u8(rdram, option_byte) != 0;
}

bool vehicle_finished(const std::uint8_t* rdram, std::uint32_t vehicle) {
    return runtime::mem_u8(rdram, vehicle_record(vehicle) + vehicle::kFinished) == 1;
}

std::uint32_t view_vehicle(const std::uint8_t* rdram, std::uint32_t view) {
    return runtime::mem_u16(rdram, vehicle_race_record(view) + race::kVehicleNumber);
}

LayoutPlace per_view_place(const std::uint8_t* rdram, std::uint32_t table, std::int32_t views, std::uint32_t view) {
    const std::uint32_t entry = table + 32 * static_cast<std::uint32_t>(views - 1) + 8 * view;
    return {runtime::mem_s32(rdram, entry), runtime::mem_s32(rdram, entry + 4)};
}

LayoutPlace per_screen_place(const std::uint8_t* rdram, std::uint32_t table, std::int32_t views) {
    const std::uint32_t entry = table + 8 * static_cast<std::uint32_t>(views - 1);
    return {runtime::mem_s32(rdram, entry), runtime::mem_s32(rdram, entry + 4)};
}

void publish_descriptor(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor) {
    GuestCall(rdram, ctx).u32(descriptor).call(routine::sprite_set);
}

void set_descriptor_hidden(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t descriptor,
                           std::uint8_t hidden) {
    if (runtime::mem_u8(rdram, descriptor + sprite_desc::kHidden) == hidden) return;
    runtime::write_u8(rdram, descriptor + sprite_desc::kHidden, hidden);
    publish_descriptor(rdram, ctx, descriptor);
}

bool descriptor_hidden(const std::uint8_t* rdram, std::uint32_t descriptor) {
    return runtime::mem_u8(rdram, descriptor + sprite_desc::kHidden) != 0;
}

void stop_descriptor_routine(std::uint8_t* rdram, std::uint32_t descriptor) {
    runtime::write_u32(rdram, descriptor + sprite_desc::kUpdate, 0);
}

std::int32_t TimeCells::half() const { return runtime::guest_div(digit + separator, 2).quotient; }

std::int32_t character_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint8_t character) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(character).call(routine::text_char_width));
}

TimeCells measure_time_cells(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t digit = character_width(rdram, ctx, '8') + 1;
    const std::uint32_t fixed = GuestCall(rdram, ctx).u32(0).call(routine::text_set_fixed_width);
    const std::int32_t separator = character_width(rdram, ctx, ':') + 1;
    GuestCall(rdram, ctx).u32(fixed).call(routine::text_set_fixed_width);
    return {digit, separator};
}

}  // namespace game
