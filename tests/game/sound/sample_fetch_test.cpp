// The header and sample caches, the DMA list they fill and the copy-request queue.
#include <gtest/gtest.h>

#include "game/sound/sample_fetch.h"
#include "game/sound/sound_data_guard.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/os/message_queue.h"
#include "tests/game/sound/sound_machine.h"

namespace sound_test {
namespace {

using Request = SoundGameLog::DmaRequest;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

// A cartridge address, used both as the sample's source and as its default cache key; the
// 1536-byte grid of cached pieces is counted from it.
constexpr std::uint32_t kKey = 0xB0010000u;

// The DMA list as the engine has filled it so far this frame.
std::vector<Request> dma_list(std::uint8_t* rdram) {
    std::vector<Request> requests;
    const std::uint32_t list = mem_u32(rdram, game::g_sound_dma_list.address);
    // The count is a 16-bit field and each record takes 12 bytes: size, source, then destination,
    // the order in which Request is filled.
    for (std::uint32_t i = 0; i < mem_u16(rdram, game::g_sound_dma_count.address); ++i) {
        const std::uint32_t r = list + 12 * i;
        requests.push_back({mem_u32(rdram, r), mem_u32(rdram, r + 4), mem_u32(rdram, r + 8)});
    }
    return requests;
}

class SampleFetch : public ::testing::Test {
protected:
    explicit SampleFetch(std::uint32_t voices = 1) {
        // The engine has to run before the reset, which empties the list so that a test sees only
        // the requests it caused itself.
        machine_.start_engine(voices);
        machine_.call().call(game::sound_dma_list_reset);
    }

    // Mirrors the 12-byte result record: two buffer addresses at 0 and 4, two 16-bit lengths at 8
    // and 10. A second length of 0 means that one node holds the whole request.
    struct Pieces {
        std::uint32_t first, second;
        std::uint16_t first_length, second_length;
    };
    Pieces fetch(std::uint32_t source, std::uint32_t bytes, std::uint32_t key = kKey) {
        const std::uint32_t out = machine_.allocate(12);
        machine_.call().u32(out).u32(source).u32(bytes).u32(key).call(game::sound_sample_fetch);
        return {mem_u32(rdram(), out), mem_u32(rdram(), out + 4), mem_u16(rdram(), out + 8),
                mem_u16(rdram(), out + 10)};
    }
    // Returns the address of the buffer that holds the header, which is also the destination of
    // the DMA request queued on a miss.
    std::uint32_t header(std::uint32_t source) { return machine_.call().u32(source).call(game::sound_header_fetch); }
    std::uint32_t node_buffer(std::uint32_t i) {
        return mem_u32(rdram(), game::g_sound_sample_buffers.address) + 1536 * i;
    }
    std::uint32_t header_buffer(std::uint32_t i) {
        return mem_u32(rdram(), game::g_sound_header_buffers.address) + 256 * i;
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
};

TEST_F(SampleFetch, ARequestAcrossTheGridTakesTwoNewNodes) {
    // Bytes 1400 to 1700 cross the grid line at 1536, so the request splits into 1536 - 1400 = 136
    // bytes and the remaining 164.
    const Pieces p = fetch(kKey + 1400, 300);
    // Loads begin at a node's grid start, not at the requested byte, and their ends round up to
    // 256: the first node loads all 1536 bytes, the second 256 for its 164.
    EXPECT_EQ(dma_list(rdram()),
              (std::vector<Request>{{1536, kKey, node_buffer(0)}, {256, kKey + 1536, node_buffer(1)}}));
    EXPECT_EQ(p.first, node_buffer(0) + 1400);
    EXPECT_EQ(p.first_length, 136u);
    EXPECT_EQ(p.second, node_buffer(1));
    EXPECT_EQ(p.second_length, 164u);
}

TEST_F(SampleFetch, ACoveredRequestQueuesNothingAndBecomesMostRecent) {
    fetch(kKey + 1400, 300);
    // Node records are 24 bytes apart, so the tail, the most recent end, is the second node here.
    // Without this check the move asserted at the end could pass unnoticed.
    ASSERT_EQ(mem_u32(rdram(), game::g_sound_sample_lru_tail.address),
              mem_u32(rdram(), game::g_sound_sample_nodes.address) + 24);
    const std::size_t queued = dma_list(rdram()).size();
    // Bytes 100 to 300 lie inside the 1536 bytes already requested for the first node.
    const Pieces p = fetch(kKey + 100, 200);
    EXPECT_EQ(dma_list(rdram()).size(), queued);
    EXPECT_EQ(p.first, node_buffer(0) + 100);
    EXPECT_EQ(p.first_length, 200u);
    EXPECT_EQ(p.second_length, 0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_sample_lru_tail.address),
              mem_u32(rdram(), game::g_sound_sample_nodes.address));
}

TEST_F(SampleFetch, APartlyLoadedNodeLoadsWhatTheRequestNeedsInWholeSixteenthsOfItsBuffer) {
    fetch(kKey, 100);
    // The first fetch loaded 256 bytes for its 100. This one ends at byte 500, rounded up to 512,
    // so only the missing 256 bytes at offset 256 are queued.
    const Pieces p = fetch(kKey + 200, 300);
    EXPECT_EQ(dma_list(rdram()),
              (std::vector<Request>{{256, kKey, node_buffer(0)}, {256, kKey + 256, node_buffer(0) + 256}}));
    EXPECT_EQ(p.first, node_buffer(0) + 200);
    EXPECT_EQ(p.first_length, 300u);
}

TEST_F(SampleFetch, WithEveryNodeTakenTheLeastRecentlyUsedIsReloaded) {
    // One voice of cache class 2: four nodes.
    for (std::uint32_t key = 0; key < 4; ++key) fetch(kKey + 0x10000 * key, 16, kKey + 0x10000 * key);
    fetch(kKey, 16, kKey);  // key 0's node becomes the most recent
    // A fifth key finds no unused node. After the repeat of key 0 the order from oldest to newest
    // is 1, 2, 3, 0.
    const Pieces p = fetch(kKey + 0x50000, 16, kKey + 0x50000);
    EXPECT_EQ(p.first, node_buffer(1)) << "key 1's node was the least recently used";
}

TEST_F(SampleFetch, HeadersAreFetchedOnceAndLiveTwoFrames) {
    // One voice: three voice blocks, three header nodes. New nodes go to the front.
    const std::uint32_t a = header(kKey);
    EXPECT_EQ(header(kKey), a) << "the same source twice";
    const std::uint32_t b = header(kKey + 0x100);
    const std::uint32_t c = header(kKey + 0x200);
    // Four calls but three distinct sources: the repeated one queued nothing.
    EXPECT_EQ(dma_list(rdram()).size(), 3u);
    EXPECT_EQ(header(kKey + 0x300), a) << "all in use: the last node of the used list";
    // None of the headers has been asked for since the last frame, so two agings release all three
    // nodes for reuse.
    machine_.call().call(game::sound_header_cache_age);
    machine_.call().call(game::sound_header_cache_age);
    EXPECT_EQ(header(kKey + 0x400), c) << "the first node no frame needs";
    EXPECT_EQ(dma_list(rdram()).back(), (Request{256, kKey + 0x400, c}));
    (void)b;
}

TEST_F(SampleFetch, AppendsStopAtTheRoomOfTheListWithOneRecord) {
    // Room for 2 x 3 requests; the word behind the list belongs to the next allocation.
    const std::uint32_t list = mem_u32(rdram(), game::g_sound_dma_list.address);
    const std::uint32_t behind = list + 2 * 3 * 12;
    // A marker that a seventh 12-byte record, at offset 72, would overwrite.
    runtime::write_u32(rdram(), behind, 0x5A5A5A5Au);
    const std::uint64_t faults = game::sound_data_fault_count();
    // Sources 0x1000 apart are all different, so each call misses and tries to append; the last
    // three of the nine find the list full.
    for (std::uint32_t i = 0; i < 9; ++i) header(kKey + 0x1000 * i);
    EXPECT_EQ(mem_u16(rdram(), game::g_sound_dma_count.address), 6u);
    EXPECT_EQ(mem_u32(rdram(), behind), 0x5A5A5A5Au);
    // Three appends were refused, yet the fault count rises by one only.
    EXPECT_EQ(game::sound_data_fault_count(), faults + 1);
}

TEST_F(SampleFetch, OnlyAddressesOutsideRamAndCartridgeAreResolvedByTheGame) {
    struct Case {
        std::uint32_t address;
        bool resolved;
    };
    for (const Case& c :
         {Case{0x80123456u, false}, Case{0xB0001000u, false}, Case{0x00123456u, true}, Case{0x81000000u, true}}) {
        const std::size_t before = machine_.log().resolved.size();
        const std::uint32_t result = machine_.call().u32(c.address).call(game::sound_address_resolve);
        EXPECT_EQ(machine_.log().resolved.size(), before + (c.resolved ? 1 : 0)) << std::hex << c.address;
        // A resolved address keeps its low 28 bits and gets 0xB as its top digit: 0x00123456
        // becomes 0xB0123456, 0x81000000 becomes 0xB1000000. The others come back unchanged.
        EXPECT_EQ(result, c.resolved ? (0xB0000000u | (c.address & 0x0FFFFFFFu)) : c.address);
    }
}

TEST_F(SampleFetch, CopyRequestsJoinTheNextDmaListAndAreReportedDoneTheFrameAfter) {
    for (std::uint32_t i = 0; i < 5; ++i) {
        machine_.call()
            .u32(0x80250000u + 0x100 * i)
            .u32(0xB0020000u + 0x100 * i)
            .u32(i == 0 ? 1 : 32)
            .call(game::sound_copy_request_post);
    }
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_copy_count.address), 4u) << "a fifth request is dropped";
    // Posting installs the flush routine in the hook; the test then calls that routine directly to
    // stand for a frame.
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_copy_hook.address), game::routine::sound_copy_requests_flush);
    machine_.call().call(game::sound_copy_requests_flush);
    EXPECT_EQ(dma_list(rdram()), (std::vector<Request>{{16, 0xB0020000u, 0x80250000u},
                                                       {32, 0xB0020100u, 0x80250100u},
                                                       {32, 0xB0020200u, 0x80250200u},
                                                       {32, 0xB0020300u, 0x80250300u}}));
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_copy_handed.address), 1u);
    const std::uint32_t done = game::g_sound_copy_done_queue.address;
    EXPECT_EQ(guestos::receive_message(rdram(), done, 0, guestos::kMessageNoBlock), -1) << "no message yet";
    // Nothing new was posted, so this flush only reports the batch handed over by the one before
    // and clears the handed flag.
    machine_.call().call(game::sound_copy_requests_flush);
    EXPECT_EQ(guestos::receive_message(rdram(), done, 0, guestos::kMessageNoBlock), 0)
        << "the requests of the frame before are done";
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_copy_handed.address), 0u);
}

}  // namespace
}  // namespace sound_test
