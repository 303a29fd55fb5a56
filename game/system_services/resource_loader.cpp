// Thread 8 serves background loads. The token in the loader's done queue says whether it is
// idle: a requester takes the token, names the slot and posts a request; the thread reads
// the slot (which links it at the end) and gives the token back. So at most one background
// read is in flight and requests are served in the order they were posted.
#include "game/system_services/resource_loader.h"

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/system/os_call_addresses.h"
#include "game/system/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void resource_load_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    using runtime::GuestCall;
    GuestCall(rdram, ctx)
        .u32(g_load_request_queue.address)
        .u32(g_load_request_message.address)
        .u32(1)
        .call(os::kCreateMesgQueue);
    GuestCall(rdram, ctx).u32(kResourceLoaderThreadRecord).s32(kResourceLoaderPriority).call(os::kSetThreadPri);
    for (;;) {
        GuestCall(rdram, ctx).u32(g_load_request_queue.address).u32(0).s32(os::kBlock).call(os::kRecvMesg);
        call_resource_read(rdram, ctx, runtime::mem_u32(rdram, g_load_request_slot.address));
        GuestCall(rdram, ctx).u32(kLoadDoneQueue.queue).u32(0).s32(os::kBlock).call(os::kSendMesg);
    }
}

void resource_relink(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    link_resource_chunks(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kResourceLoaderRows[] = {
    {0x800AC6F4u, resource_relink, 0},
    {0x800AC75Cu, resource_load_thread, 0},
};

}  // namespace

runtime::GuestFunctionRows resource_loader_rows() { return kResourceLoaderRows; }

}  // namespace game
