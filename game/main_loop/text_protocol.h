#pragma once
// The text protocol the screens of the main-loop area share: the font chosen under the text
// lock, the alignment words, the text depth and alpha, and the texts of the bound text bank
// (messages and the strings of choice groups).
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace game {

namespace text_align {
inline constexpr std::int32_t kLeft = 0;
inline constexpr std::int32_t kCentred = 1;
inline constexpr std::int32_t kRight = 2;
inline constexpr std::int32_t kTop = 3;
}  // namespace text_align

inline constexpr float kTextOverBoxes = 0.0f;
inline constexpr float kTextDeferred = -1.0f;
inline constexpr std::uint32_t kPulsingColour = 22;

// font_select under the text lock.
void font_under_text_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font);
void set_text_alignment(std::uint8_t* rdram, std::int32_t horizontal, std::int32_t vertical);
void set_text_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float depth);
void set_text_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float alpha);
void use_text_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t index);
// text_draw at (x, y).
void draw_string_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                    std::uint32_t string);
// text_width of the whole string.
std::int32_t measure_string(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string);
std::int32_t line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// text_draw of a string that may be missing (0): nothing is drawn then.
void draw_string_if_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                        std::uint32_t string);
// The option pages' pulse colours made the text library's pulse colours again.
void restore_option_pulse(std::uint8_t* rdram);

struct ScreenPoint {
    std::int32_t x, y;
};
// project_point_to_screen of a world point through view `view`'s viewport and view record.
ScreenPoint project_to_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view,
                              std::uint32_t point);

// Message `number` of the bound bank; 0 when there is none.
std::uint32_t bank_message(const std::uint8_t* rdram, std::uint32_t number);
// String `k` of choice group `group` of the bound bank; 0 when there is none.
std::uint32_t choice_string(const std::uint8_t* rdram, std::uint32_t group, std::int32_t k);

}  // namespace game
