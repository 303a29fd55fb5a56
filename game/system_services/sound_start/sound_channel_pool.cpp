// The channels and the request nodes the channel routines queue come from the game heap, with
// their reference raised so that the heap sweep between modes keeps them; every node starts
// on the free list, each in front of the previous one. Releasing them waits for the sound
// side to finish: the stop of every channel is done when the channel update clears the stop
// flag, and the requests are done when the busy list is empty. Those are written by other
// guest threads, so the waits give way at every poll, even to a thread of lower priority.
#include "game/system_services/sound_start/sound_channel_pool.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_controls.h"
#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_services.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kDefaultHeap = 0;
constexpr std::uint32_t kRaiseReference = 0;

void reset_doubly_linked(std::uint8_t* rdram, std::uint32_t list) {
    write_u8(rdram, list + guest_list::kIndirect, 0);
    write_u8(rdram, list + guest_list::kDoubly, 1);
    write_u32(rdram, list + guest_list::kCount, 0);
    write_u32(rdram, list + guest_list::kHead, 0);
    write_u32(rdram, list + guest_list::kTail, 0);
}

// A zeroed block the heap sweep keeps. The heap answers 0 when it has no room; nothing is
// written through that.
std::uint32_t allocate_kept(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t bytes) {
    const std::uint32_t block = GuestCall(rdram, ctx).u32(kDefaultHeap).u32(bytes).call(routine::mem_alloc);
    GuestCall(rdram, ctx).u32(block).u32(kRaiseReference).call(routine::mem_block_ref);
    if (block == 0) return 0;
    for (std::uint32_t offset = 0; offset < bytes; offset += 4) write_u32(rdram, block + offset, 0);
    return block;
}

void free_under_heap_lock(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t block) {
    take_heap_lock(rdram, ctx);
    GuestCall(rdram, ctx).u32(0).u32(block).u32(kHeapTagData).call(routine::mem_free_block);
    give_heap_lock(rdram, ctx);
}

}  // namespace

void sound_channels_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t channels = runtime::arg_s32(rdram, ctx, 0);
    const std::uint32_t count = channels > 0 ? static_cast<std::uint32_t>(channels) : 0;
    reset_doubly_linked(rdram, g_sound_request_list.address);
    reset_doubly_linked(rdram, g_sound_request_free_list.address);
    write_u32(rdram, g_sound_channel_count.address, static_cast<std::uint32_t>(channels));
    write_u32(rdram, g_sound_channels.address, allocate_kept(rdram, ctx, count * kSoundChannelBytes));
    const std::uint32_t nodes = count * kSoundNodesPerChannel;
    const std::uint32_t pool = allocate_kept(rdram, ctx, nodes * sound_request::kSize);
    write_u32(rdram, g_sound_channel_requests.address, pool);
    for (std::uint32_t i = 0; pool != 0 && i < nodes; ++i) {
        const std::uint32_t head = mem_u32(rdram, g_sound_request_free_list.address + guest_list::kHead);
        GuestCall(rdram, ctx)
            .u32(g_sound_request_free_list.address)
            .u32(pool + sound_request::kSize * i)
            .u32(head)
            .call(routine::list_insert);
    }
    write_u32(rdram, g_sound_voice_budget.address, static_cast<std::uint32_t>(channels));
    for (std::uint32_t offset = 0; offset < g_sound_voice_release_history.width; offset += 4) {
        write_u32(rdram, g_sound_voice_release_history.address + offset, 0);
    }
    write_u8(rdram, g_sound_stop_all.address, 0);
    write_u8(rdram, g_sound_channels_ready.address, 1);
}

void sound_channels_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::sound_channels_stop_all);
    while (mem_u8(rdram, g_sound_stop_all.address) != 0) sound_wait_step(rdram, ctx);
    while (mem_u32(rdram, g_sound_request_list.address + guest_list::kHead) != 0) sound_wait_step(rdram, ctx);
    write_u8(rdram, g_sound_channels_ready.address, 0);
    free_under_heap_lock(rdram, ctx, mem_u32(rdram, g_sound_channels.address));
    free_under_heap_lock(rdram, ctx, mem_u32(rdram, g_sound_channel_requests.address));
}

namespace {

constexpr runtime::GuestFunctionRow kSoundChannelPoolRows[] = {
    {routine::sound_channels_release, sound_channels_release, 0},
    {routine::sound_channels_init, sound_channels_init, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_channel_pool_rows() { return kSoundChannelPoolRows; }

}  // namespace game
