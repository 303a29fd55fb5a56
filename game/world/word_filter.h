#pragma once
// The filter that overwrites forbidden words in a typed name with '!', tolerant of repeated
// letters, spaces and punctuation between them.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// text_censor_word: a0 word, a1 text (changed in place); v0 1 when the word occurred.
void text_censor_word(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// string_list_match: a0 text; v0 1 when any word of the game's list occurred.
void string_list_match(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows word_filter_rows();

}  // namespace game
