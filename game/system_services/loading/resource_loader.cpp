// Thread 8 serves background loads. The token in the loader's done queue says whether it is
// idle: a requester takes the token, names the slot and posts a request; the thread reads
// the slot (which links it at the end) and gives the token back. So at most one background
// read is in flight and requests are served in the order they were posted.
//
// Beside it stand the small slot routines of the front end and the race code: poll a slot's
// usable flag, find a slot by id in any variant, and unpin a slot (the inverse of the pin).
#include "game/system_services/loading/resource_loader.h"

#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void resource_load_thread(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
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

constexpr std::uint32_t kLowerReference = 1;

void touch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t slot) {
    runtime::GuestCall(rdram, ctx).u32(slot).u32(0).u32(0).call(routine::resource_touch_stub);
}

// A slot index past the 64 slots names no record; it reads as not usable and unpins nothing.
bool is_slot(std::uint32_t slot) { return slot < kResourceSlotCount; }

}  // namespace

void resource_slot_state_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t slot = runtime::arg_u32(rdram, ctx, 0);
    touch(rdram, ctx, slot);
    if (!is_slot(slot)) {
        runtime::return_s32(ctx, 0);
        return;
    }
    runtime::return_s32(ctx, runtime::mem_s8(rdram, resource_slot_address(slot) + resource_slot::kLinked));
}

void resource_find_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t id = runtime::arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, runtime::GuestCall(rdram, ctx).u32(id).s32(-1).call(routine::resource_find));
}

void resource_unpin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t slot = runtime::arg_u32(rdram, ctx, 0);
    touch(rdram, ctx, slot);
    if (!is_slot(slot)) return;
    const std::uint32_t record = resource_slot_address(slot);
    runtime::GuestCall(rdram, ctx)
        .u32(runtime::mem_u32(rdram, record + resource_slot::kData))
        .u32(kLowerReference)
        .call(routine::mem_block_ref);
    runtime::write_u8(rdram, record + resource_slot::kPinned, 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kResourceLoaderRows[] = {
    {routine::resource_relink, resource_relink, 0},
    {routine::resource_load_thread, resource_load_thread, 0},
    {routine::resource_find_any, resource_find_any, 0},
    {routine::resource_unpin, resource_unpin, 0},
    {routine::resource_slot_state_get, resource_slot_state_get, 0},
};

}  // namespace

runtime::GuestFunctionRows resource_loader_rows() { return kResourceLoaderRows; }

}  // namespace game
