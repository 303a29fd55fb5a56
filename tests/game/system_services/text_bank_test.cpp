// The text bank on synthetic guest memory: binding indexes the six sections (odd halfword lists
// padded to an even count, an empty message table) and relocates the three tables; a sync
// reads the requested bank over the old one's slot and binds it once per read, and binds
// nothing again when it read nothing; the first init loads, pins and binds the default bank.
#include <gtest/gtest.h>

#include "game/core_services/heap.h"
#include "game/core_services/resource_slots.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/loading/text_bank.h"
#include "game/system_services/sound_start/game_sound_start.h"
#include "tests/game/system_services/startup_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace startup_test {
namespace {

using Log = std::vector<std::string>;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
namespace ix = game::text_bank_index;

// The address of the bank's data. The tables hold offsets from here, and relocation adds this
// value to them.
constexpr std::uint32_t kBank = 0x80300000u;
constexpr std::uint32_t kSlot = 2;

// One bank in the order its sections lie in memory. The three word tables hold offsets that
// binding turns into addresses; the three halfword lists hold plain values that stay as they are.
struct BankContent {
    std::vector<std::uint32_t> messages;
    std::vector<std::uint16_t> list1;
    std::vector<std::uint32_t> table2;
    std::vector<std::uint16_t> list3;
    std::vector<std::uint16_t> list4;
    std::vector<std::uint32_t> table5;
};

// Where each section's entries start.
struct BankLayout {
    std::uint32_t messages, list1, table2, list3, list4, table5;
};

// Writes a count word and its entries and returns the address just behind them: three words take 4
// + 12 = 16 bytes. The junk in the upper half would turn a count of 3 into 0xABCD0003 for a reader
// that takes the whole word.
std::uint32_t write_words(std::uint8_t* rdram, std::uint32_t at, const std::vector<std::uint32_t>& words) {
    write_u32(rdram, at, 0xABCD0000u | static_cast<std::uint32_t>(words.size()));  // only the low half counts
    for (std::size_t i = 0; i < words.size(); ++i)
        write_u32(rdram, at + 4 + 4 * static_cast<std::uint32_t>(i), words[i]);
    return at + 4 + 4 * static_cast<std::uint32_t>(words.size());
}

// Rounds the entries up to an even number so that the next count word stays on a 4-byte boundary:
// 3 entries take 4 halfwords, 2 take 2 and none take none. The filler 0xEEEE stands out if it is
// ever read as an entry.
std::uint32_t write_halves(std::uint8_t* rdram, std::uint32_t at, const std::vector<std::uint16_t>& halves) {
    write_u32(rdram, at, static_cast<std::uint32_t>(halves.size()));
    const std::uint32_t padded = (static_cast<std::uint32_t>(halves.size()) + 1) & ~1u;
    for (std::uint32_t i = 0; i < padded; ++i) write_u16(rdram, at + 4 + 2 * i, i < halves.size() ? halves[i] : 0xEEEE);
    return at + 4 + 2 * padded;
}

// Lays the sections end to end and notes where the entries of each begin, 4 bytes past its count
// word. The order is the format itself: binding finds a section by walking over the ones before
// it.
BankLayout write_bank(std::uint8_t* rdram, std::uint32_t at, const BankContent& bank) {
    BankLayout layout{};
    layout.messages = at + 4;
    at = write_words(rdram, at, bank.messages);
    layout.list1 = at + 4;
    at = write_halves(rdram, at, bank.list1);
    layout.table2 = at + 4;
    at = write_words(rdram, at, bank.table2);
    layout.list3 = at + 4;
    at = write_halves(rdram, at, bank.list3);
    layout.list4 = at + 4;
    at = write_halves(rdram, at, bank.list4);
    layout.table5 = at + 4;
    write_words(rdram, at, bank.table5);
    return layout;
}

// The two banks differ in the count of every section, so an index left over from one cannot pass
// for the other. The offsets are just added to the base and compared, so they need not point at
// anything.
const BankContent kFirstBank{{0x10, 0x20, 0x30}, {1, 2, 3}, {0x40}, {}, {7, 8}, {0x50, 0x60}};
const BankContent kSecondBank{{0x100}, {9}, {0x200, 0x210}, {4, 5, 6}, {}, {0x300}};

class TextBank : public ::testing::Test {
protected:
    // The resource routines are recorded fakes, so the tests see which ones the text bank calls
    // and in what order. Slot 2 starts out holding bank 30, pinned, and is also the slot the text
    // bank looks at.
    TextBank() {
        calls_.add("find", game::routine::resource_find, 2);
        calls_.add("mark_ready", game::routine::resource_mark_ready, 1);
        // Logs the register s8 as it stands at the call. The sync test expects the slot number 2
        // there, so the caller has to keep the slot in s8 when it calls the read.
        calls_.add("read", game::routine::resource_read, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "read(s8=" + std::to_string(ctx->r[runtime::kFp]) + ")";
        });
        // Returning the prepared slot lets an init bind the bank that the test has already written
        // at kBank.
        calls_.add("load", game::routine::resource_load, 1).returns({kSlot});
        calls_.add("pin", game::routine::resource_pin, 1);
        machine_.set_slot(kSlot, kBank, 30, true);
        runtime::write_u32(rdram(), game::g_text_bank_slot.address, kSlot);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void bind() { machine_.call().call(0x800A4E58u); }
    void sync() {
        // Drops the calls of earlier syncs, so the log that follows belongs to this one.
        calls_.clear();
        machine_.call().call(0x800A510Cu);
    }
    // Checks the index (six counts and six addresses) and then the bank itself: the table entries
    // must be relocated exactly once and the first list must be unchanged.
    void expect_bound(const BankContent& bank, const BankLayout& at) {
        const std::uint32_t index = game::g_text_bank.address;
        EXPECT_EQ(mem_u16(rdram(), index + ix::kMessageCount), bank.messages.size());
        EXPECT_EQ(mem_u16(rdram(), index + ix::kList1Count), bank.list1.size());
        EXPECT_EQ(mem_u16(rdram(), index + ix::kTable2Count), bank.table2.size());
        EXPECT_EQ(mem_u16(rdram(), index + ix::kList3Count), bank.list3.size());
        EXPECT_EQ(mem_u16(rdram(), index + ix::kList4Count), bank.list4.size());
        EXPECT_EQ(mem_u16(rdram(), index + ix::kTable5Count), bank.table5.size());
        EXPECT_EQ(mem_u32(rdram(), index + ix::kMessages), at.messages);
        EXPECT_EQ(mem_u32(rdram(), index + ix::kList1), at.list1);
        EXPECT_EQ(mem_u32(rdram(), index + ix::kTable2), at.table2);
        EXPECT_EQ(mem_u32(rdram(), index + ix::kList3), at.list3);
        EXPECT_EQ(mem_u32(rdram(), index + ix::kList4), at.list4);
        EXPECT_EQ(mem_u32(rdram(), index + ix::kTable5), at.table5);
        // An offset of 0x10 must read 0x80300010. Relocated twice it would wrap round to
        // 0x00600010, so this also catches a bank bound a second time.
        const auto relocated = [&](std::uint32_t table, const std::vector<std::uint32_t>& offsets) {
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                EXPECT_EQ(mem_u32(rdram(), table + 4 * static_cast<std::uint32_t>(i)), kBank + offsets[i]) << i;
            }
        };
        relocated(at.messages, bank.messages);
        relocated(at.table2, bank.table2);
        relocated(at.table5, bank.table5);
        for (std::size_t i = 0; i < bank.list1.size(); ++i) {
            EXPECT_EQ(mem_u16(rdram(), at.list1 + 2 * static_cast<std::uint32_t>(i)), bank.list1[i]);
        }
    }
    StartupServicesMachine machine_;
    test_support::RecordedCalls calls_;
};

// With no messages the first table has an address but no entries: it starts at kBank + 4, which is
// also where the count word of the next section lies, and the first list starts at kBank + 8.
TEST_F(TextBank, BindingIndexesTheSectionsAndRelocatesTheTables) {
    const struct {
        const char* name;
        BankContent bank;
    } cases[] = {
        {"odd lists", kFirstBank},
        {"odd third list, empty fourth", kSecondBank},
        {"no messages", {{}, {1}, {0x8}, {2, 3}, {4}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the bank anew puts raw offsets back; those of the case before have already been
        // turned into addresses.
        const BankLayout layout = write_bank(rdram(), kBank, c.bank);
        bind();
        expect_bound(c.bank, layout);
    }
}

// The cases build on each other. The loaded id goes 30, 30, 31, 32, 33, which is why the second
// find of a case asks for the id requested in the case before.
TEST_F(TextBank, ASyncRelocatesOncePerRead) {
    const BankLayout first = write_bank(rdram(), kBank, kFirstBank);
    bind();
    runtime::write_u8(rdram(), game::g_text_bank_loaded.address, 30);
    struct Case {
        const char* name;
        std::int16_t requested;
        std::vector<std::uint32_t> finds;  // results of the two finds: the new id, then the old one
        Log log;
        bool read;
    };
    const Case cases[] = {
        {"the same bank", 30, {}, {}, false},
        {"a slot holds the new bank already", 31, {5}, {"find(31,-1)"}, false},
        {"no slot holds the loaded bank", 32, {0xFFFFFFFFu, 0xFFFFFFFFu}, {"find(32,-1)", "find(31,-1)"}, false},
        {"read over the old slot",
         33,
         {0xFFFFFFFFu, kSlot},
         {"find(33,-1)", "find(32,-1)", "mark_ready(2)", "read(s8=2)"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls_["find"].returns(c.finds);
        BankLayout second{};
        // The fake read puts the second bank at the same address with raw offsets, as a real read
        // would, so the sync has to bind after the read and not before it.
        calls_.on("read",
                  [&](std::uint8_t* r, runtime::GuestCpuContext*) { second = write_bank(r, kBank, kSecondBank); });
        write_u16(rdram(), game::g_text_bank_requested.address, static_cast<std::uint16_t>(c.requested));
        sync();
        EXPECT_EQ(calls_.log(), c.log);
        // The loaded id follows the request even where nothing was read.
        EXPECT_EQ(mem_u8(rdram(), game::g_text_bank_loaded.address), static_cast<std::uint8_t>(c.requested));
        if (c.read) {
            expect_bound(kSecondBank, second);
            // The slot is used again for the new bank, so its record must now carry the new id.
            const std::uint32_t record = game::resource_slot_address(kSlot);
            EXPECT_EQ(mem_u8(rdram(), record + game::resource_slot::kId), 33u);
        } else {
            // Nothing was read, so the entries are addresses already; another bind would add the
            // base to them again.
            expect_bound(kFirstBank, first);
        }
    }
}

// The requested id starts at 12 so that its change to the default, 0, can be seen. The slot number
// returned by the load is the one passed to the pin. The second call must make no resource call
// and leave the bank alone, since binding again would relocate the tables twice.
TEST_F(TextBank, TheFirstInitLoadsPinsAndBindsTheDefaultBank) {
    const BankLayout layout = write_bank(rdram(), kBank, kFirstBank);
    runtime::write_u8(rdram(), game::g_text_bank_default.address, 0);
    write_u16(rdram(), game::g_text_bank_requested.address, 12);
    machine_.call().call(0x800A5158u);
    EXPECT_EQ(calls_.log(), (Log{"load(0)", "pin(2)"}));
    expect_bound(kFirstBank, layout);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_text_bank_requested.address), 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_text_bank_init_done.address), 1u);
    calls_.clear();
    machine_.call().call(0x800A5158u);
    EXPECT_TRUE(calls_.log().empty());
    expect_bound(kFirstBank, layout);
}

TEST_F(TextBank, DataWhoseSectionsReachPastItsHeapBlockIsNotBound) {
    // kFirstBank takes 4 + 12 + 4 + 8 + 4 + 4 + 4 + 0 + 4 + 4 + 4 + 8 = 60 bytes.
    const BankLayout layout = write_bank(rdram(), kBank, kFirstBank);
    // The first word behind the bank, which no relocation may touch.
    const std::uint32_t sentinel = kBank + 60;
    write_u32(rdram(), sentinel, 0x7FFF0BADu);
    // 60 bytes hold the bank exactly, 56 cut off the last entry of the last table, and 2 do not
    // even hold the first count word.
    for (std::uint32_t block : {60u, 56u, 2u}) {
        SCOPED_TRACE(block);
        // The pass with 60 bytes relocates the tables, so the raw offsets are restored before the
        // smaller sizes are tried.
        write_bank(rdram(), kBank, kFirstBank);
        write_u32(rdram(), game::g_text_bank.address + ix::kMessages, 0);
        machine_.set_slot(kSlot, kBank, 30, true, block);
        bind();
        if (block == 60) {
            expect_bound(kFirstBank, layout);
        } else {
            EXPECT_EQ(mem_u32(rdram(), game::g_text_bank.address + ix::kMessages), 0u) << "nothing bound";
            // In the 56-byte block the message table itself fits and still has to stay raw. So the
            // sizes of all the sections must be checked before the first entry is changed.
            EXPECT_EQ(mem_u32(rdram(), layout.messages), 0x10u) << "nothing relocated";
        }
    }
    // The table would need 4 + 4 * 65535 = 262144 bytes. Relocating it would run over the
    // sentinel, which lies where entry 14 would be.
    write_u32(rdram(), kBank, 0xFFFFu);  // 65535 messages in a 64 KiB block
    machine_.set_slot(kSlot, kBank, 30, true, 0x10000);
    bind();
    EXPECT_EQ(mem_u32(rdram(), layout.messages), 0x10u);
    EXPECT_EQ(mem_u32(rdram(), sentinel), 0x7FFF0BADu);
    // A resource of no bytes: its data address is where the next block's header starts.
    machine_.set_slot(kSlot, kBank, 30, true, 0);
    // The word at the data address now belongs to a neighbour. Taken for a count word, it would
    // send the relocation through the blocks that follow.
    write_u32(rdram(), kBank, game::kHeapMagic);
    bind();
    EXPECT_EQ(mem_u32(rdram(), kBank), game::kHeapMagic) << "the next header is left alone";
}

// The index keeps the marker 0x1234, so a bind that finds no data must leave without clearing or
// changing it.
TEST_F(TextBank, ABankThatFailedToLoadBindsNothing) {
    for (std::uint32_t slot : {0xFFFFFFFFu, 7u}) {  // no slot; a slot without data
        write_u32(rdram(), game::g_text_bank_slot.address, slot);
        write_u32(rdram(), game::g_text_bank.address + ix::kMessages, 0x1234u);
        bind();
        EXPECT_EQ(mem_u32(rdram(), game::g_text_bank.address + ix::kMessages), 0x1234u) << slot;
    }
}

}  // namespace
}  // namespace startup_test
