// Packing a finished run: the body zlib's own inflate gives back byte for byte, the stream
// exactly as zlib packs it with the recordings' settings, the header copy with its lengths and
// checksums (hand-checked with the tests' checksum), the record's copies, the pages it needs,
// and the raw body given back to the heap.
#include "game/flow/recording_packing.h"

#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/heap_model.h"
#include "tests/game/flow/recording_machine.h"
#include "tests/support/formats/save_data_format.h"

namespace flow_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
namespace fmt = test_support::save_format;

using RecordingPacking = RecordingMachine;

// The frame counts cover an empty run, a single step, a common length and planes filled to the
// last byte.
TEST_F(RecordingPacking, APackedRunInflatesBackWithZlibAndCarriesItsHeaderAndRecord) {
    for (std::uint32_t frames : {0u, 1u, 1000u, kCapacity}) {
        SCOPED_TRACE(frames);
        const std::vector<std::uint8_t> raw = raw_run(frames, frames + 5);
        const std::uint32_t header = finished_run(raw, 61.25f, 3, 1, "RUNNER");
        // The address is taken now because packing zeroes this word of the header.
        const std::uint32_t body = mem_u32(rdram(), header + 0x4C);
        std::uint8_t pages = 0;
        const std::uint32_t cell = pack(header, &pages);
        ASSERT_NE(cell, 0u);

        const std::uint32_t data = data_of(cell);
        const std::uint32_t packed_length = mem_u32(rdram(), data + 0x3C);
        const std::vector<std::uint8_t> packed = bytes(data + 88, packed_length);
        // Equal bytes show that the packer makes the same choices as zlib, which is stricter than
        // the round trip checked next.
        EXPECT_EQ(packed, zlib_pack(raw)) << "the stream zlib makes with these settings";
        EXPECT_EQ(zlib_unpack(packed, raw.size()), raw);

        EXPECT_EQ(mem_u8(rdram(), data + 4), 17);
        // The raw length counts the three planes without their unused tails: 1000 frames give 3000
        // bytes, not 10800.
        EXPECT_EQ(mem_u32(rdram(), data + 0x40), 3 * frames);
        EXPECT_EQ(mem_u32(rdram(), data + 0x44), fmt::checksum(packed));
        EXPECT_EQ(mem_u32(rdram(), data + 0x48), fmt::checksum(raw));
        // The 64 bytes from + 4 take in the version and both lengths but end before the body
        // checksum at + 0x44, so this sum is right only when made after those fields are set.
        EXPECT_EQ(mem_u32(rdram(), data + 0), fmt::checksum(bytes(data + 4, 64)));
        for (std::uint32_t word : {0x4Cu, 0x50u, 0x54u}) EXPECT_EQ(mem_u32(rdram(), data + word), 0u);
        EXPECT_EQ(mem_u8(rdram(), data + 0x10), 0x77) << "the race code's bytes are copied";
        EXPECT_EQ(runtime::mem_u16(rdram(), data + 0x24), 0);
        EXPECT_EQ(runtime::mem_u16(rdram(), header + 0x24), 0);
        EXPECT_EQ(mem_u32(rdram(), header + 0x4C), 0u) << "the raw body is given back";
        for (const auto& block : core_services_test::guest_heap_blocks(rdram(), game::g_default_heap.address)) {
            // A block's own header lies 32 bytes before the address the heap hands out. A freed
            // block may have merged with a neighbour, so the check is only that no used block
            // begins there.
            EXPECT_FALSE(block.used && block.header == body - 32) << "the raw body's block is free";
        }

        const std::uint32_t record = record_of(cell);
        EXPECT_EQ(mem_u32(rdram(), record + 4), 0u) << "no note yet";
        EXPECT_EQ(mem_u8(rdram(), record + 8), 3);
        EXPECT_EQ(mem_u8(rdram(), record + 9), 1);
        EXPECT_EQ(bytes(record + 0xA, 7), (std::vector<std::uint8_t>{'R', 'U', 'N', 'N', 'E', 'R', 0}));
        EXPECT_EQ(mem_u32(rdram(), record + 0x18), 0x1003u);
        EXPECT_EQ(mem_u32(rdram(), record + 0x1C), 0x2000u);
        EXPECT_EQ(runtime::mem_f32(rdram(), record + 0x20), 61.25f);
        const std::uint32_t block = call().u32(data).call(game::heap_block_size);
        // The data block is cut to fit, rounded up to 32: a packed length of 10 gives (10 + 88 +
        // 31) / 32 * 32 = 128.
        EXPECT_EQ(block, (packed_length + 88 + 31) / 32 * 32);
        // Pages are 256 bytes, rounded up: a block of 128 needs one and a block of 288 needs two.
        EXPECT_EQ(pages, (block + 255) / 256);
        call().u32(mem_u32(rdram(), record + 0x28)).call(game::mem_free);
        // A zero word marks the recording's cell as free again, so each round starts without the
        // last one's recording.
        runtime::write_u32(rdram(), cell, 0);
    }
}

TEST_F(RecordingPacking, NoFreeRecordCellOrFramesBeyondThePlanesLeaveTheRunAsItIs) {
    const std::vector<std::uint8_t> raw = raw_run(100, 1);
    const std::uint32_t header = finished_run(raw, 30.0f, 2, 0, "A");
    const std::uint32_t body = mem_u32(rdram(), header + 0x4C);
    // Any nonzero word makes a cell count as taken, so 1 will do although it is no record's
    // address.
    for (std::uint32_t i = 0; i < 64; ++i) runtime::write_u32(rdram(), game::g_recording_cells.address + 4 * i, 1);
    EXPECT_EQ(pack(header), 0u);
    // A refused run keeps its body, so the caller still owns it and can try again.
    EXPECT_EQ(mem_u32(rdram(), header + 0x4C), body);
    // The cells are freed first, so the second refusal can come only from the frame count, which
    // is one more than a plane holds.
    for (std::uint32_t i = 0; i < 64; ++i) runtime::write_u32(rdram(), game::g_recording_cells.address + 4 * i, 0);
    runtime::write_u32(rdram(), header + 0x54, kCapacity + 1);
    EXPECT_EQ(pack(header), 0u);
    EXPECT_EQ(bytes(body, 100), std::vector<std::uint8_t>(raw.begin(), raw.begin() + 100)) << "nothing half-packed";
}

}  // namespace
}  // namespace flow_test
