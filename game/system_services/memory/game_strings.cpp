// String and memory routines that the game carries in its own code beside the console
// library's. Texts live in guest memory and end with a zero byte; every walk also stops after
// the longest text guest memory could hold for these callers, so a missing terminator cannot
// run a walk off through the whole of memory, and at the end of guest RAM, so a stray pointer
// reads and writes nothing.
#include "game/system_services/memory/game_strings.h"

#include <algorithm>

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kLongestText = 0x10000;

std::uint32_t text_length(const std::uint8_t* rdram, std::uint32_t text, std::uint32_t limit = kLongestText) {
    return runtime::guest_text_length(rdram, text, limit);
}

std::uint32_t text_end(const std::uint8_t* rdram, std::uint32_t text) { return text + text_length(rdram, text); }

// Copies the text at `source` (at most `limit` characters) to `destination` with its zero, as
// much of it as fits before the end of guest RAM.
void copy_text(std::uint8_t* rdram, std::uint32_t destination, std::uint32_t source, std::uint32_t limit) {
    const std::uint32_t room = runtime::guest_ram_bytes_from(destination);
    if (room == 0) return;
    const std::uint32_t length = std::min(text_length(rdram, source, limit), room - 1);
    for (std::uint32_t i = 0; i < length; ++i) runtime::write_u8(rdram, destination + i, mem_u8(rdram, source + i));
    runtime::write_u8(rdram, destination + length, 0);
}

// A text that ends with guest RAM before the whole prefix could match does not start with it.
bool starts_with(const std::uint8_t* rdram, std::uint32_t text, std::uint32_t prefix) {
    const std::uint32_t length = text_length(rdram, prefix);
    if (runtime::guest_ram_bytes_from(text) < length) return false;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (mem_u8(rdram, text + i) != mem_u8(rdram, prefix + i)) return false;
    }
    return true;
}

}  // namespace

std::int32_t mem_compare_of(const std::uint8_t* rdram, std::uint32_t a, std::uint32_t b, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        auto offset = static_cast<std::uint32_t>(i);
        std::int32_t difference = mem_u8(rdram, a + offset) - mem_u8(rdram, b + offset);
        if (difference != 0) return difference;
    }
    return 0;
}

void mem_compare(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_s32(ctx, mem_compare_of(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                            runtime::arg_s32(rdram, ctx, 2)));
}

void string_find(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t text = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t wanted = runtime::arg_u32(rdram, ctx, 1);
    std::uint32_t end = text_end(rdram, text);
    for (std::uint32_t start = text; start <= end; ++start) {
        if (starts_with(rdram, start, wanted)) {
            runtime::return_u32(ctx, start);
            return;
        }
    }
    runtime::return_u32(ctx, 0);
}

void strcpy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    copy_text(rdram, destination, runtime::arg_u32(rdram, ctx, 1), kLongestText);
    runtime::return_u32(ctx, destination);
}

void string_append(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    copy_text(rdram, text_end(rdram, destination), runtime::arg_u32(rdram, ctx, 1), kLongestText);
    runtime::return_u32(ctx, destination);
}

void string_append_n(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t limit = runtime::arg_u32(rdram, ctx, 2);
    if (limit != 0) copy_text(rdram, text_end(rdram, destination), runtime::arg_u32(rdram, ctx, 1), limit);
    runtime::return_u32(ctx, destination);
}

// A move that runs past the end of guest RAM (or starts outside it) moves nothing. When the
// destination lies inside the source the copy runs from the end, else from the start; either
// way by whole words where both ends allow it.
void memmove(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t destination = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t source = runtime::arg_u32(rdram, ctx, 1);
    const std::uint32_t count = runtime::arg_u32(rdram, ctx, 2);
    runtime::return_u32(ctx, destination);
    if (runtime::guest_ram_bytes_from(destination) < count || runtime::guest_ram_bytes_from(source) < count) return;
    std::uint32_t left = count;
    if (source < destination && destination < source + count) {
        const bool words = (destination + count) % 4 == 0 && (source + count) % 4 == 0;
        for (; words && left >= 4; left -= 4) {
            runtime::write_u32(rdram, destination + left - 4, runtime::mem_u32(rdram, source + left - 4));
        }
        for (; left > 0; --left) runtime::write_u8(rdram, destination + left - 1, mem_u8(rdram, source + left - 1));
        return;
    }
    const bool words = destination % 4 == 0 && source % 4 == 0;
    std::uint32_t done = 0;
    for (; words && count - done >= 4; done += 4) {
        runtime::write_u32(rdram, destination + done, runtime::mem_u32(rdram, source + done));
    }
    for (; done < count; ++done) runtime::write_u8(rdram, destination + done, mem_u8(rdram, source + done));
}

void return_one(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u32(rdram, runtime::guest_address(ctx->r[runtime::kSp]), runtime::arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, 1);
}

namespace {

constexpr runtime::GuestFunctionRow kGameStringRows[] = {
    {routine::mem_compare, mem_compare, 0x9C},
    {routine::return_one_800A35EC, return_one, 0xC},
    {routine::string_find, string_find, 0x80},
    {routine::string_append_n, string_append_n, 0x70},
    {routine::strcpy, strcpy, 0x34},
    {routine::string_append, string_append, 0x50},
    {routine::memmove, memmove, 0},
    {routine::return_one_80100D24, return_one, 0xC},
};

}  // namespace

runtime::GuestFunctionRows game_string_rows() { return kGameStringRows; }

}  // namespace game
