#pragma once
// How a boot check ends the process, how a diagnostic run stops, and the digest comparison
// of guest code.
#include <cstdint>
#include <string>
#include <string_view>

namespace velkor {

// "Boot check failed: <reason>" on standard error; the process ends with status 1 at once.
[[noreturn]] void fail_boot_check(const std::string& reason);

// Prints `record` (one line, line end added) on standard output, flushes and ends the
// process with `code` without running shutdown.
[[noreturn]] void stop_at_diagnostic_point(std::string_view record, int code);

// Whether the guest bytes at physical `offset`, `length` long, have the SHA-256 `expected`
// (64 lowercase hexadecimal digits). A range outside guest RAM never matches.
bool guest_range_matches_sha256(const std::uint8_t* rdram, std::uint32_t offset, std::uint32_t length,
                                std::string_view expected);

// "NATIVE_PHASE: <phase> ns=<monotonic-clock nanoseconds>".
void print_native_phase(const char* phase);

// Physical address of a KSEG0/KSEG1 guest address.
inline constexpr std::uint32_t physical_address(std::uint32_t address) { return address & 0x1FFFFFFFu; }

}  // namespace velkor
