// The pak service's records: four port records, 64 save handles on a free list and on one
// list per port, and the one-message queue that serialises all controller, rumble and pak
// I/O. The service starts once, from the front end's start screen, which hands it the error
// dialog that the pak routines show when an operation fails.
#include "game/system_services/pak_saves/pak_ports.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/pak_saves/pak_presence.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The routines here work on guest memory through rdram: the lists, cells and records are guest
// addresses, and arguments come from guest registers. A save handle cell starts on the free list,
// is taken off by take_free_handle, joins the list of the port its record names through
// pak_handle_attach, and goes back through return_handle or pak_port_release_handles. The port
// byte in the record ties these together, so it has to match the list the cell is on.
// pak_service_start must run first, since it builds the lists, clears the port records and stores
// the error dialog that show_pak_error calls.
std::uint32_t port_argument(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    return runtime::arg_u32(rdram, ctx, index) & 0x3;
}

// Count, head and tail at 0 make an empty list. Cells that were chained to the header are not
// touched, so their old links stay in their records.
void init_list(std::uint8_t* rdram, std::uint32_t header, std::uint8_t indirect, std::uint8_t doubly) {
    runtime::write_u8(rdram, header + guest_list::kIndirect, indirect);
    runtime::write_u8(rdram, header + guest_list::kDoubly, doubly);
    runtime::write_u32(rdram, header + guest_list::kCount, 0);
    runtime::write_u32(rdram, header + guest_list::kHead, 0);
    runtime::write_u32(rdram, header + guest_list::kTail, 0);
}

// Passes the current head as the insertion point, which is 0 for an empty list.
void list_insert_before_head(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t list, std::uint32_t cell) {
    GuestCall(rdram, ctx).u32(list).u32(cell).u32(mem_u32(rdram, list + guest_list::kHead)).call(list_insert);
}

// The fill wipes the whole record, so kUnusable is read before it and written back after: the mark
// outlives a clear. A caller that wants it gone must write 0 itself.
void clear_port_record(std::uint8_t* rdram, std::uint32_t port) {
    std::uint32_t record = port_record(port);
    std::uint8_t unusable = mem_u8(rdram, record + port_field::kUnusable);
    runtime::fill_guest(rdram, record, 0, kPortRecordBytes);
    runtime::write_u8(rdram, record + port_field::kUnusable, unusable);
}

// Port numbers wrap into 0 to 3 through port_argument, so 5 reads the record of port 1.
std::uint32_t port_record_of(const std::uint8_t* rdram, const GuestCpuContext* ctx) {
    return port_record(port_argument(rdram, ctx, 0));
}

}  // namespace

void heap_free_locked(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t block) {
    take_heap_lock(rdram, ctx);
    GuestCall(rdram, ctx).u32(0).u32(block).u32(0).call(mem_free_block);
    give_heap_lock(rdram, ctx);
}

void show_pak_error(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port, std::uint32_t code,
                    std::uint32_t pages, std::uint32_t answer_a, std::uint32_t answer_b, std::uint32_t poll) {
    // While the dialog runs, the port number here limits a scan started from it to this port. The
    // 0xFF written afterwards reads as -1 in Scan::scan_port, which means no limit.
    runtime::write_u8(rdram, g_pak_report_port.address, static_cast<std::uint8_t>(port));
    GuestCall(rdram, ctx)
        .u32(port)
        .u32(code)
        .u32(pages)
        .u32(0)
        .u32(answer_a)
        .u32(answer_b)
        .u32(poll)
        .call(mem_u32(rdram, g_pak_error_callback.address));
    runtime::write_u8(rdram, g_pak_report_port.address, 0xFF);
}

bool handle_on_port_list(const std::uint8_t* rdram, std::uint32_t cell) {
    std::uint32_t port = mem_u8(rdram, mem_u32(rdram, cell) + handle_field::kPort) & 0x3;
    std::uint32_t at = mem_u32(rdram, handle_list(port) + guest_list::kHead);
    // The links run from cell to record to next cell. The step limit ends the walk after 64 cells
    // even if the chain loops.
    for (std::uint32_t steps = 0; at != 0 && steps < kSaveHandles; ++steps) {
        if (at == cell) return true;
        at = mem_u32(rdram, mem_u32(rdram, at) + handle_field::kNext);
    }
    return false;
}

// The cell is on no list when this returns. The caller fills in its record, port byte included,
// and then attaches it.
std::uint32_t take_free_handle(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = mem_u32(rdram, g_save_handle_free_list.address + guest_list::kHead);
    if (cell != 0) GuestCall(rdram, ctx).u32(g_save_handle_free_list.address).u32(cell).call(list_remove);
    return cell;
}

void return_handle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t cell) {
    // The port byte must still name the list holding the cell, because list_remove is given that
    // list's header.
    std::uint32_t port = mem_u8(rdram, mem_u32(rdram, cell) + handle_field::kPort) & 0x3;
    GuestCall(rdram, ctx).u32(handle_list(port)).u32(cell).call(list_remove);
    list_insert_before_head(rdram, ctx, g_save_handle_free_list.address, cell);
}

void pak_service_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u32(rdram, g_pak_error_callback.address, runtime::arg_u32(rdram, ctx, 0));
    init_list(rdram, g_save_handle_free_list.address, 1, 1);
    for (std::uint32_t i = 0; i < kSaveHandles; ++i) {
        // The cell must point at its record before it is inserted, because the links are kept in
        // the record. Each insertion goes to the front, so cell 63 ends up first and is the first
        // one taken.
        runtime::write_u32(rdram, handle_cell(i), handle_record(i));
        list_insert_before_head(rdram, ctx, g_save_handle_free_list.address, handle_cell(i));
    }
    for (std::uint32_t port = 0; port < kPakPorts; ++port) {
        init_list(rdram, handle_list(port), 1, 1);
        // clear_port_record preserves this byte, so it needs its own start value before the clear.
        runtime::write_u8(rdram, port_record(port) + port_field::kUnusable, 0);
        clear_port_record(rdram, port);
    }
    GuestCall(rdram, ctx)
        .u32(g_rumble_thread.address)
        .s32(kRumbleThreadId)
        .u32(routine::rumble_thread)
        .u32(0)
        .u32(kRumbleThreadStackTop)
        .s32(kRumbleThreadPriority)
        .call(os::kCreateThread);
    // osCreateThread leaves a thread stopped, so it needs this separate start.
    GuestCall(rdram, ctx).u32(g_rumble_thread.address).call(os::kStartThread);
    // Tracking is switched on after the records are cleared, and before the direct call, which
    // would otherwise return at once. That call notes the paks already plugged in.
    runtime::write_u8(rdram, g_pak_tracking_enabled.address, 1);
    GuestCall(rdram, ctx).call(pak_presence_update);
}

void pak_port_record_clear(std::uint8_t* rdram, GuestCpuContext* ctx) {
    clear_port_record(rdram, port_argument(rdram, ctx, 3));
}

void pak_handle_attach(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t cell = runtime::arg_u32(rdram, ctx, 1);
    // The list is chosen by the record's port byte, so the caller has to write that byte first.
    std::uint32_t port = mem_u8(rdram, mem_u32(rdram, cell) + handle_field::kPort) & 0x3;
    list_insert_before_head(rdram, ctx, handle_list(port), cell);
}

void pak_port_release_handles(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t list = handle_list(port_argument(rdram, ctx, 0));
    std::uint32_t cell = mem_u32(rdram, list + guest_list::kHead);
    // No more handles than the pool has can be on one list.
    for (std::uint32_t steps = 0; cell != 0 && steps < kSaveHandles; ++steps) {
        std::uint32_t record = mem_u32(rdram, cell);
        // The next cell is read before anything else, because moving this cell to the free list
        // rewrites its links and the walk would continue there.
        std::uint32_t next = mem_u32(rdram, record + handle_field::kNext);
        // The close routine runs while the cell is still on the port's list and its buffer is
        // still allocated.
        if (std::uint32_t close = mem_u32(rdram, record + handle_field::kCloseCallback); close != 0) {
            GuestCall(rdram, ctx).u32(cell).call(close);
        }
        if (std::uint32_t buffer = mem_u32(rdram, record + handle_field::kBuffer); buffer != 0) {
            heap_free_locked(rdram, ctx, buffer);
            // Clearing the address keeps a handle on the free list from naming a freed block.
            runtime::write_u32(rdram, record + handle_field::kBuffer, 0);
        }
        GuestCall(rdram, ctx).u32(list).u32(cell).call(list_remove);
        list_insert_before_head(rdram, ctx, g_save_handle_free_list.address, cell);
        cell = next;
    }
}

void guest_list_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    auto indirect = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    auto doubly = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 2));
    // The full argument words go to the caller's stack slots for a1 and a2, which the MIPS calling
    // convention reserves, while the header gets just their low bytes: 0x101 is stored as 1.
    runtime::write_u32(rdram, sp + 4, runtime::arg_u32(rdram, ctx, 1));
    runtime::write_u32(rdram, sp + 8, runtime::arg_u32(rdram, ctx, 2));
    init_list(rdram, runtime::arg_u32(rdram, ctx, 0), indirect, doubly);
}

// The indirect and doubly linked bytes stay as they are, so the list keeps its kind and merely
// becomes empty.
void guest_list_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t header = runtime::arg_u32(rdram, ctx, 0);
    runtime::write_u32(rdram, header + guest_list::kCount, 0);
    runtime::write_u32(rdram, header + guest_list::kHead, 0);
    runtime::write_u32(rdram, header + guest_list::kTail, 0);
}

void pak_error_callback_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u32(rdram, g_pak_error_callback.address, runtime::arg_u32(rdram, ctx, 0));
}

// The byte is sign-extended. Scan::run rewrites it for all four ports at the end of each pass.
void pak_port_flag_0(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mem_s8(rdram, port_record_of(rdram, ctx) + port_field::kChanged));
}

// Also 1 for a rumble pak or a pak marked unusable, since the scan leaves kOpen set for both.
void pak_port_flag_1(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mem_s8(rdram, port_record_of(rdram, ctx) + port_field::kOpen));
}

void pak_port_flag_5(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mem_s8(rdram, port_record_of(rdram, ctx) + port_field::kUnusable));
}

// Gives the figure last stored in the record by the scan, without accessing the pak.
void pak_port_free_bytes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, mem_u32(rdram, port_record_of(rdram, ctx) + port_field::kFreeBytes));
}

void pak_port_free_pages(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Rounds up to 256-byte pages: 256 gives 1 and 257 gives 2.
    runtime::return_u32(ctx, (mem_u32(rdram, port_record_of(rdram, ctx) + port_field::kFreeBytes) + 255u) >> 8);
}

void pak_port_count_free_notes(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t port = port_argument(rdram, ctx, 0);
    std::uint32_t free = 0;
    for (std::uint32_t slot = 0; slot < kNoteSlots; ++slot) {
        // A cleared record has size 0 in all its slots and so counts as 16 free notes.
        if (mem_u32(rdram, note_slot(port, slot) + slot_field::kSize) == 0) ++free;
    }
    runtime::return_u32(ctx, free);
}

void pak_bytes_to_pages(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The shift is signed, unlike in pak_port_free_pages: 257 gives 512 >> 8 = 2, but a count of
    // 0x7FFFFF80 wraps to a negative sum and gives a negative result.
    auto sum = static_cast<std::int32_t>(runtime::arg_u32(rdram, ctx, 0) + 255u);
    runtime::return_s32(ctx, sum >> 8);
}

namespace {

constexpr runtime::GuestFunctionRow kPakPortRows[] = {
    {routine::pak_port_flag_1, pak_port_flag_1, 0x24},
    {routine::pak_handle_attach, pak_handle_attach, 0x40},
    {routine::pak_bytes_to_pages, pak_bytes_to_pages, 0x10},
    {routine::pak_port_count_free_notes, pak_port_count_free_notes, 0x80},
    {routine::pak_port_free_bytes, pak_port_free_bytes, 0x24},
    {routine::pak_port_free_pages, pak_port_free_pages, 0x30},
    {routine::pak_port_flag_5, pak_port_flag_5, 0x24},
    {routine::pak_port_flag_0, pak_port_flag_0, 0x24},
    {routine::pak_port_release_handles, pak_port_release_handles, 0xCC},
    {routine::guest_list_reset, guest_list_reset, 0x18},
    {routine::pak_port_record_clear, pak_port_record_clear, 0x58},
    {routine::pak_error_callback_set, pak_error_callback_set, 0xC},
    {routine::guest_list_init, guest_list_init, 0x20},
    {routine::pak_service_start, pak_service_start, 0x144},
};

}  // namespace

runtime::GuestFunctionRows pak_port_rows() { return kPakPortRows; }

}  // namespace game
