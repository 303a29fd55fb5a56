#pragma once
// What the settings pages (options, sound, screen position, control assignment) share about
// where they run: a page runs in the front end when the mode word has a front-end bit and inside
// a paused race otherwise; in the race only the player who paused works it, and its header tells
// when that player's controller is gone.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

struct PageButtons {
    std::uint32_t pressed = 0;  // new presses
    std::uint32_t held = 0;
    std::uint32_t repeat = 0;  // new presses and the auto-repeat pulses
};

bool page_in_front_end(const std::uint8_t* rdram);
// A race is set up or runs (the pages then watch the controlling player's controller).
bool page_in_race_mode(const std::uint8_t* rdram);
// The front end's menu words, or the controlling player's port words in the race (none for a
// player number past the four ports).
PageButtons page_buttons(const std::uint8_t* rdram);
// 1 when the controlling player's controller is not connected.
std::uint8_t page_controller_missing(const std::uint8_t* rdram);
// Selects `font` under the text lock.
void page_font_select(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font);
std::int32_t page_line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
std::int32_t page_text_width(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t text);

// A page header: message `message` of the text bank, or the missing-controller text (`format`
// with the controlling player's number and message 233) when `missing` is set; measured in font
// 13 and framed in the box whose word is `box_word` (created when the word is 0, else moved),
// centred between x 152 and 168 from y 6.
void page_header_box_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t box_word,
                            std::uint32_t message, std::uint32_t format, bool missing);

}  // namespace game
