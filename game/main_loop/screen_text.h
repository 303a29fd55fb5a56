#pragma once
// How the main-loop screens draw text: the text library's calls by guest address (a font change
// under the text lock, alignment, colour, depth, alpha, drawing, measuring), points projected to
// the screen for text that follows the drums, the strings of the bound text bank (messages, and
// choices that stay inside their group), the players' names, and lines built in a bounded buffer
// on the guest stack. ScreenText holds the memory and context for screens that draw a lot.
#include <cstdint>
#include <initializer_list>

#include "game/ui/text_colours.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

inline constexpr float kTextOverBoxes = 0.0f;
inline constexpr float kTextDeferred = -1.0f;
inline constexpr auto kPulsingColour = static_cast<std::uint32_t>(kPulsingTextColour);

// font_select under the text lock; the previous font is not restored.
void font_under_text_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font);
// The alignment words (text_align of game/ui/text_draw.h).
void set_text_alignment(std::uint8_t* rdram, std::int32_t horizontal, std::int32_t vertical);
void set_text_depth(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float depth);
void set_text_alpha(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float alpha);
void use_text_colour(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t index);
// text_draw at (x, y), which the library takes as halfwords.
void draw_string_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                    std::uint32_t string);
// text_draw of a string that may be missing (0): nothing is drawn then.
void draw_string_if_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x, std::int32_t y,
                        std::uint32_t string);
// text_width of the whole string.
std::int32_t measure_string(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string);
std::int32_t line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// The option pages' pulse colours made the text library's pulse colours again.
void restore_option_pulse(std::uint8_t* rdram);

struct ScreenPoint {
    std::int32_t x, y;
};
// project_point_to_screen of a world point through view `view`'s viewport and view record.
ScreenPoint project_to_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t view,
                              std::uint32_t point);

class ScreenText {
public:
    ScreenText(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) : rdram_(rdram), ctx_(ctx) {}

    void font(std::int32_t number) const;
    void colour(std::int32_t index) const;
    void depth(float depth) const;
    void align(std::int32_t horizontal, std::int32_t vertical) const;
    // text_draw; a string of address 0 draws nothing.
    void draw(std::int32_t x, std::int32_t y, std::uint32_t string) const;
    // Left edge at x - half the string's width (halved as an unsigned word).
    void draw_centred(std::int32_t x, std::int32_t y, std::uint32_t string) const;
    // Right edge at x.
    void draw_ending_at(std::int32_t x, std::int32_t y, std::uint32_t string) const;
    std::int32_t width(std::uint32_t string) const;
    std::int32_t line_height() const;

    std::uint8_t* rdram() const { return rdram_; }
    runtime::GuestCpuContext* ctx() const { return ctx_; }

private:
    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
};

// One line of text built on the guest stack for the lifetime of the object; whatever goes in is
// cut to the buffer.
class ScreenLine {
public:
    static constexpr std::uint32_t kBytes = 256;

    explicit ScreenLine(const ScreenText& text);

    // `format` filled with the argument words; 0 when the format is 0.
    std::uint32_t format(std::uint32_t format, std::initializer_list<std::uint32_t> arguments);
    // The string shortened by the text library to `width` pixels; 0 when the string is 0.
    std::uint32_t fitted(std::uint32_t string, std::int32_t width);
    // At most `length` characters of the string, ended.
    std::uint32_t copy(std::uint32_t string, std::uint32_t length);
    // The one-character string of `character`.
    std::uint32_t character(std::uint8_t character);
    // An empty string, for a text that is missing where a format wants one.
    std::uint32_t empty() const { return frame_.address(kEmpty); }

private:
    static constexpr std::uint32_t kArguments = 0;  // up to eight words
    static constexpr std::uint32_t kSource = 32;    // a bounded copy of a string to fit
    static constexpr std::uint32_t kSourceBytes = 64;
    static constexpr std::uint32_t kText = kSource + kSourceBytes;
    static constexpr std::uint32_t kEmpty = kText + kBytes;

    const ScreenText& text_;
    runtime::GuestStackFrame frame_;
};

// The title of a settings page's flat form: in the race modes, while the byte at `numbered` is
// set, `numbered_format` filled with the controlling player's number and its message; otherwise
// message `title_message`.
std::uint32_t flat_page_title(std::uint8_t* rdram, ScreenLine& line, std::uint32_t numbered,
                              std::uint32_t numbered_format, std::uint32_t title_message);
// A flat page's head, as both settings pages draw it: that title centred at the top in the title
// font and plain colour over the boxes. Answers the first row's y.
std::int32_t flat_page_head(std::uint8_t* rdram, const ScreenText& text, ScreenLine& line, std::uint32_t numbered,
                            std::uint32_t numbered_format, std::uint32_t title_message);

// Message `number` of the bound text bank; 0 when it has none or its string is not in guest RAM
// (text_bank_message of game/ui/text_bank_records.h gives the address without that check).
std::uint32_t screen_message(const std::uint8_t* rdram, std::uint32_t number);
// Choice `index` of `group`; 0 when the bank has no such group or the index lies outside it: past
// a group's last string lie the next group's, which text_bank_group_string would return.
std::uint32_t screen_choice(const std::uint8_t* rdram, std::uint32_t group, std::int32_t index);
// The name of player `player` through its save context; 0 when the chain leads nowhere.
std::uint32_t player_name(const std::uint8_t* rdram, std::int32_t player);
// The string whose address is the word at `table` + 4 * index; 0 when the word leads nowhere.
std::uint32_t string_at(const std::uint8_t* rdram, std::uint32_t table, std::int32_t index);

}  // namespace game
