// Video modes. The console's mode table (section-0 data) holds the timing of each standard
// mode; the game picks one by television standard, then builds a custom copy whose picture
// window and scale registers fit its own screen size and the player's picture offset. Each
// build goes to the other of two buffers, so the mode the video interface still shows is never
// overwritten, and is applied by the scheduler two framebuffer swaps later.
#include "game/system/scheduler/video_modes.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/game_start.h"

namespace game {

namespace {

// Gamma, gamma dithering, divot and the dither filter off.
constexpr std::uint32_t kSpecialFeaturesOff = 170;
// Number of video_mode_apply_pending calls between a build and its switch: the first call takes 2
// to 1, the second reaches 0 and applies. A further build sets it back to 2, so the wait starts
// again.
constexpr std::uint32_t kCountdownSwaps = 2;
// Added to the vertical scale before truncation: one whole step of the 16-unit grid left by
// kYScaleMask, plus a half to round. A product of 1024.0 becomes 1040.5 and then 1040, which the
// mask leaves alone.
constexpr float kYScaleBias = 16.5f;
constexpr std::uint32_t kYScaleMask = 0xFFF0u;

// Values of the boot television word that get a mode block of their own; mode_index_for_tv sends
// every other value to the third block.
constexpr std::uint32_t kTvPal = 0;
constexpr std::uint32_t kTvNtsc = 1;
// The table holds 42 modes, 14 to a standard, so the blocks start at 0, 14 and 28.
constexpr std::uint32_t kFirstPalMode = 14;
constexpr std::uint32_t kFirstNtscMode = 0;
constexpr std::uint32_t kFirstMpalMode = 28;

// One 8-byte record per television standard, four signed halfwords in this order. The extra size
// stretches the picture window, the offsets shift it.
struct ScreenDefaults {
    std::int32_t extra_width;
    std::int32_t extra_height;
    std::int32_t offset_x;
    std::int32_t offset_y;
};

// One 16-byte record per standard: the exclusive bounds for each edge of the picture window.
// screen_limits fills the fields by position, so their order here must match the halfwords in
// guest memory.
struct ScreenLimits {
    std::int32_t h_start_min, h_start_max, h_end_min, h_end_max;
    std::int32_t v_start_min, v_start_max, v_end_min, v_end_max;
};

// The picture window of the custom mode before it is encoded.
struct Window {
    std::int32_t h_start, h_end, v_start, v_end;
};

// Sign extension matters here, because picture offsets can be negative.
std::int32_t s16_global(const std::uint8_t* rdram, const GuestGlobal& global) { return mem_s16(rdram, global.address); }
void set_s16_global(std::uint8_t* rdram, const GuestGlobal& global, std::int32_t value) {
    write_u16(rdram, global.address, static_cast<std::uint16_t>(value));
}

std::int32_t tv_standard(const std::uint8_t* rdram) { return s16_global(rdram, g_tv_standard); }

// The record is chosen by g_tv_standard, so that global must already hold the new standard when a
// mode change reads its defaults.
ScreenDefaults screen_defaults(const std::uint8_t* rdram) {
    const std::uint32_t record = g_screen_defaults.address + static_cast<std::uint32_t>(tv_standard(rdram)) * 8;
    return {mem_s16(rdram, record), mem_s16(rdram, record + 2), mem_s16(rdram, record + 4), mem_s16(rdram, record + 6)};
}

ScreenLimits screen_limits(const std::uint8_t* rdram) {
    const std::uint32_t record = g_screen_limits.address + static_cast<std::uint32_t>(tv_standard(rdram)) * 16;
    ScreenLimits limits{};
    std::int32_t* fields[] = {&limits.h_start_min, &limits.h_start_max, &limits.h_end_min, &limits.h_end_max,
                              &limits.v_start_min, &limits.v_start_max, &limits.v_end_min, &limits.v_end_max};
    for (std::uint32_t i = 0; i < 8; ++i) *fields[i] = mem_s16(rdram, record + 2 * i);
    return limits;
}

// Both ends strictly inside their bounds.
bool strictly_between(std::int32_t value, std::int32_t low, std::int32_t high) { return low < value && value < high; }

// The scale registers take the truncated value; below zero they read as all ones.
std::uint32_t scale_register(float value) {
    // Uses the guest's conversion rather than a plain cast, which C++ leaves undefined for values
    // out of range. A result such as -0.5 truncates to 0 and stays 0; -1.0 or lower gives all
    // ones.
    const std::int32_t truncated = runtime::guest_convert_to_s32(value, runtime::GuestRoundingMode::TowardZero);
    return truncated < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(truncated);
}

// Replaces only the low halfword; the high one keeps what was copied from the table mode.
void set_low_half(std::uint8_t* rdram, std::uint32_t address, std::uint32_t low) {
    write_u32(rdram, address, (mem_u32(rdram, address) & 0xFFFF0000u) | (low & 0xFFFFu));
}

// Packs start and end into 10 bits each: 37 and 511 give 0x002501FF. The masks keep a negative or
// oversized edge from spilling into the neighbouring field.
std::uint32_t field_bits(std::int32_t start, std::int32_t end) {
    return ((static_cast<std::uint32_t>(start) & 0x3FFu) << 16) | (static_cast<std::uint32_t>(end) & 0x3FFu);
}

// Records the chosen table mode and unpacks its window edges as the base values. A horizontal word
// of 0x006C02EC gives 108 and 748. Custom windows are computed from these bases, not from the
// previous custom mode, so repeated offset changes do not add up.
void take_table_mode(std::uint8_t* rdram, std::int32_t standard, std::uint32_t index) {
    const std::uint32_t mode = video_table_mode(index);
    set_s16_global(rdram, g_tv_standard, standard);
    set_s16_global(rdram, g_video_mode_index, static_cast<std::int32_t>(index));
    write_u32(rdram, g_video_mode.address, mode);
    const std::uint32_t h = mem_u32(rdram, mode + kViModeHStart);
    const std::uint32_t v = mem_u32(rdram, mode + kViModeField0VStart);
    set_s16_global(rdram, g_vi_h_start_base, static_cast<std::int32_t>((h >> 16) & 0x3FFu));
    set_s16_global(rdram, g_vi_h_end_base, static_cast<std::int32_t>(h & 0x3FFu));
    set_s16_global(rdram, g_vi_v_start_base, static_cast<std::int32_t>((v >> 16) & 0x3FFu));
    set_s16_global(rdram, g_vi_v_end_base, static_cast<std::int32_t>(v & 0x3FFu));
}

void set_tick_rate(std::uint8_t* rdram, std::int32_t standard) {
    runtime::write_f32(rdram, g_ticks_per_second.address, standard != 0 ? 60.0f : 50.0f);
    // The tick length is read from a guest constant instead of being computed as 1/60 or 1/50, so
    // it has exactly the bits stored there.
    const GuestGlobal& seconds = standard != 0 ? g_seconds_per_tick_60hz : g_seconds_per_tick_50hz;
    runtime::write_f32(rdram, g_seconds_per_tick.address, runtime::mem_f32(rdram, seconds.address));
}

void take_screen_defaults(std::uint8_t* rdram) {
    const ScreenDefaults defaults = screen_defaults(rdram);
    set_s16_global(rdram, g_screen_extra_width, defaults.extra_width);
    set_s16_global(rdram, g_screen_extra_height, defaults.extra_height);
    set_s16_global(rdram, g_screen_offset_x, defaults.offset_x);
    set_s16_global(rdram, g_screen_offset_y, defaults.offset_y);
}

// The game's viewports follow the screen from its old size to the new one.
void rescale_views(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t width, std::int32_t height) {
    // Divides by the size still held in the globals, so this must run before the new size is
    // stored. Going from 320 to 640 wide gives a factor of 2.
    const float x = static_cast<float>(width) / static_cast<float>(s16_global(rdram, g_screen_width));
    const float y = static_cast<float>(height) / static_cast<float>(s16_global(rdram, g_screen_height));
    GuestCall(rdram, ctx).f32(x).f32(y).call(routine::views_rescale);
}

// The pointer stays 0 until the first build, so it doubles as the sign that a mode has been set up
// before.
bool custom_mode_exists(const std::uint8_t* rdram) { return mem_u32(rdram, g_video_mode_custom.address) != 0; }

// The shift moves both edges of an axis, while the extra size is added to the end edge only; a
// shift alone therefore leaves the window's size unchanged.
Window shifted_window(const std::uint8_t* rdram, std::int32_t dx, std::int32_t dy) {
    return {s16_global(rdram, g_vi_h_start_base) + dx,
            s16_global(rdram, g_vi_h_end_base) + dx + s16_global(rdram, g_screen_extra_width),
            s16_global(rdram, g_vi_v_start_base) + dy,
            s16_global(rdram, g_vi_v_end_base) + dy + s16_global(rdram, g_screen_extra_height)};
}

// With no custom mode yet the pointer is 0, matches neither buffer, and the first one is taken.
std::uint32_t next_custom_buffer(const std::uint8_t* rdram) {
    const std::uint32_t first = g_custom_mode_buffers.address;
    const std::uint32_t second = first + kViModeSize;
    return mem_u32(rdram, g_video_mode_custom.address) == first ? second : first;
}

// Derives the custom mode from the current table mode, screen size and offsets, and arms the
// countdown. Without a table mode it returns before touching the buffers, the pointer or the
// countdown.
void build_custom_mode(std::uint8_t* rdram) {
    const std::uint32_t table_mode = mem_u32(rdram, g_video_mode.address);
    if (table_mode == 0) return;
    const Window w = shifted_window(rdram, s16_global(rdram, g_screen_offset_x), s16_global(rdram, g_screen_offset_y));
    const std::int32_t width = s16_global(rdram, g_screen_width);
    const std::int32_t height = s16_global(rdram, g_screen_height);
    // Ratio of the table window to the custom one. A window stretched from 640 to 656 units gives
    // about 0.976, so the same framebuffer width is spread over the wider picture.
    const float rx = static_cast<float>(s16_global(rdram, g_vi_h_end_base) - s16_global(rdram, g_vi_h_start_base)) /
                     static_cast<float>(w.h_end - w.h_start);
    const float ry = static_cast<float>(s16_global(rdram, g_vi_v_end_base) - s16_global(rdram, g_vi_v_start_base)) /
                     static_cast<float>(w.v_end - w.v_start);

    // The buffer has to be chosen before the pointer is written, since the choice depends on the
    // pointer's old value.
    const std::uint32_t custom = next_custom_buffer(rdram);
    write_u32(rdram, g_video_mode_custom.address, custom);
    // The whole record is copied first; the writes below replace single words, and the rest keeps
    // the table mode's values.
    runtime::copy_guest_to_guest(rdram, custom, table_mode, kViModeSize);

    write_u32(rdram, custom + kViModeHStart,
              (static_cast<std::uint32_t>(w.h_start) << 16) | static_cast<std::uint32_t>(w.h_end));
    const float x_factor = runtime::mem_f32(rdram, g_x_scale_factor.address);
    write_u32(rdram, custom + kViModeXScale, scale_register(rx * static_cast<float>(width) * x_factor));
    write_u32(rdram, custom + kViModeField0VStart, field_bits(w.v_start, w.v_end));
    // Byte offset of one framebuffer line at two bytes per pixel: 640 for a width of 320.
    write_u32(rdram, custom + kViModeField0Origin, static_cast<std::uint32_t>(width * 2));

    const float y_factor = runtime::mem_f32(rdram, g_y_scale_factor.address);
    std::uint32_t y_scale = scale_register(ry * static_cast<float>(height) * y_factor + kYScaleBias);
    // Compares the origins in the table mode, because the custom copy's field 0 origin has already
    // been replaced. Equal origins mean both fields show the same lines.
    if (mem_u32(rdram, table_mode + kViModeField1Origin) == mem_u32(rdram, table_mode + kViModeField0Origin)) {
        write_u32(rdram, custom + kViModeField1Origin, static_cast<std::uint32_t>(width * 2));
        write_u32(rdram, custom + kViModeWidth, static_cast<std::uint32_t>(width));
    } else {
        // Interleaved fields: each field shows every other line of the framebuffer.
        write_u32(rdram, custom + kViModeField1Origin, static_cast<std::uint32_t>(width * 4));
        // Doubling the line stride skips the other field's lines, and field 1 starts one line
        // after field 0. Each field then covers half as many lines, so the vertical scale is
        // halved too.
        write_u32(rdram, custom + kViModeWidth, static_cast<std::uint32_t>(width * 2));
        y_scale >>= 1;
    }
    // When the control bit is set, field 1's window sits 2 units further down at both ends.
    // Otherwise it reuses field 0's word, which must have been written by now.
    const bool fields_differ = (mem_u32(rdram, custom + kViModeControl) & kViControlFieldsDiffer) != 0;
    write_u32(rdram, custom + kViModeField1VStart,
              fields_differ ? field_bits(w.v_start + 2, w.v_end + 2) : mem_u32(rdram, custom + kViModeField0VStart));
    // Masked after the halving so that the final value has its low four bits clear: 1040 halved is
    // 520, stored as 512.
    y_scale &= kYScaleMask;
    set_low_half(rdram, custom + kViModeField0YScale, y_scale);
    set_low_half(rdram, custom + kViModeField1YScale, y_scale);
    // Armed last, once the record is complete.
    set_s16_global(rdram, g_video_mode_countdown, kCountdownSwaps);
}

}  // namespace

// Reads the console's boot word, not g_tv_standard, so it works before any mode has been selected.
std::uint32_t mode_index_for_tv(const std::uint8_t* rdram) {
    const std::uint32_t standard = mem_u32(rdram, runtime::kBootTvTypeWord);
    if (standard == kTvNtsc) return kFirstNtscMode;
    if (standard == kTvPal) return kFirstPalMode;
    return kFirstMpalMode;
}

// The order matters: the table mode sets the standard and base window that the defaults and the
// build read, and the build needs the new size in place.
void video_mode_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t standard = runtime::arg_s32(rdram, ctx, 0);
    const std::uint32_t index = runtime::arg_u32(rdram, ctx, 1);
    const std::int32_t width = runtime::arg_s32(rdram, ctx, 2);
    const std::int32_t height = runtime::arg_s32(rdram, ctx, 3);
    set_tick_rate(rdram, standard);
    take_table_mode(rdram, standard, index);
    // Only the first selection loads the default extra size and offsets. Later ones keep the
    // player's picture position and rescale the views instead.
    if (custom_mode_exists(rdram)) {
        rescale_views(rdram, ctx, width, height);
    } else {
        take_screen_defaults(rdram);
    }
    set_s16_global(rdram, g_screen_width, width);
    set_s16_global(rdram, g_screen_height, height);
    build_custom_mode(rdram);
}

void video_mode_build_custom(std::uint8_t* rdram, GuestCpuContext*) { build_custom_mode(rdram); }

// Meant to be called once per framebuffer swap. A countdown of 0 means nothing is pending; the
// switch happens on the call that brings it from 1 to 0.
void video_mode_apply_pending(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t countdown = s16_global(rdram, g_video_mode_countdown);
    if (countdown == 0) return;
    set_s16_global(rdram, g_video_mode_countdown, countdown - 1);
    if (countdown - 1 != 0) return;
    const std::uint32_t custom = mem_u32(rdram, g_video_mode_custom.address);
    const std::uint32_t table_mode = mem_u32(rdram, g_video_mode.address);
    // Blanking is lifted only if the custom vertical scale equals the table mode's; otherwise the
    // blanking state is left as it is.
    if ((mem_u32(rdram, custom + kViModeField0YScale) & 0xFFFFu) ==
        (mem_u32(rdram, table_mode + kViModeField0YScale) & 0xFFFFu)) {
        GuestCall(rdram, ctx).u32(0).call(os::kViBlack);
    }
    GuestCall(rdram, ctx).u32(custom).call(os::kViSetMode);
    // Must follow osViSetMode, which reloads the control settings from the mode record and would
    // undo these features.
    GuestCall(rdram, ctx).u32(kSpecialFeaturesOff).call(os::kViSetSpecialFeatures);
}

void video_mode_index_for_tv(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, mode_index_for_tv(rdram));
}

// Sets the plain table mode at once, bypassing the countdown; a pending custom mode stays pending.
void video_mode_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(mem_u32(rdram, g_video_mode.address)).call(os::kViSetMode);
}

void video_screen_offset_default(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenDefaults defaults = screen_defaults(rdram);
    write_u32(rdram, runtime::arg_u32(rdram, ctx, 0), static_cast<std::uint32_t>(defaults.offset_x));
    write_u32(rdram, runtime::arg_u32(rdram, ctx, 1), static_cast<std::uint32_t>(defaults.offset_y));
}

// The stored offsets include the standard's defaults, so these are taken off again: a stored 10
// with a default of 4 reports 6, the form video_screen_offset_set takes.
void video_screen_offset_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const ScreenDefaults defaults = screen_defaults(rdram);
    write_u32(rdram, runtime::arg_u32(rdram, ctx, 0),
              static_cast<std::uint32_t>(s16_global(rdram, g_screen_offset_x) - defaults.offset_x));
    write_u32(rdram, runtime::arg_u32(rdram, ctx, 1),
              static_cast<std::uint32_t>(s16_global(rdram, g_screen_offset_y) - defaults.offset_y));
}

// Each axis moves only when its picture window stays strictly inside the standard's limits.
void video_screen_offset_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Before the first build there is no window to move, so the request is dropped.
    if (!custom_mode_exists(rdram)) return;
    const std::int32_t dx = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t dy = runtime::arg_s32(rdram, ctx, 1);
    const Window w = shifted_window(rdram, dx, dy);
    const ScreenLimits limits = screen_limits(rdram);
    const ScreenDefaults defaults = screen_defaults(rdram);
    if (strictly_between(w.h_start, limits.h_start_min, limits.h_start_max) &&
        strictly_between(w.h_end, limits.h_end_min, limits.h_end_max)) {
        // Stored with the default added, as build_custom_mode uses the global directly as the
        // window shift. A refused axis keeps its earlier offset, and the other one can still move.
        set_s16_global(rdram, g_screen_offset_x, dx + defaults.offset_x);
    }
    if (strictly_between(w.v_start, limits.v_start_min, limits.v_start_max) &&
        strictly_between(w.v_end, limits.v_end_min, limits.v_end_max)) {
        set_s16_global(rdram, g_screen_offset_y, dy + defaults.offset_y);
    }
    // Runs even if both axes were refused, so each call that gets this far restarts the countdown.
    build_custom_mode(rdram);
}

namespace {

// Section 0; sizes are the extent of each routine up to the next one.
constexpr runtime::GuestFunctionRow kVideoModeRows[] = {
    {routine::video_mode_build_custom, video_mode_build_custom, 0x554},
    {routine::video_mode_select, video_mode_select, 0x21C},
    {routine::video_mode_apply_pending, video_mode_apply_pending, 0x9C},
    {routine::video_mode_index_for_tv, video_mode_index_for_tv, 0x5C},
    {routine::video_mode_apply, video_mode_apply, 0x2C},
    {routine::video_screen_offset_default, video_screen_offset_default, 0x48},
    {routine::video_screen_offset_get, video_screen_offset_get, 0x60},
    {routine::video_screen_offset_set, video_screen_offset_set, 0x1C4},
};

}  // namespace

runtime::GuestFunctionRows video_mode_rows() { return kVideoModeRows; }

}  // namespace game
