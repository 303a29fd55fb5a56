// The start-up services' test machine. The tangent's constants are those of a classic float
// approximation (two-part pi/2, two numerator and two denominator terms), so the game's
// tangent can be checked against the host's.
#include "tests/game/system_services/startup_services_machine.h"

#include <cmath>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/float_math.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/views/game_state_reset.h"
#include "game/system_services/views/view_layouts.h"
#include "game/system_services/views/view_projection.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"

namespace startup_test {

namespace c = game::projection_constants;

// The game's tangent reads its constants from guest memory, which starts without them, so they
// must be written before a projection routine is called.
void write_tangent_constants(std::uint8_t* rdram) {
    using runtime::write_f32;
    write_f32(rdram, c::kTanLimit, 100000.0f);
    write_f32(rdram, c::kTanQuadrantFactor, 0.636619772f);  // 2/pi
    // The two parts add up to pi/2: 1.5703125 + 0.000483826794897 = 1.570796326794897. The high
    // part is 201/128, short enough that a small multiple of it is exact in a float, and the low
    // part then restores the lost digits.
    write_f32(rdram, c::kTanReductionHigh, 1.5703125f);
    write_f32(rdram, c::kTanReductionLow, 4.83826794897e-4f);
    write_f32(rdram, c::kTanSmallArgument, 2.44140625e-4f);
    // The coefficients run from the highest power down, and the leading zeros switch off the terms
    // this approximation does not have. As a check, the last numerator term minus the last
    // denominator term is -0.11136 + 0.44469 = 0.33333, the 1/3 of the tangent's cubic term.
    write_f32(rdram, c::kTanNumerator + 0, 0.0f);
    write_f32(rdram, c::kTanNumerator + 4, 0.1075154738488e-2f);
    write_f32(rdram, c::kTanNumerator + 8, -0.1113614403566f);
    write_f32(rdram, c::kTanDenominator + 0, 0.0f);
    write_f32(rdram, c::kTanDenominator + 4, 0.0f);
    write_f32(rdram, c::kTanDenominator + 8, 0.1597339213300e-1f);
    write_f32(rdram, c::kTanDenominator + 12, -0.4446947720281f);
    write_f32(rdram, c::kHorizontalAngleFactor, 0.0174532925f);  // degrees to radians
    write_f32(rdram, c::kVerticalAngleFactor, 0.0174532925f);
    write_f32(rdram, c::kFixedAngle, 1.0f);
}

StartupServicesMachine::StartupServicesMachine() : atanf_(game::routine::atanf), touch_(0x80096288u) {
    using test_support::GuestMachine;
    for (runtime::GuestFunctionRows rows :
         {game::float_math_rows(), game::guest_list_rows(), game::viewport_rows(), game::view_projection_rows(),
          game::view_layout_rows(), game::game_state_reset_rows(), game::text_bank_rows()}) {
        GuestMachine::register_rows(rows);
    }
    // The arctangent is computed by the host. The guest passes its float in register f12, so the
    // callback reads it there and not from the integer arguments.
    atanf_.on_call([](std::uint8_t*, runtime::GuestCpuContext* ctx) {
        runtime::return_f32(ctx, std::atan(runtime::fpr_float(*ctx, 12)));
    });
    write_tangent_constants(rdram());
    // A default size, so that a test that does not care about the screen still has no zero width
    // or height.
    set_screen(320, 240);
}

void StartupServicesMachine::set_screen(std::int32_t width, std::int32_t height) {
    runtime::write_u32(rdram(), game::g_screen_width_word.address, static_cast<std::uint32_t>(width));
    runtime::write_u32(rdram(), game::g_screen_height_word.address, static_cast<std::uint32_t>(height));
}

// Fills a slot record as if its resource were loaded. The linked byte is not touched, so a test
// that needs it writes it itself.
void StartupServicesMachine::set_slot(std::uint32_t slot, std::uint32_t data, std::uint8_t id, bool pinned,
                                      std::uint32_t block_bytes) {
    const std::uint32_t record = game::resource_slot_address(slot);
    runtime::write_u32(rdram(), record + game::resource_slot::kBlockSize, block_bytes);
    // The heap header lies directly in front of the data, so it is found by subtracting its size.
    // With no data there is no header, and the subtraction would wrap around below address 0.
    if (data != 0) {
        const std::uint32_t header = data - game::heap_block::kHeaderSize;
        runtime::write_u32(rdram(), header + game::heap_block::kMagic, game::kHeapMagic);
        // The block size stands in the header as well as in the slot, and both get the same value
        // so that they agree.
        runtime::write_u32(rdram(), header + game::heap_block::kSize, block_bytes);
    }
    runtime::write_u32(rdram(), record + game::resource_slot::kData, data);
    runtime::write_u8(rdram(), record + game::resource_slot::kId, id);
    runtime::write_u8(rdram(), record + game::resource_slot::kPinned, pinned ? 1 : 0);
}

}  // namespace startup_test
