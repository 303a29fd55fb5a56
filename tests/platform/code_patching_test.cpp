#include "platform/code_patching.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/guest_harness/opaque_function.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace code_patching_test {

// A function with 16 bytes of no-operations at its entry, room for a jump, and one to jump to.
[[VELKOR_PATCHABLE_FUNCTION]] int patched_target(int x) { return x + 1; }
[[VELKOR_OPAQUE_FUNCTION]] int replacement(int x) { return x * 100; }

}  // namespace code_patching_test

namespace {

using code_patching_test::patched_target;
using code_patching_test::replacement;

#ifdef _WIN32
// The protection letters ("r-x", "rwx") of the pages that hold `address`.
std::string permissions_at(const void* address) {
    MEMORY_BASIC_INFORMATION information{};
    if (VirtualQuery(address, &information, sizeof(information)) == 0) return "";
    switch (information.Protect & 0xFF) {
        case PAGE_READONLY:
            return "r--";
        case PAGE_READWRITE:
        case PAGE_WRITECOPY:
            return "rw-";
        case PAGE_EXECUTE:
            return "--x";
        case PAGE_EXECUTE_READ:
            return "r-x";
        case PAGE_EXECUTE_READWRITE:
        case PAGE_EXECUTE_WRITECOPY:
            return "rwx";
    }
    return "---";
}
#else
// The protection letters ("r-xp") of the mapping that holds `address`.
std::string permissions_at(const void* address) {
    std::ifstream maps("/proc/self/maps");
    auto wanted = reinterpret_cast<std::uintptr_t>(address);
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string span, permissions;
        fields >> span >> permissions;
        std::size_t dash = span.find('-');
        std::uintptr_t low = std::stoull(span.substr(0, dash), nullptr, 16);
        std::uintptr_t high = std::stoull(span.substr(dash + 1), nullptr, 16);
        if (wanted >= low && wanted < high) return permissions;
    }
    return "";
}
#endif

// mov rax, target; jmp rax
std::array<std::uint8_t, 12> jump_to(const void* target) {
    std::array<std::uint8_t, 12> stub{0x48, 0xB8};
    auto address = reinterpret_cast<std::uint64_t>(target);
    std::memcpy(stub.data() + 2, &address, sizeof(address));
    stub[10] = 0xFF;
    stub[11] = 0xE0;
    return stub;
}

TEST(CodePatching, AJumpWrittenOverAFunctionRedirectsItsCallsAndTheOldBytesPutItBack) {
    auto* entry = reinterpret_cast<std::uint8_t*>(&patched_target);
    const std::string before = permissions_at(entry);
    ASSERT_EQ(before.substr(0, 3), "r-x");
    std::array<std::uint8_t, 16> original;
    std::memcpy(original.data(), entry, original.size());

    std::array<std::uint8_t, 12> stub = jump_to(reinterpret_cast<const void*>(&replacement));
    ASSERT_TRUE(platform::write_code_bytes(entry, stub.data(), stub.size()));
    EXPECT_EQ(patched_target(3), 300);
    EXPECT_EQ(permissions_at(entry), before);

    ASSERT_TRUE(platform::write_code_bytes(entry, original.data(), original.size()));
    EXPECT_EQ(patched_target(3), 4);
    EXPECT_EQ(permissions_at(entry), before);
}

TEST(CodePatching, MemoryThatIsNotMappedIsNotWritten) {
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(platform::write_code_bytes(reinterpret_cast<void*>(0x10), bytes, sizeof(bytes)));
}

}  // namespace
