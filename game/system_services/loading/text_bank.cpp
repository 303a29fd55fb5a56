// The text bank holds six sections behind one count word each: the message table, a list, a
// second table, two more lists and a third table. The tables hold offsets from the bank's
// start; binding indexes the sections into g_text_bank and adds the bank's address to every
// table entry in place. That addition is sound only once per read of the data, so the bank is
// bound after the start-up load and after each read that replaces it, and never again over
// data that is already bound: when a replace reads nothing (a slot holds the requested bank
// already, or none holds the loaded one) the binding of the unchanged data is kept.
//
// A replace overwrites the slot's buffer, which queued graphics tasks may still read, so it
// waits for them first, letting the runtime's messages in at every poll. Data whose counts
// reach past its heap block is no text bank: it is not bound, and one record says so.
#include "game/system_services/loading/text_bank.h"
#include "game/system/scheduler/graphics_task_wait.h"

#include <cstdio>

#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace index = text_bank_index;

void touch(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t slot) {
    GuestCall(rdram, ctx).s32(slot).u32(0).u32(0).call(routine::resource_touch_stub);
}

std::int32_t find_any(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t id) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(id).s32(-1).call(routine::resource_find));
}

std::uint32_t count_at(const std::uint8_t* rdram, std::uint32_t address) { return mem_u32(rdram, address) & 0xFFFFu; }

// Halfword lists keep an even number of entries, so the next count word stays aligned.
std::uint32_t list_bytes(std::uint32_t count) { return 2 * ((count + 1) & ~1u); }

struct Section {
    std::uint32_t count_field;
    std::uint32_t address_field;
    std::uint32_t entry_bytes;  // 4: a table of offsets, 2: a list of halfwords
};
constexpr Section kSections[] = {
    {index::kMessageCount, index::kMessages, 4}, {index::kList1Count, index::kList1, 2},
    {index::kTable2Count, index::kTable2, 4},    {index::kList3Count, index::kList3, 2},
    {index::kList4Count, index::kList4, 2},      {index::kTable5Count, index::kTable5, 4},
};

std::uint32_t section_bytes(std::uint32_t entry_bytes, std::uint32_t count) {
    return 4 + (entry_bytes == 4 ? 4 * count : list_bytes(count));
}

// How many bytes the six sections take, read from their count words; a count word past
// `limit` bytes makes the bank longer than any block.
std::uint32_t bank_bytes(const std::uint8_t* rdram, std::uint32_t data, std::uint32_t limit) {
    std::uint32_t at = 0;
    for (const Section& section : kSections) {
        if (at + 4 > limit) return at + 4;
        at += section_bytes(section.entry_bytes, count_at(rdram, data + at));
    }
    return at;
}

// The size of the heap block whose data starts at `data`, 0 when no block header lies before it.
std::uint32_t heap_block_bytes(const std::uint8_t* rdram, std::uint32_t data) {
    const std::uint32_t header = data - heap_block::kHeaderSize;
    if (header < runtime::kGuestMemoryBase || mem_u32(rdram, header + heap_block::kMagic) != kHeapMagic) return 0;
    return mem_u32(rdram, header + heap_block::kSize);
}

void index_bank(std::uint8_t* rdram, std::uint32_t data) {
    std::uint32_t at = data;
    for (const Section& section : kSections) {
        const std::uint32_t count = count_at(rdram, at);
        write_u16(rdram, g_text_bank.address + section.count_field, static_cast<std::uint16_t>(count));
        write_u32(rdram, g_text_bank.address + section.address_field, at + 4);
        at += section_bytes(section.entry_bytes, count);
    }
}

// The count is read from the index before each entry, as the game's loop does.
void relocate_table(std::uint8_t* rdram, std::uint32_t count_field, std::uint32_t address_field, std::uint32_t data) {
    const std::uint32_t table = mem_u32(rdram, g_text_bank.address + address_field);
    for (std::uint32_t i = 0; i < mem_u16(rdram, g_text_bank.address + count_field); ++i) {
        write_u32(rdram, table + 4 * i, mem_u32(rdram, table + 4 * i) + data);
    }
}

void read_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot) {
    const std::uint64_t saved = ctx->r[runtime::kFp];
    ctx->r[runtime::kFp] = slot;
    GuestCall(rdram, ctx).call(routine::resource_read);
    ctx->r[runtime::kFp] = saved;
}

bool replace_bank(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t old_id, std::uint32_t new_id) {
    if (find_any(rdram, ctx, new_id) >= 0) return false;
    const std::int32_t slot = find_any(rdram, ctx, old_id);
    if (slot < 0 || slot >= static_cast<std::int32_t>(kResourceSlotCount)) return false;
    wait_for_graphics_tasks(rdram, ctx, routine::text_bank_replace);
    touch(rdram, ctx, slot);
    const std::uint32_t record = resource_slot_address(static_cast<std::uint32_t>(slot));
    write_u8(rdram, record + resource_slot::kReadDone, 0);
    write_u8(rdram, record + resource_slot::kLinked, 0);
    write_u8(rdram, record + resource_slot::kId, static_cast<std::uint8_t>(new_id));
    write_u8(rdram, record + resource_slot::kMirrorState, 0);
    GuestCall(rdram, ctx).s32(slot).call(routine::resource_mark_ready);
    read_slot(rdram, ctx, static_cast<std::uint32_t>(slot));
    return true;
}

}  // namespace

void text_bank_bind(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t slot = runtime::mem_s32(rdram, g_text_bank_slot.address);
    touch(rdram, ctx, slot);
    // A failed load leaves no slot or no data: there is nothing to index, and relocating
    // "offsets" read from address 0 would write outside the bank.
    if (slot < 0 || slot >= static_cast<std::int32_t>(kResourceSlotCount)) return;
    const std::uint32_t data = resource_data_address(rdram, static_cast<std::uint32_t>(slot));
    if (data == 0) return;
    // Relocation writes into the bank, so counts that reach past the heap block the data
    // starts (data that is no text bank, or a resource of no bytes) would overwrite the next
    // block. The block's own header says how big it is.
    const std::uint32_t block_bytes = heap_block_bytes(rdram, data);
    const std::uint32_t needed = bank_bytes(rdram, data, block_bytes);
    if (needed > block_bytes) {
        std::printf("TEXT_BANK_REJECTED: slot %d holds a block of %u bytes; its sections need %u\n", slot, block_bytes,
                    needed);
        return;
    }
    index_bank(rdram, data);
    relocate_table(rdram, index::kMessageCount, index::kMessages, data);
    relocate_table(rdram, index::kTable2Count, index::kTable2, data);
    relocate_table(rdram, index::kTable5Count, index::kTable5, data);
}

void text_bank_replace(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool read = replace_bank(rdram, ctx, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
    runtime::return_u32(ctx, read ? 1 : 0);
}

void text_bank_sync(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint8_t loaded = runtime::mem_u8(rdram, g_text_bank_loaded.address);
    const std::int16_t requested = runtime::mem_s16(rdram, g_text_bank_requested.address);
    if (loaded == requested) return;
    const bool read = replace_bank(rdram, ctx, loaded, static_cast<std::uint32_t>(requested));
    write_u8(rdram, g_text_bank_loaded.address, static_cast<std::uint8_t>(requested));
    if (read) text_bank_bind(rdram, ctx);
}

void text_bank_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_text_bank_init_done.address) != 0) return;
    write_u8(rdram, g_text_bank_init_done.address, 1);
    write_u16(rdram, g_text_bank_requested.address, 0);
    const std::uint8_t bank = runtime::mem_u8(rdram, g_text_bank_default.address);
    write_u8(rdram, g_text_bank_loaded.address, bank);
    const std::uint32_t slot = GuestCall(rdram, ctx).u32(bank).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load);
    write_u32(rdram, g_text_bank_slot.address, slot);
    GuestCall(rdram, ctx).u32(slot).call(routine::resource_pin);
    text_bank_bind(rdram, ctx);
    text_bank_sync(rdram, ctx);
}

namespace {

constexpr runtime::GuestFunctionRow kTextBankRows[] = {
    {routine::text_bank_bind, text_bank_bind, 0},
    {routine::text_bank_replace, text_bank_replace, 0},
    {routine::text_bank_sync, text_bank_sync, 0},
    {routine::text_bank_init, text_bank_init, 0},
};

}  // namespace

runtime::GuestFunctionRows text_bank_rows() { return kTextBankRows; }

}  // namespace game
