// The digest comparison of guest code: guest bytes in ascending address order, whatever the
// host layout of guest memory.
#include <gtest/gtest.h>

#include "port/guest_hooks/boot_checks.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tools/shared/hex_digest.h"

namespace {

// Writes a known pattern into guest memory, digests the same bytes on the host, and expects a
// match only for the exact start, length and digest text.
TEST(GuestRangeMatchesSha256, ComparesGuestBytesInAddressOrder) {
    test_support::GuestMachine machine;
    std::vector<std::uint8_t> bytes(1001);
    // Neighbouring bytes differ (3, 10, 17, ...), so reading them in the wrong order changes the
    // digest.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The odd start and the length of 1001 put both ends off a word boundary, where host byte
    // order would show.
    runtime::copy_to_guest(machine.rdram(), 0x80100001u, bytes.data(), bytes.size());
    std::string digest = velkor::tools::hex_digest(bytes, "SHA256");

    // The range is given as an offset into guest RAM, without the 0x80000000 base used for the
    // copy.
    EXPECT_TRUE(velkor::guest_range_matches_sha256(machine.rdram(), 0x100001u, 1001, digest));
    EXPECT_FALSE(velkor::guest_range_matches_sha256(machine.rdram(), 0x100001u, 1000, digest));
    EXPECT_FALSE(velkor::guest_range_matches_sha256(machine.rdram(), 0x100000u, 1001, digest));
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(velkor::guest_range_matches_sha256(machine.rdram(), 0x100001u, 1001, upper)) << "exact text only";
}

TEST(GuestRangeMatchesSha256, RangeBeyondGuestRamNeverMatches) {
    test_support::GuestMachine machine;
    std::vector<std::uint8_t> empty;
    // 0x7FFFFF + 2 runs one byte past the 8 MiB. The digest is that of two zero bytes, so reading
    // on into zeroed memory would match if the bound were not checked.
    EXPECT_FALSE(velkor::guest_range_matches_sha256(machine.rdram(), 0x7FFFFFu, 2,
                                                    velkor::tools::hex_digest(std::vector<std::uint8_t>(2), "SHA256")));
}

}  // namespace
