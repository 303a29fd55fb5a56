// The base export tables: the heap exports called as guest functions, a name registered twice
// keeping its first function, and the game's event names.
#include "runtime/mods/base_exports.h"

#include <gtest/gtest.h>

#include "runtime/base/guest_memory.h"
#include "runtime/base/runtime_heap.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

class RuntimeHeapExports : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again for every test in this fixture, which is harmless because a name keeps its
        // first function.
        runtime::register_heap_exports();
        // Setting up the heap prints a line, which is kept for the first test to check.
        testing::internal::CaptureStdout();
        runtime::init_runtime_heap(machine_.rdram(), 0x81000000u);
        heap_message_ = testing::internal::GetCapturedStdout();
    }

    // Calls the export as guest code would, with the size as its first argument, and returns the
    // resulting guest address, or 0 when there is no room.
    std::uint32_t alloc(std::uint32_t size) {
        return machine_.call().u32(size).call(runtime::find_base_export("runtime_alloc"));
    }
    void free(std::uint32_t address) { machine_.call().u32(address).call(runtime::find_base_export("runtime_free")); }

    test_support::GuestMachine machine_;
    std::string heap_message_;
};

TEST_F(RuntimeHeapExports, TheHeapFillsGuestMemoryAboveTheModCode) {
    EXPECT_EQ(heap_message_, "Initializing runtime heap at offset 0x01000000 with size 0x1F000000\n");
    // 160 bytes of the region are not available for blocks, and the rest is rounded down to a
    // multiple of 32. 0x1F000000 - 160 is already one, so the capacity is 0x1EFFFF60.
    EXPECT_EQ(runtime::guest_heap_statistics(runtime::runtime_heap()).capacity, ((0x1F000000u - 160u) / 32u) * 32u);
}

TEST_F(RuntimeHeapExports, AllocateFreeAndReuseThroughGuestCalls) {
    std::uint32_t a = alloc(100);
    std::uint32_t b = alloc(100);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_GE(a, 0x81000000u + 176u);
    EXPECT_NE(a, b);
    // Has to follow b's allocation directly, because the next guest call works on the same
    // registers.
    EXPECT_EQ(machine_.ctx().r[runtime::kV0], runtime::sign_extend(b)) << "v0 holds the address sign-extended";

    runtime::write_u32(machine_.rdram(), a, 0xDEADBEEF);  // the block is usable guest memory
    EXPECT_EQ(runtime::mem_u32(machine_.rdram(), a), 0xDEADBEEFu);

    free(a);
    EXPECT_EQ(alloc(100), a) << "a freed block is reused";
    free(0);  // does nothing
    // 0x40000000 bytes is more than the whole 0x1F000000 byte region.
    EXPECT_EQ(alloc(0x40000000u), 0u) << "an exhausted heap gives the guest a null pointer";
}

// The two functions store different values, so a linker that merges identical code cannot give
// them one address and blur the comparison below.
void first_export(std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[runtime::kV0] = 1; }
void second_export(std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[runtime::kV0] = 2; }

TEST(BaseExports, ANameRegisteredTwiceKeepsItsFirstFunction) {
    runtime::register_base_export("base_exports_test_name", first_export);
    runtime::register_base_export("base_exports_test_name", second_export);
    EXPECT_EQ(runtime::find_base_export("base_exports_test_name"), &first_export);
    EXPECT_EQ(runtime::find_base_export("base_exports_test_missing"), nullptr);
    // A plain export is not found by the lookup for functions that take a mod index.
    EXPECT_EQ(runtime::find_base_export_with_mod_index("base_exports_test_name"), nullptr);
}

TEST(BaseExports, GameEventsAreNumberedInTheOrderTheyAreDeclared) {
    // Event names are shared by the whole process, so the numbering starts at 0 only after a
    // clear.
    runtime::clear_base_events();
    EXPECT_EQ(runtime::declare_base_event("race_start"), 0u);
    EXPECT_EQ(runtime::declare_base_event("lap_done"), 1u);
    // Declaring a name again returns its first number and adds no entry, so the count stays at 2.
    EXPECT_EQ(runtime::declare_base_event("race_start"), 0u);
    EXPECT_EQ(runtime::get_base_event_count(), 2u);
    EXPECT_EQ(runtime::find_base_event("lap_done"), 1);
    // Only whole names match: "lap" is merely the start of "lap_done". A missing name gives -1,
    // since 0 is a valid number.
    EXPECT_EQ(runtime::find_base_event("lap"), -1);
    runtime::clear_base_events();
    EXPECT_EQ(runtime::get_base_event_count(), 0u);
}

}  // namespace
