#include "platform/guest_memory_reservation.h"

#include <gtest/gtest.h>

#include <cstdio>

#ifndef _WIN32
#include "platform/forked_call.h"
#endif

namespace {

constexpr std::uint64_t kReserved = 0x100000000ull;
constexpr std::uint64_t kAccessible = 0x20000000ull;

TEST(GuestMemoryReservation, AccessibleRangeIsZeroedAndWritableAtBothEnds) {
    auto memory = platform::GuestMemoryReservation::reserve(kReserved, kAccessible);
    ASSERT_NE(memory.base(), nullptr);
    EXPECT_EQ(memory.base()[0], 0);
    EXPECT_EQ(memory.base()[kAccessible - 1], 0);
    memory.base()[0] = 0x12;
    memory.base()[kAccessible - 1] = 0x34;
    EXPECT_EQ(memory.base()[0], 0x12);
    EXPECT_EQ(memory.base()[kAccessible - 1], 0x34);
}

TEST(GuestMemoryReservation, AccessPastTheAccessiblePartFaults) {
    struct Case {
        const char* name;
        std::uint64_t offset;
    };
    for (Case c : {Case{"first byte after", kAccessible}, Case{"last reserved byte", kReserved - 1}}) {
        SCOPED_TRACE(c.name);
        auto touch = [&] {
            auto memory = platform::GuestMemoryReservation::reserve(kReserved, kAccessible);
            volatile std::uint8_t* p = memory.base() + c.offset;
            *p = 1;
            std::printf("survived\n");
        };
#ifdef _WIN32
        // No fork on Windows: GoogleTest runs the access in a new process of this program.
        EXPECT_DEATH(touch(), "");
#else
        auto result = platform::run_forked(touch);
        // The child dies of the fault (or, under a sanitizer's own fault handler, ends with
        // an error status); it never gets past the access.
        EXPECT_EQ(result.standard_output.find("survived"), std::string::npos);
        EXPECT_FALSE(result.exited && result.exit_status == 0);
#endif
    }
}

TEST(GuestMemoryReservation, ReleaseIsIdempotentAndMoveTransfersOwnership) {
    auto memory = platform::GuestMemoryReservation::reserve(0x10000, 0x1000);
    auto moved = std::move(memory);
    EXPECT_EQ(memory.base(), nullptr);
    EXPECT_NE(moved.base(), nullptr);
    EXPECT_TRUE(moved.release());
    EXPECT_TRUE(moved.release());
    EXPECT_EQ(moved.base(), nullptr);
}

TEST(GuestMemoryReservation, AccessibleLargerThanReservedIsRefused) {
    EXPECT_THROW(platform::GuestMemoryReservation::reserve(0x1000, 0x2000), std::runtime_error);
}

}  // namespace
