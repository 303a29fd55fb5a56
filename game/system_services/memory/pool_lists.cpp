// A pool's free chain is last in, first out; its used chain is newest first. Rebuilding drops
// the items in use without walking them: whatever they own the caller releases first. The
// routines do not check that an item belongs to the pool; the walk of a singly linked pool is
// bounded by its item count, and a count below 1 chains nothing.
#include "game/system_services/memory/pool_lists.h"

#include "game/core_services/guest_lists.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void push_free(std::uint8_t* rdram, std::uint32_t pool, std::uint32_t item) {
    write_u32(rdram, item + pool_list::kNext, mem_u32(rdram, pool + pool_list::kFirstFree));
    write_u32(rdram, pool + pool_list::kFirstFree, item);
}

void unlink_doubly(std::uint8_t* rdram, std::uint32_t pool, std::uint32_t item) {
    const std::uint32_t next = mem_u32(rdram, item + pool_list::kNext);
    const std::uint32_t previous = mem_u32(rdram, item + pool_list::kPrevious);
    if (next != 0) write_u32(rdram, next + pool_list::kPrevious, previous);
    write_u32(rdram, previous != 0 ? previous + pool_list::kNext : pool + pool_list::kFirstUsed, next);
}

void unlink_singly(std::uint8_t* rdram, std::uint32_t pool, std::uint32_t item) {
    std::uint32_t link = pool + pool_list::kFirstUsed;
    const std::int32_t count = mem_s32(rdram, pool + pool_list::kItemCount);
    for (std::int32_t steps = count > 0 ? count : 0; steps >= 0; --steps) {
        const std::uint32_t at = mem_u32(rdram, link);
        if (at == 0) return;
        if (at == item) {
            write_u32(rdram, link, mem_u32(rdram, item + pool_list::kNext));
            return;
        }
        link = at + pool_list::kNext;
    }
}

}  // namespace

void guest_pool_rebuild(std::uint8_t* rdram, std::uint32_t pool) {
    const std::uint32_t storage = mem_u32(rdram, pool + pool_list::kStorage);
    write_u32(rdram, pool + pool_list::kFirstUsed, 0);
    write_u32(rdram, pool + pool_list::kFirstFree, storage);
    if (storage == 0) return;
    const std::int32_t count = mem_s32(rdram, pool + pool_list::kItemCount);
    const std::uint32_t size = mem_u32(rdram, pool + pool_list::kItemSize);
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        write_u32(rdram, storage + size * static_cast<std::uint32_t>(i) + pool_list::kNext,
                  storage + size * static_cast<std::uint32_t>(i + 1));
    }
    const std::int32_t last = count > 1 ? count - 1 : 0;
    write_u32(rdram, storage + size * static_cast<std::uint32_t>(last) + pool_list::kNext, 0);
}

void guest_pool_remove(std::uint8_t* rdram, std::uint32_t pool, std::uint32_t item) {
    if (item == 0) return;
    if (mem_u8(rdram, pool + pool_list::kDoubly) != 0) {
        unlink_doubly(rdram, pool, item);
    } else {
        unlink_singly(rdram, pool, item);
    }
    push_free(rdram, pool, item);
}

void pool_list_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t pool = arg_u32(rdram, ctx, 0);
    write_u32(rdram, pool + pool_list::kStorage, arg_u32(rdram, ctx, 1));
    write_u32(rdram, pool + pool_list::kItemCount, arg_u32(rdram, ctx, 3));
    write_u32(rdram, pool + pool_list::kItemSize, arg_u32(rdram, ctx, 2));
    runtime::write_u8(rdram, pool + pool_list::kDoubly, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4)));
    guest_pool_rebuild(rdram, pool);
}

void pool_list_rebuild(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_pool_rebuild(rdram, arg_u32(rdram, ctx, 0));
}

void pool_list_remove(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_pool_remove(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPoolListRows[] = {
    {routine::pool_list_remove, pool_list_remove, 0},
    {routine::pool_list_rebuild, pool_list_rebuild, 0},
    {routine::pool_list_init, pool_list_init, 0},
};

}  // namespace

runtime::GuestFunctionRows pool_list_rows() { return kPoolListRows; }

}  // namespace game
