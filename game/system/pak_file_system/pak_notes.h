#pragma once
// The Controller Pak's notes (files): find, state, create, delete, read and write runs of
// 32-byte blocks, and the free space. A note is a directory entry whose first page starts a
// chain of pages through the page tables.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 OSPfs, a1 company, a2 game code, a3 16-byte name or 0, sp+16 4-byte extension or 0,
// sp+20 address of the s32 note number; v0 0 found, 5 not found, or a code.
void pak_file_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 note number, a2 30-byte PakFileState; v0 a code.
void pak_file_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 company, a2 game code, a3 name, sp+16 extension, sp+20 size in bytes, sp+24
// address of the s32 note number; v0 a code.
void pak_file_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 company, a2 game code, a3 name or 0, sp+16 extension or 0; v0 a code.
void pak_file_delete(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 note number, a2 0 read / 1 write, a3 byte offset, sp+16 byte count, sp+20
// buffer; v0 a code.
void pak_file_read_write(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 address of the s32 free byte count; v0 a code.
void pak_free_bytes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 page table, a2 pages wanted, a3 address of the s32 first page, sp+16 bank,
// sp+20 address of the s32 count claimed, sp+24 address of the s32 last page; v0 0.
void pak_pages_claim(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 page table, a2 first page, a3 bank, sp+16 address of a 2-byte page link; v0 0.
void pak_pages_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 address of the byte holding the bank of the table in a2, a2 page table, a3
// address of the 2-byte current page link; v0 0, 3, 5 or a code.
void pak_next_page(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_note_rows();

}  // namespace game
