// Shared set-up of the system-layer tests.
#include "tests/game/system/system_layer_machine.h"

#include <cstdio>

#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/float_math.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/boot.h"
#include "game/system/scheduler/device_registers.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system/scheduler/thread_routines.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/entries/os_entries.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {

namespace {

// The entries that the port's hooks forward to, at the addresses at which the game calls them.
struct HookedAddress {
    std::uint32_t vram;
    runtime::RecompiledFunction entry;
};
// Each pair makes a runtime entry callable at the address the game uses, so calls of the game's
// code by address reach the runtime's implementation.
constexpr HookedAddress kHookedAddresses[] = {
    {game::os::kCreateMesgQueue, guestos::osCreateMesgQueue},
    {game::os::kViBlack, guestos::osViBlack},
    {game::os::kSetEventMesg, guestos::osSetEventMesg},
    {game::os::kViSetEvent, guestos::osViSetEvent},
    {game::os::kCreateThread, guestos::osCreateThread},
    {game::os::kStartThread, guestos::osStartThread},
    {game::os::kRecvMesg, guestos::osRecvMesg},
    {game::os::kViSwapBuffer, guestos::osViSwapBuffer},
    {game::os::kSendMesg, guestos::osSendMesg},
};

// Leaves memory and registers as they are, so the caller finds no new result in its return
// register.
void no_operation(std::uint8_t*, runtime::GuestCpuContext*) {}

}  // namespace

// Registers game routines only. A test has to add the OS calls they make, either as fakes through
// CallTrace or with register_console_os_entries.
void register_system_layer_rows() {
    using test_support::GuestMachine;
    GuestMachine::register_rows(game::boot_rows());
    GuestMachine::register_rows(game::system_thread_rows());
    GuestMachine::register_rows(game::scheduler_rows());
    GuestMachine::register_rows(game::video_mode_rows());
    GuestMachine::register_rows(game::frame_clock_rows());
    GuestMachine::register_rows(game::thread_routine_rows());
    GuestMachine::register_rows(game::device_register_rows());
    GuestMachine::register_rows(game::float_math_rows());
    GuestMachine::register_rows(game::block_memory_rows());
}

// Registers the runtime's general set first, then the addresses that the port reaches through
// hooks, and last the video manager request.
void register_console_os_entries() {
    guestos::register_os_entries();
    for (const HookedAddress& hooked : kHookedAddresses) runtime::register_function(hooked.vram, hooked.entry);
    // The runtime runs its own video-interface thread; the game's request for one does nothing.
    runtime::register_function(game::os::kCreateViManager, no_operation);
}

// The fake's action captures this, so the trace has to stay at the same place for as long as its
// fakes can be called. The returned reference stays valid when more fakes are added, because the
// vector holds pointers and not the fakes themselves.
test_support::FakeGuestFunction& CallTrace::fake(std::uint32_t vram, std::string name, int argument_count,
                                                 Action then) {
    auto fake = std::make_unique<test_support::FakeGuestFunction>(vram);
    fake->on_call([this, name, argument_count, then](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The entry is built from the guest arguments at the time of the call, for example
        // send(80400300,80400000,1); with a count of 0 it is just name().
        std::string entry = name + "(";
        for (int i = 0; i < argument_count; ++i) {
            if (i > 0) entry += ",";
            entry += hex(runtime::arg_u32(rdram, ctx, i));
        }
        // Logging comes before the action, so a call whose action throws StopGuest still appears
        // in the trace.
        entries_.push_back(entry + ")");
        if (then) then(rdram, ctx);
    });
    fakes_.push_back(std::move(fake));
    return *fakes_.back();
}

std::vector<std::string> CallTrace::of(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& entry : entries_) {
        // Searching backwards from position 0 can match only at the start of the entry. A prefix
        // may reach into the arguments, as in createThread(800344E0,7, to pick out one call.
        if (entry.rfind(prefix, 0) == 0) matching.push_back(entry);
    }
    return matching;
}

std::string hex(std::uint32_t value) {
    // A 32-bit value needs at most eight digits and the terminator. The text has capital letters,
    // no 0x and no leading zeros, so expected entries write 12 as C and -1 as FFFFFFFF.
    char text[16];
    std::snprintf(text, sizeof(text), "%X", value);
    return text;
}

}  // namespace system_layer_test
