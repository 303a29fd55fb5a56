// The Controller Pak error dialog asks, while it waits for the player, whether the port's pak
// is still unusable: byte +1 of the port's record is set by the port scan when it takes up a
// pak and cleared when the pak is gone. Ports outside the four records count as not open.
#include "game/render/pak_port_query.h"

#include "game/core_services/neighbour_globals.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t port = runtime::arg_u32(rdram, ctx, 0);
    const bool open =
        port < kPakPorts && runtime::mem_u8(rdram, g_pak_ports.address + kPakPortRecordSize * port + 1) != 0;
    runtime::return_u32(ctx, open ? 0 : 1);
}

namespace {

constexpr runtime::GuestFunctionRow kPakPortQueryRows[] = {
    {0x8008A6A4u, pak_port_not_open, 0},
};

}  // namespace

runtime::GuestFunctionRows pak_port_query_rows() { return kPakPortQueryRows; }

}  // namespace game
