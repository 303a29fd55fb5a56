// The game's locks are guest message queues, so a thread that waits for one blocks in the
// runtime's queue service and another guest thread runs meanwhile.
#include "game/core_services/queue_lock.h"

#include "game/system/os_call_addresses.h"
#include "runtime/core/src/guest_calling_convention.h"

namespace game {

void create_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer) {
    runtime::GuestCall(rdram, ctx).u32(queue).u32(buffer).u32(1).call(os::kCreateMesgQueue);
    give_queue_lock(rdram, ctx, queue);
}

void take_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    runtime::GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
}

void give_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    runtime::GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
}

}  // namespace game
