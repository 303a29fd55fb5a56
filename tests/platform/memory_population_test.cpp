// Populating memory ahead of a bulk write must never change a byte, inside the range or in the
// memory around it that shares its pages (an allocator's header, a neighbouring block), and
// whatever the range's alignment to pages and huge pages.
#include "platform/memory_population.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kHuge = 2 * 1024 * 1024;

// An anonymous mapping of six huge pages' worth, and its first huge-page boundary: room for
// a range that starts anywhere near a boundary and runs over two more.
class Mapping {
public:
#ifdef _WIN32
    Mapping() {
        void* mapped = VirtualAlloc(nullptr, kBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (mapped == nullptr) throw std::bad_alloc();
        base_ = static_cast<std::uint8_t*>(mapped);
    }
    ~Mapping() { VirtualFree(base_, 0, MEM_RELEASE); }
#else
    Mapping() {
        void* mapped = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        base_ = static_cast<std::uint8_t*>(mapped);
    }
    ~Mapping() { munmap(base_, kBytes); }
#endif
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    std::uint8_t* boundary() const {
        auto at = reinterpret_cast<std::uintptr_t>(base_);
        return base_ + ((kHuge - at % kHuge) % kHuge);
    }

private:
    static constexpr std::size_t kBytes = 6 * kHuge;
    std::uint8_t* base_ = nullptr;
};

std::uint8_t pattern(std::size_t i) { return static_cast<std::uint8_t>(i * 131 + (i >> 12) + 7); }

TEST(MemoryPopulation, KeepsEveryByteInAndAroundTheRange) {
    struct Case {
        const char* what;
        std::size_t start;   // from a huge-page boundary
        std::size_t length;  // of the populated range
    };
#ifdef _WIN32
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
#else
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    const Case cases[] = {
        {"an allocator's block: a header, then the range, in a huge page's first page", 16, kHuge + 12345},
        {"on a huge-page boundary, ending a few bytes into the next huge page", 0, kHuge + 16},
        {"in the middle of a page", kHuge / 2 + 100, kHuge},
        {"past the first page of a huge page", page + 16, kHuge + page},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mapping mapping;
        std::uint8_t* boundary = mapping.boundary();
        // Bytes already written before the range, in the range and after it, as an allocator
        // and the block's owner would have left them; the rest of the range is fresh.
        const std::size_t written = c.start + c.length + page;
        std::vector<bool> touched(written, false);
        for (std::size_t i = 0; i < written; i += (i < c.start + 64 || i + 64 > c.start + c.length) ? 1 : 4093) {
            boundary[i] = pattern(i);
            touched[i] = true;
        }
        EXPECT_TRUE(platform::populate_for_writing(boundary + c.start, c.length));
        // Written bytes keep their values; fresh memory reads as zeros, as before.
        for (std::size_t i = 0; i < written; i += touched[i] ? 1 : 997) {
            ASSERT_EQ(boundary[i], touched[i] ? pattern(i) : 0) << "byte " << i;
        }
    }
}

TEST(MemoryPopulation, ARangeWithoutAWholePageIsLeftAlone) {
    Mapping mapping;
    std::uint8_t* boundary = mapping.boundary();
    boundary[100] = 0x5A;
    EXPECT_FALSE(platform::populate_for_writing(boundary + 100, 200));
    EXPECT_FALSE(platform::populate_for_writing(boundary + 100, 0));
    EXPECT_EQ(boundary[100], 0x5A);
}

// Memory that may not be written is not touched (a write would fault), and nothing is done.
TEST(MemoryPopulation, MemoryThatCannotBeWrittenIsRefused) {
    Mapping mapping;
    std::uint8_t* boundary = mapping.boundary();
#ifdef _WIN32
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(boundary, kHuge, PAGE_READONLY, &previous));
    EXPECT_FALSE(platform::populate_for_writing(boundary, kHuge));
    ASSERT_TRUE(VirtualProtect(boundary, kHuge, PAGE_READWRITE, &previous));
#else
    ASSERT_EQ(mprotect(boundary, kHuge, PROT_READ), 0);
    EXPECT_FALSE(platform::populate_for_writing(boundary, kHuge));
    ASSERT_EQ(mprotect(boundary, kHuge, PROT_READ | PROT_WRITE), 0);
#endif
    EXPECT_EQ(boundary[0], 0);
}

TEST(MemoryPopulation, ABlockSizedForHugePagesHoldsItsBytes) {
    const std::size_t bytes = 12 * 1024 * 1024 + 100;
    const std::size_t capacity = platform::capacity_for_huge_pages(bytes);
    EXPECT_GE(capacity, bytes);
    EXPECT_EQ(platform::capacity_for_huge_pages(100), 100u);

    std::vector<std::uint8_t> block;
    block.reserve(capacity);
    platform::populate_for_writing(block.data(), bytes);
    block.resize(bytes);
    for (std::size_t i = 0; i < bytes; ++i) block[i] = pattern(i);
    for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(block[i], pattern(i)) << "byte " << i;
}

}  // namespace
