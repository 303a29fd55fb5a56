// Screens build their lines by copying, joining and formatting texts of the text bank, of the
// game's data and of the player's Controller Pak notes (save names). Joining a one-byte string
// with a two-byte one turns the result two-byte, each one-byte character c becoming the pair
// (0, c); a one-byte destination is converted in place through a buffer of 267 characters on
// the stack. That buffer and text_printf's 256-byte one are written with their bounds: a longer
// text is cut where the buffer ends and stays terminated, a text that fits is unchanged.
#include "game/ui/text_strings.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/ui/text_draw.h"
#include "game/ui/text_encoding.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Every character from `text` on, as long as the writer has room.
void copy_characters(TextCursor text, TextWriter& out) {
    for (; !text.at_end(); text.advance()) {
        if (!out.put(text.code())) return;
    }
}

// The one-byte destination rewritten as a two-byte string with the same characters, at most
// kConvertedTextMostCharacters of them.
void convert_to_two_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination) {
    runtime::GuestStackFrame saved(ctx, kConvertedTextMostCharacters + 1);
    TextWriter keep = TextWriter::into(rdram, saved.address(), kConvertedTextMostCharacters + 1, false);
    copy_characters(TextCursor(rdram, destination), keep);
    keep.finish();
    TextWriter out = TextWriter::into(rdram, destination, runtime::guest_ram_bytes_from(destination), true);
    copy_characters(TextCursor(rdram, saved.address()), out);
    out.finish();
}

}  // namespace

std::uint32_t text_length(const std::uint8_t* rdram, std::uint32_t string) {
    std::uint32_t characters = 0;
    for (TextCursor text(rdram, string); !text.at_end(); text.advance()) ++characters;
    return characters;
}

void copy_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t capacity, std::uint32_t source) {
    TextWriter out = TextWriter::into(rdram, destination, capacity, is_two_byte_text(rdram, source));
    copy_characters(TextCursor(rdram, source), out);
    out.finish();
}

void append_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t destination, std::uint32_t source) {
    const bool source_two_byte = is_two_byte_text(rdram, source);
    if (source_two_byte && !is_two_byte_text(rdram, destination)) convert_to_two_byte(rdram, ctx, destination);
    TextCursor end(rdram, destination);
    while (!end.at_end()) end.advance();
    TextWriter out(rdram, end.position(), guest_ram_end_from(end.position()), end.two_byte());
    copy_characters(TextCursor(rdram, source), out);
    out.finish();
}

void text_strcpy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    copy_text(rdram, destination, runtime::guest_ram_bytes_from(destination), runtime::arg_u32(rdram, ctx, 1));
    runtime::return_u32(ctx, destination);
}

void text_strlen(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, text_length(rdram, runtime::arg_u32(rdram, ctx, 0)));
}

void text_strcat(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    append_text(rdram, ctx, destination, runtime::arg_u32(rdram, ctx, 1));
    runtime::return_u32(ctx, destination);
}

void text_sprintf(std::uint8_t* rdram, GuestCpuContext* ctx) { sprintf(rdram, ctx); }

// The arguments from a3 on form one array of words once a3 is in its own slot at sp+12.
void text_printf(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t sp = runtime::guest_address(ctx->r[runtime::kSp]);
    runtime::write_u32(rdram, sp + 12, static_cast<std::uint32_t>(ctx->r[runtime::kA3]));
    const std::int32_t x = runtime::arg_s32(rdram, ctx, 0);
    const std::int32_t y = runtime::arg_s32(rdram, ctx, 1);
    const std::uint32_t format = runtime::arg_u32(rdram, ctx, 2);
    runtime::GuestStackFrame buffer(ctx, kPrintedTextBytes);
    guest_format_into(rdram, ctx, buffer.address(), kPrintedTextBytes, format, sp + 12);
    draw_text(rdram, ctx, x, y, buffer.address());
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kTextStringRows[] = {
    {routine::text_sprintf, text_sprintf, 0}, {routine::text_strcat, text_strcat, 0},
    {routine::text_strcpy, text_strcpy, 0},   {routine::text_strlen, text_strlen, 0},
    {routine::text_printf, text_printf, 0},
};

}  // namespace

runtime::GuestFunctionRows text_string_rows() { return kTextStringRows; }

}  // namespace game
