// NUL-terminated string search and length over guest memory. strchr compares with the low
// byte of its argument only, so searching for 0 (or 0x100) finds the terminator.
#include "game/system/string_routines.h"

#include <array>

#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

std::uint32_t guest_strlen(const std::uint8_t* rdram, std::uint32_t text) {
    std::uint32_t length = 0;
    while (runtime::mem_u8(rdram, text + length) != 0) ++length;
    return length;
}

// a0 string, a1 character; v0 = the address of its first occurrence or 0.
void strchr(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    std::uint32_t address = runtime::guest_address(ctx->r[runtime::kA0]);
    const auto wanted = static_cast<std::uint8_t>(ctx->r[runtime::kA1]);
    for (;; ++address) {
        const std::uint8_t byte = runtime::mem_u8(rdram, address);
        if (byte == wanted) break;
        if (byte == 0) {
            address = 0;
            break;
        }
    }
    runtime::return_u32(ctx, address);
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
