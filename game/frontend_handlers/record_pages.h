#pragma once
// The record screen's pages: a column of labels of one text group with a value beside each,
// read from one record of the chosen note's save data or, for everything stored, of the tables
// in memory; the time format they share; the two summary pages of a chosen note.
#include <cstdint>

#include "game/system/c_library/float_to_unsigned.h"

#include "runtime/base/guest_function_row.h"

namespace game {

// fe_time_format: a0 the destination, f12 a time in seconds; minutes, seconds and thousandths.
void fe_time_format(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The pages, each drawn directly by the record screen's display; no arguments.
void overlay_a_func_803AD0D4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// fe_record_draw_time_list: the list number 0..2 in s4.
void fe_record_draw_time_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_record_draw_count_list(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_func_803ACA94(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_func_803AC7F4(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void overlay_a_func_803AC54C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The summary pages: totals over the chosen note's records, and the progress it has reached.
void overlay_a_func_803ABEC8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void fe_record_draw_progress(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows record_page_rows();

}  // namespace game
