// NUL-terminated string search and length over guest memory. strchr compares with the low
// byte of its argument only, so searching for 0 (or 0x100) finds the terminator. A text ends
// at the end of guest RAM at the latest; one that starts outside it is empty, so a stray
// pointer reads nothing.
#include "game/system/c_library/string_routines.h"

#include <array>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

std::uint32_t guest_strlen(const std::uint8_t* rdram, std::uint32_t text) {
    return runtime::guest_text_length(rdram, text);
}

// a0 string, a1 character; v0 = the address of its first occurrence or 0.
void strchr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t text = runtime::guest_address(ctx->r[runtime::kA0]);
    const auto wanted = static_cast<std::uint8_t>(ctx->r[runtime::kA1]);
    const std::uint32_t length = guest_strlen(rdram, text);
    std::uint32_t found = 0;
    for (std::uint32_t i = 0; i < length && found == 0; ++i) {
        if (runtime::mem_u8(rdram, text + i) == wanted) found = text + i;
    }
    // The terminator, when the text has one inside RAM.
    if (found == 0 && wanted == 0 && length < runtime::guest_ram_bytes_from(text)) found = text + length;
    runtime::return_u32(ctx, found);
}

// a0 string; v0 = bytes before the first NUL.
void strlen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_u32(ctx, guest_strlen(rdram, runtime::guest_address(ctx->r[runtime::kA0])));
}

runtime::GuestFunctionRows string_routine_rows() {
    static constexpr std::array<runtime::GuestFunctionRow, 2> kRows = {{
        {routine::strchr, strchr, 0x40},
        {routine::strlen, strlen, 0x28},
    }};
    return kRows;
}

}  // namespace game
