// Stand-ins for the game core services the Controller Pak service calls: guest lists, the
// heap's handle allocation and block free, the controller I/O lock and the rumble thread.
// The lists are complete (insert before an element or at the tail, remove; direct or through
// link records, singly or doubly linked). The heap hands out blocks from the bottom of the
// game heap's area behind the usual 32-byte headers, each owned by a handle cell, and never
// reuses freed memory: a free only fills the block with the freed-memory pattern and releases
// its cell. The rumble thread stops itself, so no motor is driven.
#include <array>
#include <cstdio>

#include "game/stand_ins/stand_ins.h"
#include "game/system/os_call_addresses.h"
#include "game/system_services/neighbour_routines.h"
#include "game/system_services/pak_ports.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using runtime::GuestCpuContext;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;

// Link words of an element: its own, or those of the record its first word names.
std::uint32_t links_of(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    return mem_u8(rdram, list + kListIndirect) != 0 ? mem_u32(rdram, element) : element;
}
std::uint32_t next_of(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    return mem_u32(rdram, links_of(rdram, list, element));
}
std::uint32_t previous_of(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    return mem_u32(rdram, links_of(rdram, list, element) + 4);
}
void set_next(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element, std::uint32_t next) {
    write_u32(rdram, links_of(rdram, list, element), next);
}
void set_previous(std::uint8_t* rdram, std::uint32_t list, std::uint32_t element, std::uint32_t previous) {
    write_u32(rdram, links_of(rdram, list, element) + 4, previous);
}
bool doubly(const std::uint8_t* rdram, std::uint32_t list) { return mem_u8(rdram, list + kListDoubly) != 0; }
void add_to_count(std::uint8_t* rdram, std::uint32_t list, std::int32_t change) {
    write_u32(rdram, list + kListCount, mem_u32(rdram, list + kListCount) + static_cast<std::uint32_t>(change));
}

// No list in the game is longer than this; a walk stops there.
constexpr std::uint32_t kLongestList = 0x10000;

std::uint32_t predecessor(const std::uint8_t* rdram, std::uint32_t list, std::uint32_t element) {
    std::uint32_t at = mem_u32(rdram, list + kListHead);
    for (std::uint32_t steps = 0; at != 0 && steps < kLongestList; ++steps) {
        if (next_of(rdram, list, at) == element) return at;
        at = next_of(rdram, list, at);
    }
    return 0;
}

// The stand-in heap: a bump pointer and 64 handle cells, kept in the default heap's record.
constexpr std::uint32_t kHeapRecord = 0x8017A640u;
constexpr std::uint32_t kHeapMagic = 0xFEDCBA98u;
constexpr std::uint32_t kHeapNextFree = kHeapRecord + 0x0C;
constexpr std::uint32_t kHeapEnd = kHeapRecord + 0x10;
constexpr std::uint32_t kHeapCellCount = kHeapRecord + 0x18;
constexpr std::uint32_t kHeapCells = kHeapRecord + 0x1C;
constexpr std::uint32_t kFirstBlock = 0x8017A680u;
constexpr std::uint32_t kArenaEnd = 0x8038A400u;  // the overlays start here
constexpr std::uint32_t kCellCount = 64;
constexpr std::uint32_t kHeaderBytes = 32;
constexpr std::uint32_t kBlockSize = 0x0C;
constexpr std::uint32_t kBlockOwner = 0x10;
constexpr std::uint32_t kBlockUsed = 0x14;
constexpr std::uint32_t kFreedPattern = 0x7FFF0BADu;

std::uint32_t allocate_block(std::uint8_t* rdram, std::uint32_t bytes, std::uint32_t owner, std::uint8_t tag) {
    std::uint32_t size = (bytes + 31) & ~31u;
    std::uint32_t header = mem_u32(rdram, kHeapNextFree);
    if (size > kArenaEnd - header - kHeaderBytes) {
        std::fputs("Stand-in game heap: out of memory.\n", stderr);
        runtime::end_process(1);
    }
    runtime::fill_guest(rdram, header, 0, kHeaderBytes);
    write_u32(rdram, header, kHeapMagic);
    write_u32(rdram, header + kBlockSize, size);
    write_u32(rdram, header + kBlockOwner, owner);
    runtime::write_u8(rdram, header + kBlockUsed, 1);
    runtime::write_u8(rdram, header + 0x15, tag);
    write_u32(rdram, kHeapNextFree, header + kHeaderBytes + size);
    return header + kHeaderBytes;
}

void prepare_heap(std::uint8_t* rdram) {
    if (mem_u32(rdram, kHeapRecord) == kHeapMagic) return;
    write_u32(rdram, kHeapRecord, kHeapMagic);
    write_u32(rdram, kHeapNextFree, kFirstBlock);
    write_u32(rdram, kHeapEnd, kArenaEnd);
    write_u32(rdram, kHeapCellCount, kCellCount);
    std::uint32_t cells = allocate_block(rdram, 4 * kCellCount, 0, 1);
    runtime::fill_guest(rdram, cells, 0, 4 * kCellCount);
    write_u32(rdram, kHeapCells, cells);
}

// The block holding `address`, which may also be one of the handle cells.
std::uint32_t block_header(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint32_t cells = mem_u32(rdram, kHeapCells);
    if (address >= cells && address < cells + 4 * kCellCount) address = mem_u32(rdram, address);
    std::uint32_t header = kFirstBlock;
    std::uint32_t end = mem_u32(rdram, kHeapNextFree);
    while (header < end) {
        std::uint32_t next = header + kHeaderBytes + mem_u32(rdram, header + kBlockSize);
        if (address >= header && address < next) return header;
        header = next;
    }
    return 0;
}

}  // namespace

void list_insert(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t list = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t element = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t before = runtime::arg_u32(rdram, ctx, 2);
    if (element == 0) return;
    if (before == 0) {
        std::uint32_t tail = mem_u32(rdram, list + kListTail);
        if (doubly(rdram, list)) set_previous(rdram, list, element, tail);
        if (tail != 0) {
            set_next(rdram, list, tail, element);
        } else {
            write_u32(rdram, list + kListHead, element);
        }
        write_u32(rdram, list + kListTail, element);
        set_next(rdram, list, element, 0);
    } else if (doubly(rdram, list)) {
        std::uint32_t previous = previous_of(rdram, list, before);
        if (previous != 0) {
            set_next(rdram, list, previous, element);
        } else {
            write_u32(rdram, list + kListHead, element);
        }
        set_previous(rdram, list, element, previous);
        set_previous(rdram, list, before, element);
        set_next(rdram, list, element, before);
    } else {
        if (mem_u32(rdram, list + kListHead) == before) {
            write_u32(rdram, list + kListHead, element);
        } else if (std::uint32_t previous = predecessor(rdram, list, before); previous != 0) {
            set_next(rdram, list, previous, element);
        }
        set_next(rdram, list, element, before);
    }
    add_to_count(rdram, list, 1);
}

void list_remove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t list = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t element = runtime::arg_u32(rdram, ctx, 1);
    if (element == 0) return;
    std::uint32_t next = next_of(rdram, list, element);
    if (doubly(rdram, list)) {
        std::uint32_t previous = previous_of(rdram, list, element);
        if (next != 0) {
            set_previous(rdram, list, next, previous);
        } else {
            write_u32(rdram, list + kListTail, previous);
        }
        if (previous != 0) {
            set_next(rdram, list, previous, next);
        } else {
            write_u32(rdram, list + kListHead, next);
        }
    } else if (mem_u32(rdram, list + kListHead) == element) {
        write_u32(rdram, list + kListHead, next);
        if (next == 0) write_u32(rdram, list + kListTail, 0);
    } else if (std::uint32_t previous = predecessor(rdram, list, element); previous != 0) {
        set_next(rdram, list, previous, next);
        if (next == 0) write_u32(rdram, list + kListTail, previous);
    }
    add_to_count(rdram, list, -1);
}

void mem_alloc_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    prepare_heap(rdram);
    std::uint32_t cells = mem_u32(rdram, kHeapCells);
    std::uint32_t cell = cells;
    while (cell < cells + 4 * kCellCount && mem_u32(rdram, cell) != 0) cell += 4;
    if (cell == cells + 4 * kCellCount) {
        std::fputs("Stand-in game heap: out of handle cells.\n", stderr);
        runtime::end_process(1);
    }
    write_u32(rdram, cell, allocate_block(rdram, runtime::arg_u32(rdram, ctx, 1), cell, 0));
    runtime::return_u32(ctx, cell);
}

void mem_free_block(std::uint8_t* rdram, GuestCpuContext* ctx) {
    prepare_heap(rdram);
    std::uint32_t header = block_header(rdram, runtime::arg_u32(rdram, ctx, 1));
    if (header == 0) return;
    std::uint32_t size = mem_u32(rdram, header + kBlockSize);
    for (std::uint32_t at = 0; at + 4 <= size; at += 4) write_u32(rdram, header + kHeaderBytes + at, kFreedPattern);
    if (std::uint32_t owner = mem_u32(rdram, header + kBlockOwner); owner != 0) write_u32(rdram, owner, 0);
    write_u32(rdram, header + kBlockOwner, 0);
    runtime::write_u8(rdram, header + kBlockUsed, 0);
}

void render_lock(std::uint8_t* rdram, GuestCpuContext* ctx) { controller_io_lock_take(rdram, ctx); }

void rumble_thread(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (;;) runtime::GuestCall(rdram, ctx).u32(0).call(os::kStopThread);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 6> kCoreServicesStandInRows{{
    {neighbour::kListInsert, list_insert, 0},
    {neighbour::kListRemove, list_remove, 0},
    {neighbour::kMemAllocHandle, mem_alloc_handle, 0},
    {neighbour::kMemFreeBlock, mem_free_block, 0},
    {neighbour::kRenderLock, render_lock, 0},
    {neighbour::kRumbleThread, rumble_thread, 0},
}};

}  // namespace

runtime::GuestFunctionRows core_services_stand_in_rows() { return kCoreServicesStandInRows; }

}  // namespace game
