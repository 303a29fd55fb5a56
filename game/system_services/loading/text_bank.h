#pragma once
// The game's text bank: the resource holding the texts of the current language or set. It is
// loaded into one pinned slot at start-up, read again in place when the front end asks for
// another bank, and bound after every read: its header is indexed into g_text_bank and its
// three offset tables turned into guest addresses.
#include <cstdint>

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// text_bank_init: the first call loads, pins and binds the default bank, then syncs.
void text_bank_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_bank_sync: loads the requested bank when another one is loaded.
void text_bank_sync(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_bank_replace: a0 old resource id, a1 new one; reads the new bank over the old one's
// slot unless a slot holds the new one already or none holds the old one. v0 1 when it read.
void text_bank_replace(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// text_bank_bind: indexes and relocates the bank in slot g_text_bank_slot.
void text_bank_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows text_bank_rows();

}  // namespace game
