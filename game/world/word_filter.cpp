// A match is made on upper-case letters and digits only: any other byte between the letters of
// a word (spaces, punctuation, lower case) is skipped, a run of one letter in the text stands
// for one letter of the word unless the word repeats it too, and every byte from the match's
// first letter to its end is overwritten, so the whole spelled-out form disappears. Texts and
// words are read within guest RAM only; a byte outside it reads as the end of the string.
#include "game/world/word_filter.h"

#include <array>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kCensorWordCount = 22;
constexpr std::uint8_t kCensorMark = '!';

std::uint8_t at(const std::uint8_t* rdram, std::uint32_t address) {
    return runtime::guest_ram_bytes_from(address) > 0 ? runtime::mem_u8(rdram, address) : 0;
}

bool letter_or_digit(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One search of `word` in the text from `text`; true when found, the text overwritten.
bool censor(std::uint8_t* rdram, std::uint32_t word, std::uint32_t text) {
    bool found = false;
    std::uint32_t from = text;
    // Each pass either ends, or moves `from` forward within a terminated text; the bound only
    // guards a text that runs to the end of guest RAM.
    for (std::uint32_t guard = runtime::guest_ram_bytes_from(text); guard > 0; --guard) {
        const std::uint8_t first = at(rdram, word);
        std::uint32_t start = from;
        while (at(rdram, start) != 0 && at(rdram, start) != first) ++start;
        if (at(rdram, start) == 0) return found;
        std::uint32_t t = start;
        while (at(rdram, t) == first) ++t;
        std::uint32_t w = word;
        while (at(rdram, w) == first) ++w;
        bool matched = false;
        for (;;) {
            while (at(rdram, w) == ' ') ++w;
            if (at(rdram, w) == 0) {
                matched = true;
                break;
            }
            while (at(rdram, t) != 0 && !letter_or_digit(at(rdram, t))) ++t;
            if (at(rdram, t) == 0 || at(rdram, t) != at(rdram, w)) break;
            const std::uint8_t c = at(rdram, t);
            while (at(rdram, t + 1) == c) {
                if (at(rdram, w + 1) == c) ++w;
                ++t;
            }
            ++t;
            ++w;
        }
        if (matched) {
            for (std::uint32_t i = start; i < t; ++i) runtime::write_u8(rdram, i, kCensorMark);
            found = true;
            from = t;
        } else {
            from = start + 1;
        }
    }
    return found;
}

}  // namespace

void text_censor_word(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t word = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t text = runtime::arg_u32(rdram, ctx, 1);
    runtime::write_u32(rdram, g_censor_word_start.address, word);
    runtime::return_u32(ctx, censor(rdram, word, text) ? 1 : 0);
}

void string_list_match(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t text = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t result = 0;
    for (std::uint32_t i = 0; i < kCensorWordCount; ++i) {
        const std::uint32_t word = runtime::mem_u32(rdram, kCensorWords + 4 * i);
        if (at(rdram, word) == 0) break;
        result |= runtime::GuestCall(rdram, ctx).u32(word).u32(text).call(routine::text_censor_word);
    }
    runtime::return_u32(ctx, result);
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 2> kRows{{
    {routine::text_censor_word, text_censor_word, 0},
    {routine::string_list_match, string_list_match, 0},
}};
}  // namespace

runtime::GuestFunctionRows word_filter_rows() { return kRows; }

}  // namespace game
