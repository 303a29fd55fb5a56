#pragma once
// Finding an image by its name in the image tables of the loaded resources: the first ready
// slot of a range that holds the name wins, and the image's entry and its resource handle are
// the answer.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Names this long or longer are refused (the key buffer holds 40 bytes with its terminator).
inline constexpr std::uint32_t kImageNameBuffer = 40;

// image_asset_find: a0 name, a1 address of the u16 that receives the handle, a2 first slot, a3
// last slot (signed bytes; out-of-range ends mean the loaded slots' ends); v0 the image's entry,
// 0 when no ready slot of the range holds the name (the handle is then 0).
void image_asset_find(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows image_lookup_rows();

}  // namespace game
