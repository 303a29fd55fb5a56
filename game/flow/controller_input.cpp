// The frame's input is taken under the controller lock, so no press the retrace thread records
// between two frames is lost or counted twice. Auto-repeat keeps a tick per port and button:
// a button fires on the frame it is first seen held and again each time the repeat interval
// has passed; pause never repeats, so holding it cannot toggle the pause menu.
#include "game/flow/controller_input.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/ui/frame_callbacks.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace field = player_field;

constexpr std::uint32_t kButtonBits = 32;
// A size in bytes, not a number of ticks: 32 buttons with a 4-byte tick each.
constexpr std::uint32_t kRepeatTicksPerPort = 128;
constexpr float kStickFullScale = 1.0f;

std::uint32_t word(std::uint32_t base, std::uint32_t port) { return base + 4 * port; }

// Also drops the raw presses, so a press made while input is suppressed does not appear
// afterwards. Raw held buttons and repeat ticks stay as they are, so a button still down then
// shows as held again.
void clear_port(std::uint8_t* rdram, std::uint32_t port) {
    write_f32(rdram, g_port_stick.address + 8 * port, 0.0f);
    write_f32(rdram, g_port_stick.address + 8 * port + 4, 0.0f);
    write_u32(rdram, word(g_port_held.address, port), 0);
    write_u32(rdram, word(g_port_pressed.address, port), 0);
    write_u32(rdram, word(g_port_repeat.address, port), 0);
    write_u32(rdram, word(g_raw_pressed.address, port), 0);
}

// Converts the repeat time from seconds to retrace ticks, dropping the fraction: 0.25 seconds at
// 50 ticks per second would give 12.
std::uint32_t repeat_interval(const std::uint8_t* rdram) {
    const float ticks = runtime::mem_f32(rdram, kRepeatSeconds) * runtime::mem_f32(rdram, g_ticks_per_second.address);
    return static_cast<std::uint32_t>(runtime::guest_convert_to_s32(ticks, runtime::GuestRoundingMode::TowardZero));
}

// Returns the buttons that fire in this frame and updates their ticks. It must run for a port on
// each processed frame, because a release is noticed only by seeing the button up.
std::uint32_t auto_repeat(std::uint8_t* rdram, std::uint32_t port, std::uint32_t held, std::uint32_t now,
                          std::uint32_t interval) {
    std::uint32_t repeat = 0;
    // Starts at 1, so bit 0 is never reported as a repeat.
    for (std::uint32_t b = 1; b < kButtonBits; ++b) {
        const std::uint32_t tick_word = g_repeat_ticks.address + kRepeatTicksPerPort * port + 4 * b;
        if ((held & (1u << b)) == 0) {
            // Tick 0 stands for "not held", which makes the next press fire at once instead of
            // waiting for the interval.
            write_u32(rdram, tick_word, 0);
            continue;
        }
        const std::uint32_t last = mem_u32(rdram, tick_word);
        // The interval must be exceeded, not just reached: with 12 ticks, a button that fired at
        // 100 fires again at 113 at the earliest. The unsigned difference stays right when the
        // tick counter wraps.
        if (last == 0 || now - last > interval) {
            repeat |= 1u << b;
            write_u32(rdram, tick_word, now);
        }
    }
    return repeat;
}

// Turns one port's raw state into the values the rest of the game reads. The caller must hold the
// controller lock and have cleared the menu words, since this only adds bits to them.
void process_port(std::uint8_t* rdram, std::uint32_t port, std::uint32_t now, std::uint32_t interval) {
    const std::uint32_t stick = g_raw_stick.address + 2 * port;
    const std::uint32_t range = g_stick_range.address + 2 * port;
    // Each port has its own range for each axis, so sticks with a different reach both end at -1
    // to 1.
    write_f32(rdram, g_port_stick.address + 8 * port,
              scale_stick_axis(runtime::mem_s8(rdram, stick), kStickFullScale, runtime::mem_u8(rdram, range)));
    write_f32(rdram, g_port_stick.address + 8 * port + 4,
              scale_stick_axis(runtime::mem_s8(rdram, stick + 1), kStickFullScale, runtime::mem_u8(rdram, range + 1)));

    const std::uint32_t held = mem_u32(rdram, word(g_raw_held.address, port));
    const std::uint32_t pressed = mem_u32(rdram, word(g_raw_pressed.address, port));
    write_u32(rdram, word(g_port_held.address, port), held);
    write_u32(rdram, word(g_port_pressed.address, port), pressed);
    // Presses collect between frames, so they are cleared once copied, or they would be reported
    // again next frame. Held is a current state and is left alone.
    write_u32(rdram, word(g_raw_pressed.address, port), 0);
    write_u32(rdram, word(g_port_repeat.address, port), 0);
    // Held buttons alone renew this tick; moving the stick does not.
    if (held != 0) write_u32(rdram, g_last_input_tick.address, now);

    // Ports with this flag share one set of menu words, joined by OR, so any of them can drive a
    // menu. Other ports still get their own held, pressed and repeat words.
    const bool drives_menus = runtime::mem_u8(rdram, g_controller_button_events.address + port) != 0;
    if (drives_menus) {
        write_u32(rdram, g_menu_buttons_pressed.address, mem_u32(rdram, g_menu_buttons_pressed.address) | pressed);
        write_u32(rdram, g_menu_buttons_held.address, mem_u32(rdram, g_menu_buttons_held.address) | held);
    }
    const std::uint32_t repeat = auto_repeat(rdram, port, held, now, interval);
    write_u32(rdram, word(g_port_repeat.address, port), repeat);
    if (drives_menus) {
        write_u32(rdram, g_menu_buttons_repeat.address, mem_u32(rdram, g_menu_buttons_repeat.address) | repeat);
    }
}

// Writes one flag byte for a port, or for all four when the port is -1. Other port numbers are
// ignored, which keeps the write inside the four-byte table.
void set_port_flags(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t flags) {
    const std::int32_t port = runtime::arg_s32(rdram, ctx, 0);
    const auto flag = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    if (port == -1) {
        for (std::uint32_t p : {1u, 2u, 3u, 0u}) runtime::write_u8(rdram, flags + p, flag);
    } else if (port >= 0 && port < static_cast<std::int32_t>(kControllerPorts)) {
        runtime::write_u8(rdram, flags + static_cast<std::uint32_t>(port), flag);
    }
}

}  // namespace

// Divides by the range and limits the result to full scale in both directions. With full scale 1
// and range 80, raw 40 gives 0.5 and raw -90 gives -1.125, returned as -1.
float scale_stick_axis(std::int32_t raw, float full_scale, float range) {
    const float scaled = full_scale * static_cast<float>(raw) / range;
    if (scaled < -full_scale) return -full_scale;
    if (scaled > full_scale) return full_scale;
    return scaled;
}

// Guest entry: the raw value is the first integer argument, full scale comes in f12 and the range
// in f14.
void stick_axis_scale(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_f32(ctx, scale_stick_axis(runtime::arg_s32(rdram, ctx, 0), runtime::fpr_float(*ctx, 12),
                                              runtime::fpr_float(*ctx, 14)));
}

void controllers_input_process(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    // Held until the end of the routine. A new early return would have to give it back, or whoever
    // next waits for this lock would be stuck.
    take_queue_lock(rdram, ctx, g_controller_lock.address);
    const std::uint32_t now = mem_u32(rdram, g_retrace_ticks.address);
    // A one-time request to count this moment as the last input, even with no button held.
    if (runtime::mem_u8(rdram, g_input_tick_reset.address) != 0) {
        runtime::write_u8(rdram, g_input_tick_reset.address, 0);
        write_u32(rdram, g_last_input_tick.address, now);
    }
    // Cleared before the ports are read, as process_port adds each port's buttons to them. On
    // suppressed frames they simply stay 0.
    write_u32(rdram, g_menu_buttons_held.address, 0);
    write_u32(rdram, g_menu_buttons_repeat.address, 0);
    write_u32(rdram, g_menu_buttons_pressed.address, 0);

    const std::uint8_t suppressed = runtime::mem_u8(rdram, g_input_suppressed_frames.address);
    if (suppressed != 0) {
        // Counts down by one on each call: a value of 3 blanks three frames and the fourth reads
        // input again.
        runtime::write_u8(rdram, g_input_suppressed_frames.address, static_cast<std::uint8_t>(suppressed - 1));
        for (std::uint32_t port = 0; port < kControllerPorts; ++port) clear_port(rdram, port);
    } else {
        const std::uint32_t interval = repeat_interval(rdram);
        for (std::uint32_t port = 0; port < kControllerPorts; ++port) process_port(rdram, port, now, interval);
    }
    give_queue_lock(rdram, ctx, g_controller_lock.address);
}

// Takes the frame's input by port first, then hands it to the players by the port each one holds,
// so player and port numbers need not match.
void players_input_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).call(routine::controllers_input_process);
    const auto players = runtime::mem_s16(rdram, g_player_count.address);
    for (std::uint32_t i = 0; i < kControllerPorts; ++i) {
        const std::uint32_t record = player_record(i);
        const std::uint8_t port = runtime::mem_u8(rdram, record + field::kPort);
        // A port byte past the four ports (5 is "none") reads as no controller.
        if (port >= kControllerPorts || static_cast<std::int32_t>(i) >= players) {
            // Records beyond the player count are zeroed as well, so no old input remains in them.
            // A zero word is also 0.0 for the two stick fields.
            for (std::uint32_t f : {field::kPressed, field::kHeld, field::kRepeat, field::kStickX, field::kStickY})
                write_u32(rdram, record + f, 0);
            continue;
        }
        write_u32(rdram, record + field::kHeld, mem_u32(rdram, word(g_port_held.address, port)));
        write_u32(rdram, record + field::kPressed, mem_u32(rdram, word(g_port_pressed.address, port)));
        write_u32(rdram, record + field::kRepeat, mem_u32(rdram, word(g_port_repeat.address, port)));
        // The stick values are floats moved as whole words, so their bits arrive unchanged.
        write_u32(rdram, record + field::kStickX, mem_u32(rdram, g_port_stick.address + 8 * port));
        write_u32(rdram, record + field::kStickY, mem_u32(rdram, g_port_stick.address + 8 * port + 4));
    }
}

// Runs the callbacks in slot order and passes over empty slots. Each slot is read just before its
// turn, so a callback that changes a later slot affects the same frame.
void frame_callbacks_run(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_frame_callbacks_ready.address) == 0) {
        runtime::GuestCall(rdram, ctx).call(routine::frame_callback_table_init);
    }
    for (std::uint32_t i = 0; i < kFrameCallbackCount; ++i) {
        const std::uint32_t routine = mem_u32(rdram, g_frame_callbacks.address + 4 * i);
        if (routine != 0) runtime::GuestCall(rdram, ctx).call(routine);
    }
}

// Chooses which ports feed the shared menu words in process_port.
void controller_button_events_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_port_flags(rdram, ctx, g_controller_button_events.address);
}

void controller_stick_from_buttons_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_port_flags(rdram, ctx, g_controller_stick_buttons.address);
}

namespace {

constexpr runtime::GuestFunctionRow kControllerInputRows[] = {
    {routine::stick_axis_scale, stick_axis_scale, 0},
    {routine::controllers_input_process, controllers_input_process, 0},
    {routine::players_input_update, players_input_update, 0},
    {routine::frame_callbacks_run, frame_callbacks_run, 0},
    {routine::controller_button_events_set, controller_button_events_set, 0},
    {routine::controller_stick_from_buttons_set, controller_stick_from_buttons_set, 0},
};

}  // namespace

runtime::GuestFunctionRows controller_input_rows() { return kControllerInputRows; }

}  // namespace game
