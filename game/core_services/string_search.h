#pragma once
// The byte-string and search routines of the game's main section: strcmp, strncmp, strncpy,
// a binary search that calls its comparison routine by guest address, the comparison
// routines the game's name lookups hand it, and small routines that sit among them (the game
// clock test and read, and a model's node colours).
#include <cstdint>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// For resident code calling them directly.
std::int32_t guest_strcmp(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b);
std::int32_t guest_strncmp(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::uint32_t n);
void guest_strncpy(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t n);
std::uint32_t guest_bsearch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t key, std::uint32_t base,
                            std::uint32_t count, std::uint32_t size, std::uint32_t compare);

// strcmp: a0, a1; v0. strncmp: a0, a1, a2 n; v0. strncpy: a0 destination, a1 source, a2 n; v0 a0.
void strcmp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void strncmp(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void strncpy(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// bsearch: a0 key, a1 base, a2 count, a3 element size, sp+16 comparison routine; v0 element or 0.
void bsearch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// Comparison routines: a0 key, a1 element; v0 negative, 0 or positive.
void object_name_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void asset_name_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void name_field_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// game_clock_passed: f12 start, f14 duration; v0 1 when the game clock is past start + duration.
void game_clock_passed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// game_clock_get: f0 the game clock.
void game_clock_get(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// model_node_set_colours: a0 model (s16), a1 and a2 addresses of the two colour words.
void model_node_set_colours(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows string_search_rows();

}  // namespace game
