// Stand-ins for the game flow routines the Controller Pak service calls: the pak error dialog
// and its poll routine. With no screen to ask the player on, the dialog answers at once as a
// player who never retries would: it gives up an unusable pak (answer A at scan code 10) and
// asks for nothing else again.
#include <array>

#include "game/stand_ins/stand_ins.h"
#include "game/system_services/neighbour_routines.h"
#include "game/system_services/pak_ports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kUnusablePakCode = 10;

}  // namespace

void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t port = runtime::arg_u32(rdram, ctx, 0) & 0x3;
    runtime::return_u32(ctx, runtime::mem_u8(rdram, port_record(port) + port_field::kOpen) == 0 ? 1 : 0);
}

// a0 port, a1 code, a2 pages, a3 0, sp+16 answer A, sp+20 answer B, sp+24 poll routine.
void pak_error_dialog(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t code = runtime::arg_u32(rdram, ctx, 1);
    runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 4), code == kUnusablePakCode ? 1 : 0);
    runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 5), 0);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 2> kGameFlowStandInRows{{
    {neighbour::kPakPortNotOpen, pak_port_not_open, 0},
    {neighbour::kPakErrorDialog, pak_error_dialog, 0},
}};

}  // namespace

runtime::GuestFunctionRows game_flow_stand_in_rows() { return kGameFlowStandInRows; }

}  // namespace game
