// The guest's formatting engine against the host's snprintf on the same formats and
// values, in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/ratio_report.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system/c_library/section0_data.h"
#include "platform/guest_memory_reservation.h"
#include "runtime/base/guest_calling_convention.h"

namespace {

constexpr std::uint32_t kOutput = 0x80200000u;
constexpr std::uint32_t kFormat = 0x80201000u;
constexpr std::uint32_t kArguments = 0x80202000u;
constexpr std::uint32_t kText = 0x80203000u;
// Both sides format this one string, so their conversions can't drift apart. The values, however,
// are written twice, in GuestSide and in BM_HostSnprintf, and must be kept equal by hand.
const char* const kFormatText = "frame %5d: %-8s x=%08.3f y=%g id=%#x";

struct GuestSide {
    platform::GuestMemoryReservation memory =
        platform::GuestMemoryReservation::reserve(runtime::kGuestReservationBytes, runtime::kGuestAccessibleBytes);
    runtime::GuestCpuContext ctx{};

    GuestSide() {
        runtime::reset_context(ctx);
        // The stack lies far above the buffers at 0x80200000 to 0x80203000, so growing downwards
        // it stays clear of them.
        ctx.r[runtime::kSp] = runtime::sign_extend(0x807FFF00u);
        std::uint8_t* rdram = memory.base();
        namespace s0 = game::section0;
        // The bench loads no game data, so the constants the formatting engine takes from section
        // 0 are put in place here, before the first call.
        runtime::write_guest_string(rdram, s0::kBlankPadding, std::string(16, ' '));
        runtime::write_guest_string(rdram, s0::kZeroPadding, std::string(16, '0'));
        runtime::write_guest_string(rdram, s0::kLowerHexDigits, "0123456789abcdef");
        runtime::write_f64(rdram, s0::kIntegerDigitBias, 0.01);
        runtime::write_f64(rdram, s0::kExponentStyleThreshold, 0.0001);
        runtime::write_guest_string(rdram, kFormat, kFormatText);
        runtime::write_guest_string(rdram, kText, "player");
        // The arguments lie in the format's order: words at 0 and 4, doubles at 8 and 16, a word
        // at 24. The two words before the first double already put it on a multiple of 8, so no
        // padding is needed.
        runtime::write_u32(rdram, kArguments, 1234);
        runtime::write_u32(rdram, kArguments + 4, kText);
        runtime::write_f64(rdram, kArguments + 8, -17.625);
        // Just above the 0.0001 at which %g changes to exponent style, so it prints as 0.000321.
        runtime::write_f64(rdram, kArguments + 16, 0.000321);
        runtime::write_u32(rdram, kArguments + 24, 0xBEEF);
    }
};

void BM_GuestFormat(benchmark::State& state) {
    // Memory is reserved and filled once, outside the timed loop; each pass overwrites the same
    // output.
    GuestSide guest;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::guest_format(guest.memory.base(), &guest.ctx, kOutput, kFormat, kArguments));
    }
}
BENCHMARK(BM_GuestFormat);

void BM_HostSnprintf(benchmark::State& state) {
    char buffer[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof(buffer), kFormatText, 1234, "player", -17.625, 0.000321, 0xBEEF));
        // Makes the compiler treat the buffer's contents as used, so the writes of each pass are
        // kept.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HostSnprintf);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "guest formatting / snprintf";
    report.ours = "BM_GuestFormat";
    report.reference = "BM_HostSnprintf";
    return bench_support::run_with_ratios(argc, argv, {report});
}
