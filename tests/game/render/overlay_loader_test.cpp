// Code overlays on the synthetic ROM: each overlay inflates through rom_inflate_locked, the
// guest inflater and the cartridge DMA into one heap block at the overlay address, its data
// is cleared and its flag set; mem_alloc_at's cuts of the holding block as a table; overlay
// b's release; an incomplete inflate that leaves the overlay unloaded; the heap faults that
// end the run; and a load through the port's code-load hook, after which the overlay's
// functions are callable.
#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/render/overlay_loader.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/sections.h"
#include "platform/forked_call.h"
#include "port/guest_hooks/guest_hooks.h"
#include "port/program_section_table.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/resource_world.h"
#include "tests/support/synthetic_game/synthetic_game.h"

namespace render_test {
namespace {

using core_services_test::read_bytes;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace block = game::heap_block;

// Half a stream, placed so that the cartridge ends soon after it.
constexpr std::uint32_t kTruncatedRom = 0xBFF000u;
// A stream that inflates to more than the overlay area holds.
constexpr std::uint32_t kOverlongRom = 0xA00000u;
constexpr std::uint32_t kOverlongExtra = 4096;

class OverlayLoadingTest : public core_services_test::CoreServicesTest {
protected:
    OverlayLoadingTest() {
        images_ = rom_.place_code_streams();
        const std::vector<std::uint8_t> stream = test_support::raw_deflate(images_.second_overlay);
        rom_.place(kTruncatedRom, std::span(stream).first(stream.size() / 2));
        std::vector<std::uint8_t> overlong = images_.first_overlay;
        overlong.resize(game::kOverlayAreaEnd - game::kOverlayAddress + kOverlongExtra, 0x5A);
        rom_.place_deflate(kOverlongRom, overlong);
        runtime::set_rom(rom_.z64());
        runtime::connect_stored_cartridge();
        core_services_test::prepare_resource_world(rdram(), {});
        core_services_test::register_decoder_rows();
        init_heap();
        write_u32(rdram(), game::kCodeOverlayA.rom_word, test_support::SyntheticRom::kFirstOverlay.rom_offset);
        write_u32(rdram(), game::kCodeOverlayB.rom_word, test_support::SyntheticRom::kSecondOverlay.rom_offset);
    }
    // overlay_load with its inputs in the registers its callers use.
    void load(const game::CodeOverlay& overlay, std::uint32_t rom) {
        ctx().r[runtime::kS0] = runtime::sign_extend(overlay.start);
        ctx().r[runtime::kA2] = runtime::sign_extend(overlay.area_end);
        ctx().r[runtime::kS2] = runtime::sign_extend(overlay.data_start);
        ctx().r[runtime::kS1] = runtime::sign_extend(overlay.data_end);
        ctx().r[runtime::kS3] = runtime::sign_extend(overlay.loaded_flag);
        ctx().r[runtime::kS4] = rom;
        game::overlay_load(rdram(), &ctx());
    }
    std::uint32_t header(std::uint32_t data) { return data - block::kHeaderSize; }
    // The heap block that holds the overlay address now.
    std::uint32_t holding_block() {
        return game::heap_block_of(rdram(), game::heap_holding(rdram(), game::kOverlayAddress), game::kOverlayAddress,
                                   game::kHeapTagData);
    }
    std::uint32_t field(std::uint32_t h, std::uint32_t offset) { return mem_u32(rdram(), h + offset); }

    test_support::SyntheticRom rom_;
    test_support::SyntheticRom::CodeImages images_;
};

TEST_F(OverlayLoadingTest, EachOverlayInflatesIntoOneBlockAtTheOverlayAddress) {
    struct Case {
        const game::CodeOverlay* overlay;
        const std::vector<std::uint8_t>* image;
        std::uint32_t rom;
    };
    for (const Case& c :
         {Case{&game::kCodeOverlayA, &images_.first_overlay, test_support::SyntheticRom::kFirstOverlay.rom_offset},
          Case{&game::kCodeOverlayB, &images_.second_overlay, test_support::SyntheticRom::kSecondOverlay.rom_offset}}) {
        const game::CodeOverlay& o = *c.overlay;
        runtime::fill_guest(rdram(), o.data_start, 0xEE, o.data_end - o.data_start);
        load(o, c.rom);
        const std::uint32_t h = header(game::kOverlayAddress);
        EXPECT_EQ(field(h, block::kMagic), game::kHeapMagic);
        EXPECT_EQ(mem_u8(rdram(), h + block::kUsed), 1);
        EXPECT_EQ(mem_u8(rdram(), h + block::kRefCount), 1) << "held";
        EXPECT_EQ(field(h, block::kSize), game::kOverlayAreaEnd - game::kOverlayAddress);
        EXPECT_EQ(mem_u8(rdram(), field(h, block::kNext) + block::kUsed), 0) << "the rest stays free";
        EXPECT_EQ(read_bytes(rdram(), o.start, c.image->size()), *c.image);
        EXPECT_EQ(read_bytes(rdram(), o.data_start, o.data_end - o.data_start),
                  std::vector<std::uint8_t>(o.data_end - o.data_start, 0));
        EXPECT_EQ(mem_u8(rdram(), o.loaded_flag), 1);
        // Loading again with the flag set does nothing, whatever the area holds.
        write_u32(rdram(), o.start, 0x12345678u);
        load(o, c.rom);
        EXPECT_EQ(mem_u32(rdram(), o.start), 0x12345678u);
        // Released for the next overlay.
        write_u8(rdram(), game::g_overlay_b_loaded.address, 1);
        call().call(game::overlay_b_unload);
        EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 0);
        EXPECT_EQ(mem_u8(rdram(), holding_block() + block::kUsed), 0) << "freed and merged";
        write_u8(rdram(), o.loaded_flag, 0);
    }
}

TEST_F(OverlayLoadingTest, UnloadingOverlayBWhenNotLoadedDoesNothing) {
    load(game::kCodeOverlayA, test_support::SyntheticRom::kFirstOverlay.rom_offset);
    call().call(game::overlay_b_unload);
    EXPECT_EQ(mem_u8(rdram(), header(game::kOverlayAddress) + block::kUsed), 1);
}

TEST_F(OverlayLoadingTest, AnIncompleteInflateLeavesTheOverlayUnloaded) {
    testing::internal::CaptureStdout();
    load(game::kCodeOverlayB, kTruncatedRom);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 0);
    EXPECT_NE(out.find("OVERLAY_NOT_LOADED: the image at ROM 0x00BFF000"), std::string::npos) << out;
    const std::uint32_t h = holding_block();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(mem_u8(rdram(), h + block::kUsed), 0) << "the block is given back";
    // The next request tries again.
    load(game::kCodeOverlayB, test_support::SyntheticRom::kSecondOverlay.rom_offset);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_b_loaded.address), 1);
}

TEST_F(OverlayLoadingTest, AnOverlongStreamStopsAtTheAreasEnd) {
    // A block in use right after the overlay's area, and what it holds.
    const std::uint32_t next = game::kOverlayAreaEnd + block::kHeaderSize;
    ASSERT_EQ(game::allocate_at(rdram(), &ctx(), next, kOverlongExtra), next);
    runtime::fill_guest(rdram(), next, 0xC3, kOverlongExtra);
    const std::vector<std::uint8_t> before =
        read_bytes(rdram(), game::kOverlayAreaEnd, block::kHeaderSize + kOverlongExtra);
    testing::internal::CaptureStdout();
    load(game::kCodeOverlayA, kOverlongRom);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_a_loaded.address), 0);
    EXPECT_NE(out.find("OVERLAY_NOT_LOADED: the image at ROM 0x00A00000"), std::string::npos) << out;
    EXPECT_EQ(read_bytes(rdram(), game::kOverlayAreaEnd, block::kHeaderSize + kOverlongExtra), before)
        << "the next block and its header are untouched";
    EXPECT_EQ(mem_u8(rdram(), holding_block() + block::kUsed), 0) << "the overlay's block is given back";
}

// A used block in front, then a free block whose header is `before` bytes below the address.
struct CutCase {
    const char* name;
    std::uint32_t before;
    std::uint32_t size;
    std::uint32_t front_size;  // the block in front afterwards
    std::uint32_t own_size;    // the cut-off block, 0 when it joined the block in front
    std::uint32_t taken;       // the new block's size
    bool tail_free;
};

TEST_F(OverlayLoadingTest, MemAllocAtCutsTheHoldingBlock) {
    const CutCase cases[] = {
        {"FortyBytesBeforeGiveEightToTheFront", 40, 1000, 96 + 8, 0, 1024, true},
        {"TwoHundredBeforeStayABlock", 200, 1000, 96, 136, 1024, true},
        {"AtTheDataStart", 32, 1000, 96, 0, 1024, true},
        {"ASmallTailStaysWithTheBlock", 200, 0, 96, 136, 0, false},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        init_heap();
        const std::uint32_t front = call().u32(0).u32(96).call(game::mem_alloc);
        const std::uint32_t free_header = front + 96;
        ASSERT_EQ(mem_u8(rdram(), free_header + block::kUsed), 0);
        const std::uint32_t free_size = field(free_header, block::kSize);
        const std::uint32_t address = free_header + c.before;
        // With size 0 the request takes all but a tail of 32 bytes.
        const std::uint32_t size = c.size != 0 ? c.size : free_size - (c.before - 32) - 32;
        ASSERT_EQ(call().u32(address).u32(size).call(game::mem_alloc_at), address);
        const std::uint32_t h = header(address);
        EXPECT_EQ(field(header(front), block::kSize), c.front_size);
        if (c.own_size != 0) {
            EXPECT_EQ(field(free_header, block::kSize), c.own_size);
            EXPECT_EQ(field(free_header, block::kNext), h);
            EXPECT_EQ(field(h, block::kPrevious), free_header);
        } else {
            EXPECT_EQ(field(header(front), block::kNext), h);
            EXPECT_EQ(field(h, block::kPrevious), header(front));
        }
        EXPECT_EQ(mem_u8(rdram(), h + block::kUsed), 1);
        if (c.tail_free) {
            EXPECT_EQ(field(h, block::kSize), c.taken);
            const std::uint32_t tail = field(h, block::kNext);
            EXPECT_EQ(tail, address + c.taken);
            EXPECT_EQ(mem_u8(rdram(), tail + block::kUsed), 0);
            EXPECT_EQ(field(tail, block::kPrevious), h);
        } else {
            EXPECT_EQ(field(h, block::kNext), 0u) << "the last block";
            EXPECT_GE(field(h, block::kSize), size);
        }
    }
}

TEST_F(OverlayLoadingTest, AnAddressNoFreeBlockHoldsEndsTheRun) {
    const auto ends = [&](std::uint32_t address) {
        return platform::run_forked([&] { call().u32(address).u32(64).call(game::mem_alloc_at); });
    };
    const std::uint32_t used = call().u32(0).u32(256).call(game::mem_alloc);
    for (std::uint32_t address : {0x80700000u, used + 64}) {
        const platform::ForkedCallResult result = ends(address);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.standard_output.find("HEAP_FATAL: mem_alloc_at"), std::string::npos) << result.standard_output;
    }
}

// The port's code-load hook checks the inflated image against the synthetic game's digests
// and registers the overlay's functions.
class OverlayThroughTheHook : public OverlayLoadingTest {
protected:
    OverlayThroughTheHook() {
        velkor::program_section_table().register_with_runtime();
        runtime::init_section_lookup();
        core_services_test::register_core_service_rows();
        core_services_test::register_runtime_entries();
        core_services_test::register_decoder_rows();
        runtime::register_function(0x80006814u, velkor::guest_load_code);
        runtime::set_rom(test_support::synthetic_game().rom.z64());
    }
};

TEST_F(OverlayThroughTheHook, MakesTheOverlaysFunctionsCallable) {
    load(game::kCodeOverlayA, test_support::SyntheticRom::kFirstOverlay.rom_offset);
    EXPECT_EQ(mem_u8(rdram(), game::g_overlay_a_loaded.address), 1);
    EXPECT_EQ(read_bytes(rdram(), game::kOverlayAddress, 64),
              std::vector<std::uint8_t>(test_support::synthetic_game().first_overlay.begin(),
                                        test_support::synthetic_game().first_overlay.begin() + 64));
    EXPECT_EQ(runtime::get_function(0x80390418u), velkor::guest_overlay_screen);
}

}  // namespace
}  // namespace render_test
