#pragma once
// The game's bookkeeping of the four controller ports' accessory paks: one PakPortRecord per
// port with its 16 note slots and rumble state, the pool of 64 save handles through which the
// rest of the game holds open notes, the per-port handle lists and the start of the pak
// service. The port record's layout, the controller I/O lock (take_controller_io_lock) and the
// rumble switch are declared with the core services, which use them too, the SaveHandle layout
// with the text and 2D library, whose note flush walks the handle lists. A handle, as callers
// hold it, is the address of its cell in g_save_handle_cells; the cell holds the address of
// its SaveHandle record.
#include <cstdint>

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/core_services/service_threads.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kNoteSlots = 16;
inline constexpr std::uint32_t kPortRecordBytes = kPakPortRecordSize;
inline constexpr std::uint32_t kNoteSlotBytes = 40;
inline constexpr std::uint32_t kListHeaderBytes = guest_list::kSize;

inline constexpr std::int32_t kRumbleThreadId = 2;
inline constexpr std::int32_t kRumbleThreadPriority = 6;

// Records of the controller thread that the pak code reads (g_controller_status and
// g_controller_states, declared with the retrace thread that writes them).
inline constexpr std::uint32_t kControllerStatusBits = 2;  // byte of an OSContStatus
inline constexpr std::uint32_t kControllerAnswers = 0;     // byte of a controller state

// PakNoteSlot fields; +8..+39 is the 32-byte note state of the pak's file system.
namespace slot_field {
inline constexpr std::uint32_t kSelected = 0;
inline constexpr std::uint32_t kDirty = 1;
inline constexpr std::uint32_t kPartial = 2;
inline constexpr std::uint32_t kBitmapBytes = 4;  // u16
inline constexpr std::uint32_t kState = 8;
inline constexpr std::uint32_t kSize = 8;  // u32, 0 = no note
inline constexpr std::uint32_t kGameCode = 12;
inline constexpr std::uint32_t kCompany = 16;    // u16
inline constexpr std::uint32_t kExtension = 18;  // 4 pak codes
inline constexpr std::uint32_t kName = 22;       // 16 pak codes
}  // namespace slot_field

constexpr std::uint32_t note_slot(std::uint32_t port, std::uint32_t slot) {
    return port_record(port) + port_field::kSlots + kNoteSlotBytes * slot;
}
constexpr std::uint32_t handle_list(std::uint32_t port) {
    return g_save_handle_lists.address + kListHeaderBytes * port;
}
constexpr std::uint32_t handle_cell(std::uint32_t index) { return g_save_handle_cells.address + 4 * index; }
constexpr std::uint32_t handle_record(std::uint32_t index) { return g_save_handles.address + kSaveHandleBytes * index; }

// a0 guest address of the error dialog routine.
void pak_service_start(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a3 port (a0 to a2 are not read).
void pak_port_record_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a1 handle cell (a0 is not read).
void pak_handle_attach(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 port.
void pak_port_release_handles(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 list header, a1 indirect byte, a2 doubly-linked byte.
void guest_list_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 list header.
void guest_list_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 routine address.
void pak_error_callback_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The front end's accessors: a0 port (pak_bytes_to_pages: a0 byte count).
void pak_port_flag_0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_port_flag_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_port_flag_5(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_port_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_port_free_pages(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_port_count_free_notes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_bytes_to_pages(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Frees a heap block (or handle cell) under the heap lock.
void heap_free_locked(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t block);

// Shows the error dialog held in g_pak_error_callback for `port`, with the port marked as the
// one reported meanwhile. The caller has given the controller I/O lock. `answer_a` and
// `answer_b` are the guest addresses of the two answer bytes; `poll` is the guest address of
// the routine that closes the dialog from outside, or 0.
void show_pak_error(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t port, std::uint32_t code,
                    std::uint32_t pages, std::uint32_t answer_a, std::uint32_t answer_b, std::uint32_t poll);
// Whether `cell` is on the handle list of the port its record names.
bool handle_on_port_list(const std::uint8_t* rdram, std::uint32_t cell);
// The first cell of the free list, taken off it; 0 when the pool is empty.
std::uint32_t take_free_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Puts a cell back at the front of the free list after taking it off its port's list.
void return_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t cell);

runtime::GuestFunctionRows pak_port_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_save_handle_cells.width == 4 * kSaveHandles);
static_assert(g_save_handle_lists.width == kListHeaderBytes * kPakPorts);
static_assert(g_save_handles.width == kSaveHandleBytes * kSaveHandles);
static_assert(g_save_handle_free_list.width == kListHeaderBytes);

}  // namespace game
