// Only the request word changes here; the transition itself waits for the next frame, and a
// request of the current mode changes nothing then.
#include "game/ui/mode_request.h"

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void mode_request(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::write_u32(rdram, g_game_mode_request.address, runtime::arg_u32(rdram, ctx, 0));
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kModeRequestRows[] = {
    {routine::mode_request, mode_request, 0},
};

}  // namespace

runtime::GuestFunctionRows mode_request_rows() { return kModeRequestRows; }

}  // namespace game
