// The sound lock. Holding it means having taken the one message of g_sound_lock_queue. The
// API entries count their nesting in g_sound_lock_depth and take the message only at depth
// 0; the count has no owner, so while any thread holds the lock a take by another thread
// passes without waiting. Guest threads run one at a time and the entries do not block while
// they hold it, which is what keeps this safe in the game. The audio frame routine takes and
// gives the message directly and leaves the count alone, so API calls and frame rendering
// exclude each other.
#include "game/sound/sound_lock.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_services.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_memory.h"

namespace game {

void init_sound_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_create_queue(rdram, ctx, g_sound_lock_queue.address, g_sound_lock_buffer.address, 1);
    sound_send(rdram, ctx, g_sound_lock_queue.address, 0, false);
}

void take_sound_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t depth = runtime::mem_s32(rdram, g_sound_lock_depth.address);
    if (depth == 0) sound_receive(rdram, ctx, g_sound_lock_queue.address, 0, true);
    runtime::write_u32(rdram, g_sound_lock_depth.address,
                       static_cast<std::uint32_t>(runtime::mem_s32(rdram, g_sound_lock_depth.address) + 1));
}

void give_sound_lock(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t depth = runtime::mem_s32(rdram, g_sound_lock_depth.address);
    if (depth <= 0) return;
    runtime::write_u32(rdram, g_sound_lock_depth.address, static_cast<std::uint32_t>(depth - 1));
    if (depth == 1) sound_send(rdram, ctx, g_sound_lock_queue.address, 0, false);
}

void take_sound_lock_token(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_receive(rdram, ctx, g_sound_lock_queue.address, 0, true);
}

void give_sound_lock_token(std::uint8_t* rdram, GuestCpuContext* ctx) {
    sound_send(rdram, ctx, g_sound_lock_queue.address, 0, false);
}

void sound_lock_init(std::uint8_t* rdram, GuestCpuContext* ctx) { init_sound_lock(rdram, ctx); }
void sound_lock_take(std::uint8_t* rdram, GuestCpuContext* ctx) { take_sound_lock(rdram, ctx); }
void sound_lock_give(std::uint8_t* rdram, GuestCpuContext* ctx) { give_sound_lock(rdram, ctx); }
void sound_lock_token_take(std::uint8_t* rdram, GuestCpuContext* ctx) { take_sound_lock_token(rdram, ctx); }
void sound_lock_token_give(std::uint8_t* rdram, GuestCpuContext* ctx) { give_sound_lock_token(rdram, ctx); }

namespace {

constexpr runtime::GuestFunctionRow kSoundLockRows[] = {
    {routine::sound_lock_init, sound_lock_init, 0x44},
    {routine::sound_lock_take, sound_lock_take, 0x48},
    {routine::sound_lock_give, sound_lock_give, 0x48},
    {routine::sound_lock_token_take, sound_lock_token_take, 0x2C},
    {routine::sound_lock_token_give, sound_lock_token_give, 0x2C},
};

}  // namespace

runtime::GuestFunctionRows sound_lock_rows() { return kSoundLockRows; }

}  // namespace game
