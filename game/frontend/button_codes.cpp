// Entering a button code. Each step names buttons that must be held and buttons that must be
// newly pressed; a step has one second after the one before it. A press of any other button
// starts the code again, while an other button merely held only keeps the step from matching.
// Frames without presses change nothing, so the code waits for the player until the time-out.
#include "game/frontend/button_codes.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr float kSecondsPerStep = 1.0f;

// 1 when the step the code has reached is matched by this frame's buttons and it was the last.
std::int32_t code_step(std::uint8_t* rdram) {
    const std::uint32_t record = mem_u32(rdram, g_code_record.address);
    if (record == 0) return 0;
    const float now = mem_f32(rdram, g_frame_elapsed.address);
    if (mem_s32(rdram, g_code_step.address) != 0 && now >= mem_f32(rdram, g_code_deadline.address)) {
        runtime::write_u32(rdram, g_code_step.address, 0);
    }
    const std::int32_t step = mem_s32(rdram, g_code_step.address);
    const std::uint32_t index = static_cast<std::uint32_t>(step);
    if (index >= code_record::kMaxSteps) return 0;  // a finished 20-step code has no step left to match
    const std::uint32_t held_mask = mem_u32(rdram, record + code_record::kHeldMasks + 4 * index);
    const std::uint32_t press_mask = mem_u32(rdram, record + code_record::kPressMasks + 4 * index);
    const std::uint32_t others = ~(held_mask | press_mask);
    const std::uint32_t pressed = mem_u32(rdram, g_menu_buttons_pressed.address);
    const std::uint32_t held = mem_u32(rdram, g_menu_buttons_held.address);
    if ((pressed & others) != 0) {
        runtime::write_u32(rdram, g_code_step.address, 0);
        return 0;
    }
    if ((held & held_mask) != held_mask || (pressed & press_mask) != press_mask || (held & others) != 0) return 0;
    runtime::write_f32(rdram, g_code_deadline.address, now + kSecondsPerStep);
    runtime::write_u32(rdram, g_code_step.address, static_cast<std::uint32_t>(step + 1));
    return step + 1 == static_cast<std::int32_t>(runtime::mem_u8(rdram, record + code_record::kStepCount)) ? 1 : 0;
}

}  // namespace

void select_code_record(std::uint8_t* rdram, std::uint32_t k) {
    runtime::write_u32(rdram, g_code_record.address, kCodeRecords + k * code_record::kBytes);
    runtime::write_f32(rdram, g_code_deadline.address, 0.0f);
    runtime::write_u32(rdram, g_code_step.address, 0);
}

void fe_code_step(std::uint8_t* rdram, GuestCpuContext* ctx) { runtime::return_s32(ctx, code_step(rdram)); }

void fe_code_select(std::uint8_t* rdram, GuestCpuContext* ctx) {
    select_code_record(rdram, runtime::arg_u32(rdram, ctx, 0));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kButtonCodeRows[] = {
    {routine::fe_code_step, fe_code_step, 0},
    {routine::fe_code_select, fe_code_select, 0},
};

}  // namespace

runtime::GuestFunctionRows button_code_rows() { return kButtonCodeRows; }

}  // namespace game
