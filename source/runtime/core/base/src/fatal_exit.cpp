/*
 * Ends the process when translated code hits something it cannot continue from, and applies guest
 * writes to the coprocessor 0 status register, where FR is the one bit whose change is supported.
 */
#include "runtime/base/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

namespace runtime {

namespace {
constexpr std::uint32_t kStatusFrBit = 0x04000000u;
}

void end_process(int status) {
    // _Exit runs no atexit handlers or static destructors and need not flush streams, so buffered
    // messages are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void switch_error(const char* function_name, std::uint32_t vram, std::uint32_t jump_table_vram) {
    std::printf("Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", function_name, vram,
                jump_table_vram);
    end_process(1);
}

void do_break(std::uint32_t vram) {
    std::printf("Encountered break at original vram 0x%08X\n", vram);
    end_process(1);
}

std::uint32_t cop0_status_read(const GuestCpuContext* ctx) { return ctx->status; }

void cop0_status_write(GuestCpuContext* ctx, std::uint32_t value) {
    std::uint32_t changed = value ^ ctx->status;
    if ((changed & kStatusFrBit) != 0) {
        bool fr = (value & kStatusFrBit) != 0;
        ctx->f_odd = fr ? fr_set_odd_view(*ctx) : fr_clear_odd_view(*ctx);
        ctx->fr_mode = fr ? 1 : 0;
        // FR has been dealt with above; any other changed bit ends the process before the new
        // status is stored.
        changed &= ~kStatusFrBit;
    }
    if (changed != 0) {
        std::printf("Unhandled status register bits changed: 0x%08X\n", changed);
        end_process(1);
    }
    ctx->status = value;
}

}  // namespace runtime
