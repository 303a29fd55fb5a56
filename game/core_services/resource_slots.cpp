// Loading a resource: a free slot, a heap block of the resource's size, the bytes from the
// ROM (plain by cartridge transfer, or through the LZSS or DEFLATE decoders, which serialise
// themselves on the ROM-transfer lock), then the chunk directory linked in place. A load may
// hand the read to the resource-loading thread: one request at a time, governed by the one
// token in the loader's done queue.
//
// A heap that cannot hold the resource makes the load return -1 before anything is read and
// before the slot is touched: the data would otherwise be read to address 0.
#include "game/core_services/resource_slots.h"

#include "game/core_services/display_list_prep.h"
#include "game/core_services/heap.h"
#include "game/core_services/resource_chunks.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/decoders/rom_transfer_lock.h"
#include "game/system/scheduler/boot.h"
#include "game/system/scheduler/graphics_task_wait.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/hardware/cartridge_dma.h"

namespace game {

namespace {

namespace rs = resource_slot;

// Made by the game-init thread: the completion queue of plain reads, and the loader's token
// queue (one message while no background read is outstanding).
constexpr std::uint32_t kResourceDmaQueue = kStartupQueues[0].queue;
// Stack space for the transfer's message block in read_plain, which holds it until the completion
// message has arrived.
constexpr std::uint32_t kIoMessageBytes = 24;
constexpr std::uint32_t kInflateWorkAreaFromHeap = 1;

// Reads the field unsigned and does not check the slot, so callers pass one below
// kResourceSlotCount. Fields with a sign, such as kRelocatable, are read with mem_s8 instead.
std::uint32_t slot_byte(const std::uint8_t* rdram, std::uint32_t slot, std::uint32_t field) {
    return mem_u8(rdram, resource_slot_address(slot) + field);
}

std::uint32_t slot_word(const std::uint8_t* rdram, std::uint32_t slot, std::uint32_t field) {
    return mem_u32(rdram, resource_slot_address(slot) + field);
}

// The per-id tables hold one 32-bit word per id, so id 3 is read at table + 12. An id taken from a
// slot's id byte is always below kResourceIdLimit.
std::uint32_t id_table_word(const std::uint8_t* rdram, std::uint32_t table, std::uint32_t id) {
    return mem_u32(rdram, table + 4 * id);
}

// The lowest matching slot wins when an id is loaded more than once. A slot matches as soon as its
// data word is set, so the result may name a slot whose background read has not finished;
// kReadDone is not looked at here.
std::int32_t find_slot(const std::uint8_t* rdram, std::uint32_t id, std::int32_t relocatable) {
    if (id >= kResourceIdLimit) return -1;
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        // The data word has to be tested as well as the id, because unloading clears only the data
        // word and leaves the old id byte in the slot.
        if (slot_word(rdram, slot, rs::kData) == 0 || slot_byte(rdram, slot, rs::kId) != id) continue;
        if (relocatable < 0 || mem_s8(rdram, resource_slot_address(slot) + rs::kRelocatable) == relocatable) {
            return static_cast<std::int32_t>(slot);
        }
    }
    return -1;
}

// A zero data word is the only mark of a free slot; the flags and the id play no part.
std::int32_t first_free_slot(const std::uint8_t* rdram) {
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (slot_word(rdram, slot, rs::kData) == 0) return static_cast<std::int32_t>(slot);
    }
    return -1;
}

// Needs the slot's id byte to be written already, since the chunk flag is looked up by it. The
// slot count is one past the highest chunk slot marked so far, not a number of loaded resources:
// with a count of 3, marking slot 5 makes it 6, while marking slot 1 leaves it alone.
void mark_ready(std::uint8_t* rdram, std::uint32_t slot) {
    const std::uint8_t has_chunks = mem_u8(rdram, kResourceChunkFlags + slot_byte(rdram, slot, rs::kId));
    write_u8(rdram, resource_slot_address(slot) + rs::kHasChunks, has_chunks);
    if (has_chunks != 0 && slot >= mem_u8(rdram, g_resource_slot_count.address)) {
        write_u8(rdram, g_resource_slot_count.address, static_cast<std::uint8_t>(slot + 1));
    }
}

// The heap block for the resource, through a handle when relocatable; 0 when it does not fit.
std::uint32_t allocate_block(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t heap, std::uint32_t bytes,
                             bool relocatable) {
    return GuestCall(rdram, ctx).u32(heap).u32(bytes).call(relocatable ? mem_alloc_handle : mem_alloc);
}

void read_plain(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t rom, std::uint32_t destination,
                std::uint32_t size) {
    // The cache write-back that follows in the game is an empty routine here; it is left out.
    GuestCall(rdram, ctx).u32(destination).u32(size).call(cache_invalidate_range);
    // The message block lives in this frame, so the frame must last until the receive below
    // returns; leaving earlier would free the stack space under a running transfer.
    runtime::GuestStackFrame io(ctx, kIoMessageBytes);
    GuestCall(rdram, ctx)
        .u32(io.address())
        .u32(0)
        .u32(runtime::kPiDirectionRead)
        .u32(rom)
        .u32(destination)
        .u32(size)
        .u32(kResourceDmaQueue)
        .call(os::kPiStartDma);
    // Blocks until the transfer has completed, so the bytes are in place when the caller goes on
    // to link them. The null message address means the message itself is dropped.
    GuestCall(rdram, ctx).u32(kResourceDmaQueue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
}

// Taking the token first waits for an earlier background read to end. Only then may the single
// request word be overwritten, and the slot has to be in it before the message wakes the loader.
void request_background_read(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    GuestCall(rdram, ctx).u32(kLoadDoneQueue.queue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
    write_u32(rdram, g_load_request_slot.address, slot);
    GuestCall(rdram, ctx).u32(g_load_request_queue.address).u32(0).s32(os::kBlock).call(os::kSendMesg);
}

// Without new_slot, a resource already loaded is returned with no second read. Both ways of
// running out, no free slot and no heap block, are met before the slot record is written, and the
// slot is tested first so that no block is left without an owner.
std::int32_t load(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t id, bool new_slot, bool background,
                  std::int8_t relocatable, std::uint32_t heap) {
    if (id >= kResourceIdLimit) return -1;
    if (!new_slot) {
        const std::int32_t found = find_slot(rdram, id, relocatable);
        if (found >= 0) {
            if (slot_byte(rdram, static_cast<std::uint32_t>(found), rs::kHasChunks) != 0) {
                refresh_slot_objects(rdram, ctx, static_cast<std::uint32_t>(found));
            }
            return found;
        }
    }
    const std::int32_t free_slot = first_free_slot(rdram);
    if (free_slot < 0) return -1;
    const auto slot = static_cast<std::uint32_t>(free_slot);
    // Rounds the block up to a multiple of 32: 100 bytes become 128, and 64 stay 64. Only the
    // allocation uses the rounded size; a plain read transfers the exact size from the table.
    const std::uint32_t bytes = (id_table_word(rdram, kResourceSizes, id) + 31u) & ~31u;
    const std::uint32_t data = allocate_block(rdram, ctx, heap, bytes, relocatable != 0);
    if (data == 0) return -1;

    const std::uint32_t record = resource_slot_address(slot);
    // A reused slot still carries the flags of its last resource, so they are reset before the new
    // one is recorded.
    for (std::uint32_t field : {rs::kReadDone, rs::kLinked, rs::kPinned, rs::kMirrorState})
        write_u8(rdram, record + field, 0);
    write_u8(rdram, record + rs::kId, static_cast<std::uint8_t>(id));
    write_u8(rdram, record + rs::kRelocatable, static_cast<std::uint8_t>(relocatable));
    // Claims the slot. This must come before the read, which takes its destination from the slot
    // record.
    write_u32(rdram, record + rs::kData, data);
    write_u32(rdram, record + rs::kBlockSize, GuestCall(rdram, ctx).u32(data).call(heap_block_size));
    mark_ready(rdram, slot);
    if (background) {
        // This path can return the slot number before the bytes have arrived, unlike the direct
        // read below.
        request_background_read(rdram, ctx, slot);
    } else {
        call_resource_read(rdram, ctx, slot);
    }
    return free_slot;
}

}  // namespace

// For a relocatable resource the result holds only until the heap moves the block, so fetch it
// again rather than keeping it.
std::uint32_t resource_data_address(const std::uint8_t* rdram, std::uint32_t slot) {
    const std::uint32_t data = slot_word(rdram, slot, rs::kData);
    if (data == 0 || mem_s8(rdram, resource_slot_address(slot) + rs::kRelocatable) == 0) return data;
    return mem_u32(rdram, data);
}

std::optional<std::uint32_t> resource_bytes_at(const std::uint8_t* rdram, std::uint32_t data) {
    // Free slots yield address 0, so without this test a zero address would match the first of
    // them.
    if (data == 0) return std::nullopt;
    for (std::uint32_t slot = 0; slot < kResourceSlotCount; ++slot) {
        if (resource_data_address(rdram, slot) == data) {
            return id_table_word(rdram, kResourceSizes, slot_byte(rdram, slot, rs::kId));
        }
    }
    return std::nullopt;
}

// A result of 0 has several causes: a slot out of range, no data, not linked yet, or linked with a
// zero has-chunks byte.
std::int32_t guest_resource_slot_ready(const std::uint8_t* rdram, std::uint32_t slot) {
    if (slot >= kResourceSlotCount) return 0;
    if (slot_word(rdram, slot, rs::kData) == 0 || slot_byte(rdram, slot, rs::kLinked) == 0) return 0;
    return mem_s8(rdram, resource_slot_address(slot) + rs::kHasChunks);
}

void call_resource_read(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    const std::uint64_t saved = ctx->r[runtime::kFp];
    ctx->r[runtime::kFp] = slot;
    resource_read(rdram, ctx);
    ctx->r[runtime::kFp] = saved;
}

// Only the low byte of a3 counts, taken as signed: 0xFF becomes -1, which lets the search for a
// loaded copy accept either kind of slot.
void resource_load(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(
        ctx, load(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) != 0, arg_u32(rdram, ctx, 2) != 0,
                  static_cast<std::int8_t>(arg_u32(rdram, ctx, 3)), arg_u32(rdram, ctx, 4)));
}

void resource_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto slot = static_cast<std::uint32_t>(ctx->r[runtime::kFp]);
    if (slot >= kResourceSlotCount) return;
    const std::uint32_t id = slot_byte(rdram, slot, rs::kId);
    const std::uint32_t kind = id_table_word(rdram, kResourceKinds, id);
    const std::uint32_t rom = id_table_word(rdram, kResourceRomOffsets, id);
    const std::uint32_t destination = resource_data_address(rdram, slot);
    if (kind == kResourceKindLzss) {
        GuestCall(rdram, ctx).u32(rom).u32(destination).call(rom_lzss_unpack_locked);
    } else if (kind != kResourceKindPlain) {
        GuestCall(rdram, ctx).u32(rom).u32(destination).u32(kInflateWorkAreaFromHeap).call(rom_inflate_locked);
    } else {
        read_plain(rdram, ctx, rom, destination, id_table_word(rdram, kResourceSizes, id));
    }
    write_u8(rdram, resource_slot_address(slot) + rs::kReadDone, 1);
    // Linking works on the bytes in place, so it has to follow the read; mode 1 tells it that the
    // data is fresh.
    link_resource_chunks(rdram, ctx, slot, 1);
}

void resource_mark_ready(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 0);
    if (slot < kResourceSlotCount) mark_ready(rdram, slot);
}

void resource_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx,
                        find_slot(rdram, arg_u32(rdram, ctx, 0), static_cast<std::int8_t>(arg_u32(rdram, ctx, 1))));
}

// A free or out-of-range slot is left alone, so unloading twice does nothing the second time.
void resource_unload(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 0);
    if (slot >= kResourceSlotCount) return;
    const std::uint32_t data = slot_word(rdram, slot, rs::kData);
    if (data == 0) return;
    // Graphics tasks may still be reading the resource, so the wait comes before its block is
    // given back.
    wait_for_graphics_tasks(rdram, ctx, routine::resource_unload);
    take_heap_lock(rdram, ctx);
    heap_release_block(rdram, data, kHeapTagData);
    give_heap_lock(rdram, ctx);
    // This makes the slot free for the next load. The slot count is not lowered.
    write_u32(rdram, resource_slot_address(slot) + rs::kData, 0);
    // Each table has two words per slot, so slot 5 has its pair at offsets 40 and 44. Clearing
    // them keeps later lookups from following addresses into the released block.
    for (const GuestGlobal& table : {g_object_def_tables, g_texture_tables, g_palette_tables}) {
        write_u32(rdram, table.address + 8 * slot, 0);
        write_u32(rdram, table.address + 8 * slot + 4, 0);
    }
}

// The data word is passed on as stored, so for a relocatable resource mem_block_ref receives the
// handle. The pinned flag stays set until the next load into this slot clears it.
void resource_pin(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 0);
    if (slot >= kResourceSlotCount) return;
    GuestCall(rdram, ctx).u32(slot_word(rdram, slot, rs::kData)).u32(0).call(mem_block_ref);
    write_u8(rdram, resource_slot_address(slot) + rs::kPinned, 1);
}

void resource_slot_ready(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, guest_resource_slot_ready(rdram, arg_u32(rdram, ctx, 0)));
}

// Returns the stored word without following a handle, unlike resource_data_address. A result of 0
// means a free slot or one out of range.
void resource_get_data(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t slot = arg_u32(rdram, ctx, 0);
    runtime::return_u32(ctx, slot < kResourceSlotCount ? slot_word(rdram, slot, rs::kData) : 0);
}

// Writes no register, so v0 keeps whatever the caller had in it.
void resource_touch_stub(std::uint8_t*, GuestCpuContext*) {}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kResourceSlotRows[] = {
    {routine::resource_slot_ready, resource_slot_ready, 0},
    {routine::resource_unload, resource_unload, 0},
    {routine::resource_touch_stub, resource_touch_stub, 0},
    {routine::resource_get_data, resource_get_data, 0},
    {routine::resource_pin, resource_pin, 0},
    {routine::resource_read, resource_read, 0},
    {routine::resource_mark_ready, resource_mark_ready, 0},
    {routine::resource_find, resource_find, 0},
    {routine::resource_load, resource_load, 0},
};

}  // namespace

runtime::GuestFunctionRows resource_slot_rows() { return kResourceSlotRows; }

}  // namespace game
