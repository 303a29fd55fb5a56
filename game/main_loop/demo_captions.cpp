// On the demo's repeated runs a caption explains the game: the race display set-up picks the
// caption, its corner, its width and its number of lines, and this routine draws it each frame.
// The line count comes from a global, so it is held to the caption's eleven line words; a
// missing line draws nothing.
#include "game/main_loop/demo_captions.h"

#include "game/main_loop/race_display_views.h"
#include "game/main_loop/screen_text.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"

namespace game {

namespace {

constexpr std::int32_t kCaptionFont = 11;
constexpr std::int32_t kTitleColour = 14;
constexpr std::int32_t kLineColour = 1;
constexpr std::uint32_t kTitleGroup = 0;
constexpr std::uint32_t kCaptionBytes = 4 * kDemoCaptionLines;

}  // namespace

void demo_caption_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t d = runtime::arg_u32(rdram, ctx, 0);
    const bool hidden = !game_mode_has(rdram, kModeTimedDemo) || runtime::mem_u32(rdram, g_mode8_wrapped.address) == 0;
    set_descriptor_hidden(rdram, ctx, d, hidden ? 1 : 0);
    if (!hidden) {
        const std::int32_t caption = runtime::mem_s32(rdram, g_demo_caption_index.address);
        const std::int32_t corner = runtime::mem_s32(rdram, g_demo_caption_corner.address);
        const std::int32_t width = runtime::mem_s32(rdram, g_demo_caption_width.address);
        std::int32_t lines = runtime::mem_s32(rdram, g_demo_caption_lines.address);
        const std::int32_t x = corner == 0 || corner == 2 ? 30 : 290 - width;
        const std::int32_t y = corner == 0 || corner == 1 ? 30 : 155 - 10 * lines;
        if (lines > static_cast<std::int32_t>(kDemoCaptionLines)) lines = kDemoCaptionLines;
        const ScreenText text(rdram, ctx);
        text.font(kCaptionFont);
        text.colour(kTitleColour);
        text.draw(x, y, screen_choice(rdram, kTitleGroup, caption));
        text.colour(kLineColour);
        const std::uint32_t row = kDemoCaptions + kCaptionBytes * static_cast<std::uint32_t>(caption);
        for (std::int32_t k = 0; k < lines && caption >= 0; ++k) {
            text.draw(x, y + 15 + 10 * k, string_at(rdram, row, k));
        }
    }
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kDemoCaptionRows[] = {
    {routine::demo_caption_draw, demo_caption_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows demo_caption_rows() { return kDemoCaptionRows; }

}  // namespace game
