// System calls of the game's OS library that have nothing to do on this runtime (cache and
// TLB maintenance, interrupt masks and the like): their addresses lead to one empty function.
#include "game/sections/empty_functions.h"

namespace game {

void guest_stub(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr runtime::GuestFunctionRow kNoOpSystemCalls[] = {
    {0x800071D0u, guest_stub, 0}, {0x80007810u, guest_stub, 0}, {0x8000794Cu, guest_stub, 0},
    {0x80007B00u, guest_stub, 0}, {0x80007B80u, guest_stub, 0}, {0x80007CA0u, guest_stub, 0},
    {0x800084E0u, guest_stub, 0}, {0x8000870Cu, guest_stub, 0}, {0x8000C4B0u, guest_stub, 0},
    {0x8000C520u, guest_stub, 0}, {0x8000D650u, guest_stub, 0},
};

}  // namespace

runtime::GuestFunctionRows no_op_system_call_rows() { return kNoOpSystemCalls; }

}  // namespace game
