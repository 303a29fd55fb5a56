// The game's locks are guest message queues, so a thread that waits for one blocks in the
// runtime's queue service and another guest thread runs meanwhile.
#include "game/core_services/queue_lock.h"

#include "game/system/c_library/os_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void create_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t buffer) {
    runtime::GuestCall(rdram, ctx).u32(queue).u32(buffer).u32(1).call(os::kCreateMesgQueue);
    give_queue_lock(rdram, ctx, queue);
}

namespace {

// osRecvMesg or osSendMesg with (queue, 0, flag): three register arguments, so only the
// 16-byte argument area is reserved; the locks sit on hot paths such as every allocation.
void queue_call(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine, std::uint32_t queue,
                std::int32_t flag) {
    runtime::GuestStackFrame arguments(ctx, 16);
    ctx->r[runtime::kA0] = runtime::sign_extend(queue);
    ctx->r[runtime::kA1] = 0;
    ctx->r[runtime::kA2] = runtime::sign_extend(static_cast<std::uint32_t>(flag));
    runtime::get_function(routine)(rdram, ctx);
}

}  // namespace

void take_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    queue_call(rdram, ctx, os::kRecvMesg, queue, os::kBlock);
}

void give_queue_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t queue) {
    queue_call(rdram, ctx, os::kSendMesg, queue, os::kNoBlock);
}

}  // namespace game
