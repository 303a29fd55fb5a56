// The two ways a boot check ends a run: a failed check (the guest did something the verified
// game does not do) and a diagnostic stop (the run reached the point its stage word asked
// for). Both end the process at once, with output flushed, because guest threads may be
// running and nothing about the half-booted guest is worth shutting down cleanly.
#include "port/guest_hooks/boot_checks.h"

#include <cstdio>
#include <vector>

#include "platform/monotonic_clock.h"
#include "platform/standard_output_hold.h"
#include "runtime/base/fatal_exit.h"
#include "runtime/base/guest_memory.h"
#include "tools/shared/hex_digest.h"

namespace velkor {

void fail_boot_check(const std::string& reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "Boot check failed: %s\n", reason.c_str());
    runtime::end_process(1);
}

void stop_at_diagnostic_point(std::string_view record, int code) {
    // The presenter may still be writing its records; the stop's record is the run's last line.
    platform::hold_standard_output();
    std::printf("%.*s\n", static_cast<int>(record.size()), record.data());
    runtime::end_process(code);
}

bool guest_range_matches_sha256(const std::uint8_t* rdram, std::uint32_t offset, std::uint32_t length,
                                std::string_view expected) {
    if (std::uint64_t{offset} + length > runtime::kGuestRamSize) return false;
    std::vector<std::uint8_t> bytes(length);
    runtime::copy_from_guest(rdram, runtime::kGuestMemoryBase + offset, bytes.data(), bytes.size());
    return tools::hex_digest(bytes, "SHA256") == expected;
}

void print_native_phase(const char* phase) {
    std::printf("NATIVE_PHASE: %s ns=%lld\n", phase, static_cast<long long>(platform::monotonic_nanoseconds()));
}

}  // namespace velkor
