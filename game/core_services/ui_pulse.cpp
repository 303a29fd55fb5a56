// The pulse is recomputed from the clock each call, so it never drifts however the frame
// times add up.
#include "game/core_services/ui_pulse.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/frame_clock.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void ui_pulse_update(std::uint8_t* rdram, runtime::GuestCpuContext*) {
    const float clock = runtime::mem_f32(rdram, g_frame_seconds.address) + runtime::mem_f32(rdram, g_ui_clock.address);
    runtime::write_f32(rdram, g_ui_clock.address, clock);
    float x = 2.0f * clock;
    x = x - static_cast<float>(runtime::guest_convert_to_s32(x, runtime::GuestRoundingMode::TowardZero));
    if (x > 0.5f) x = 1.0f - x;
    runtime::write_f32(rdram, g_ui_pulse.address, 2.0f * x);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kUiPulseRows[] = {
    {routine::ui_pulse_update, ui_pulse_update, 0},
};

}  // namespace

runtime::GuestFunctionRows ui_pulse_rows() { return kUiPulseRows; }

}  // namespace game
