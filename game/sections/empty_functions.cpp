// System calls of the game's OS library that have nothing to do on this runtime (cache and
// TLB maintenance, interrupt masks and the like): their addresses lead to one empty function.
#include "game/sections/empty_functions.h"
#include "game/symbols/boot_segment_routines.h"

namespace game {

void guest_stub(std::uint8_t*, runtime::GuestCpuContext*) {}

namespace {

constexpr runtime::GuestFunctionRow kNoOpSystemCalls[] = {
    {routine::guest_stub_800071D0, guest_stub, 0}, {routine::guest_stub_80007810, guest_stub, 0},
    {routine::guest_stub_8000794C, guest_stub, 0}, {routine::guest_stub_80007B00, guest_stub, 0},
    {routine::guest_stub_80007B80, guest_stub, 0}, {routine::guest_stub_80007CA0, guest_stub, 0},
    {routine::guest_stub_800084E0, guest_stub, 0}, {routine::guest_stub_8000870C, guest_stub, 0},
    {routine::guest_stub_8000C4B0, guest_stub, 0}, {routine::guest_stub_8000C520, guest_stub, 0},
    {routine::guest_stub_8000D650, guest_stub, 0},
};

}  // namespace

runtime::GuestFunctionRows no_op_system_call_rows() { return kNoOpSystemCalls; }

}  // namespace game
