#pragma once
// Opening a Controller Pak volume and its consistency check.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// a0 queue of the SI event, a1 OSPfs to fill, a2 channel; v0 a code.
void pak_fs_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs; v0 0 or a code.
void pak_fs_check(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 PakCheckCache; v0 0 or a code.
void pak_check_map_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 OSPfs, a1 page link in the upper halfword, a2 PakCheckCache; v0 the number of links to
// the page (0, 1 or 2 meaning two or more), or the code of a failed table read.
void pak_page_link_count(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_mount_rows();

}  // namespace game
