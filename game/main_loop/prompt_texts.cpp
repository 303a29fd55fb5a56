// A screen that waits for a press shows what to press in the pulsing colour. The layout byte is
// set by the screen that installs the descriptor; 1 asks for a title block at the top beside
// the prompt at the bottom. The colour is left as the layout last set it, which is what the
// screens drawn after this one have always seen.
#include "game/main_loop/prompt_texts.h"

#include "game/main_loop/screen_text.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_draw.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::int8_t kTwoBlocks = 1;
constexpr std::int32_t kCentreX = 160;
constexpr std::int32_t kBoxWidth = 320;
constexpr std::int32_t kBoxHeight = 110;
constexpr std::int32_t kPromptFont = 11;
constexpr std::uint32_t kTwoBlockPrompt = 33;
constexpr std::uint32_t kOneBlockPrompt = 32;

void draw_block(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t y, std::uint32_t text) {
    if (text == 0) return;  // no bank bound: nothing to show
    runtime::GuestCall(rdram, ctx)
        .s32(kCentreX)
        .s32(y)
        .s32(kBoxWidth)
        .s32(kBoxHeight)
        .s32(-1)
        .s32(0)
        .u32(text)
        .call(routine::text_draw_block);
}

}  // namespace

void prompt_texts_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    set_text_depth(rdram, ctx, kTextOverBoxes);
    set_text_alignment(rdram, text_align::kCentre, text_align::kCentre);
    if (runtime::mem_s8(rdram, g_prompt_layout.address) == kTwoBlocks) {
        font_under_text_lock(rdram, ctx, kTitleFont);
        use_text_colour(rdram, ctx, kPulsingColour);
        draw_block(rdram, ctx, 10, kPromptTopText);
        draw_block(rdram, ctx, 190, text_bank_message(rdram, kTwoBlockPrompt));
    } else {
        font_under_text_lock(rdram, ctx, kPromptFont);
        use_text_colour(rdram, ctx, kPulsingColour);
        draw_block(rdram, ctx, 185, text_bank_message(rdram, kOneBlockPrompt));
        use_text_colour(rdram, ctx, kPlainColour);
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
    set_text_depth(rdram, ctx, kTextDeferred);
    runtime::return_u32(ctx, 1);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kPromptTextRows[] = {
    {routine::prompt_texts_draw, prompt_texts_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows prompt_texts_rows() { return kPromptTextRows; }

}  // namespace game
