#pragma once
// The game's Controller Pak note service: notes created for save handles, loaded into heap
// buffers with a dirty bitmap (one bit per 32-byte block), written back block run by block
// run, deleted, checked against the pak, and their names converted between the game's
// characters and the pak's codes. Every failed pak call becomes an error class and is shown
// through the error dialog, whose answer decides whether to try again.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 port, a1 name, a2 extension, a3 size in bytes, sp+16 company, sp+20 game code; v0 the
// new handle, or 0.
void pak_note_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 offset in the note, a2 length; success shows as a buffer in the handle.
void pak_note_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle: the whole note.
void pak_note_load_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle (0 ignored), a1 address inside the note's data, a2 length: marks them dirty.
void pak_note_request_save(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 address, a2 length, t3 non-zero sets the blocks' bits, 0 clears them.
void pak_note_dirty_mark(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 address of the run length, t1 of the run's data offset, t2 of its address;
// v0 1 when a run of dirty blocks was found.
void pak_note_dirty_run_next(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a2 handle, the no-retry flag in the word at sp+4; v0 1 written or nothing to write, 0
// failed. The caller holds the controller I/O lock.
void pak_note_write_dirty(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 port.
void pak_port_needs_write_refresh(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle, a1 no-retry flag; v0 the port's flush result.
void pak_note_flush(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 port, a1 no-retry flag; v0 1 when every dirty note was written, 0 after a failure.
void pak_port_flush(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle.
void pak_note_delete(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_note_release_buffer(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle; v0 1 when the pak still holds this note unchanged.
void pak_note_verify(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 handle (0 ignored), a1 selection value.
void pak_note_set_selected(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 a Controller Pak result code; v0 the game's error class.
void func_800A1E94(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 game text, a2 count: that many pak codes.
void pak_name_encode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 destination, a1 pak codes, a2 count: a game text.
void pak_name_decode(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

std::int32_t pak_error_class(std::uint32_t code);
// The note writer for resident callers that hold the lock: 1 written, 0 failed.
std::int32_t write_dirty_note(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t handle,
                              std::uint32_t no_retry);

runtime::GuestFunctionRows save_note_rows();

}  // namespace game
