// Stand-in for the rendering code's overlay loader. It does what the overlay loads need of
// it: when the loaded flag is clear it inflates the overlay image from the ROM through the
// locked inflater to the load address, clears the overlay's zero-filled range and sets the
// flag. The heap keeps no hold on the overlay area yet, so there is none to release.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/system_services/neighbour_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kRomInflateLocked = 0x800026C0u;

}  // namespace

// s0 load address, s4 ROM address of the image, s2 and s1 start and end of the range to
// clear, s3 address of the loaded-flag byte (a2, the area's end, is not needed here).
void overlay_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t flag = runtime::guest_address(ctx->r[runtime::kS3]);
    if (runtime::mem_u8(rdram, flag) != 0) return;
    std::uint32_t load_address = runtime::guest_address(ctx->r[runtime::kS0]);
    std::uint32_t rom_address = runtime::guest_address(ctx->r[runtime::kS4]);
    std::uint32_t clear_start = runtime::guest_address(ctx->r[runtime::kS2]);
    std::uint32_t clear_end = runtime::guest_address(ctx->r[runtime::kS1]);
    runtime::GuestCall(rdram, ctx).u32(rom_address).u32(load_address).u32(0).call(kRomInflateLocked);
    if (clear_end > clear_start) runtime::fill_guest(rdram, clear_start, 0, clear_end - clear_start);
    runtime::write_u8(rdram, flag, 1);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kRenderingStandInRows{{
    {neighbour::kOverlayLoad, overlay_load, 0},
}};

}  // namespace

runtime::GuestFunctionRows rendering_stand_in_rows() { return kRenderingStandInRows; }

}  // namespace game
