// Code entry with codes made by an encoder written here: the fields packed least significant
// bit first in the code's order, the check field as the sum of the data bits' weights within
// their bytes, and the bits written five at a time in a 32-character alphabet. The bit buffer
// is a model of the same rules at its guest addresses; the save service is the real one, so an
// accepted code is seen in the save data and in the note's dirty blocks. A refused code leaves
// guest memory as it was, byte for byte.
#include "game/main_loop/code_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/core_services/pak_port_records.h"
#include "game/core_services/player_records.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/save_notes.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/save_handle_records.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test::code_entry_cases {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace sf = game::selection_field;

const std::string kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// The field widths add up to this: 3 + 1 + 5 + 20 + 3 + 6 * 9 = 86. With the check field a code is
// 100 bits, exactly 20 characters.
constexpr std::uint32_t kDataBits = 86;
// Wide enough for any sum: ten full bytes and six more bits give at most 10 * 255 + 63 = 2613.
constexpr std::uint32_t kCheckBits = 14;

struct Fields {
    std::uint32_t choice, option, level, stamp, field7;
    std::array<std::uint32_t, 6> values;
};

using Bits = std::vector<std::uint8_t>;  // one entry per bit

// Equal to adding up the data bytes. It reads just the first 86 entries, so it serves both the
// encoder's list before the check is appended and the model's full buffer; a shorter list would be
// read past its end.
std::uint32_t check_of(const Bits& bits) {
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < kDataBits; ++i) sum += bits[i] ? 1u << (i & 7) : 0;
    return sum;
}

// A non-zero check_error spoils the check field alone, leaving the data fields valid.
std::string encode(const Fields& f, std::uint32_t check_error = 0) {
    Bits bits;
    auto put = [&bits](std::uint32_t value, std::uint32_t count) {
        // Bits above count are dropped, so a value too wide for its field is cut without notice.
        for (std::uint32_t i = 0; i < count; ++i) bits.push_back((value >> i) & 1);
    };
    put(f.choice, 3);
    put(f.option, 1);
    put(f.level, 5);
    put(f.stamp, 20);
    put(f.field7, 3);
    for (std::uint32_t v : f.values) put(v, 9);
    // The sum is taken before put appends anything, so the check does not cover itself.
    put(check_of(bits) + check_error, kCheckBits);
    std::string text;
    for (std::size_t at = 0; at < bits.size(); at += 5) {
        std::uint32_t group = 0;
        // The first bit of a group is the lowest. For kValid, choice 2, option 1 and the low bit
        // of level 19 give the bits 0, 1, 0, 1, 1, which is 26, the character 4.
        for (std::size_t k = 0; k < 5 && at + k < bits.size(); ++k) group |= bits[at + k] << k;
        text += kAlphabet[group];
    }
    return text;
}

constexpr std::uint32_t kText = 0x80310000u;
// Two pointer chains start here and both end at kData: context cell, profile, data cell, data; and
// profile, note cell, handle, buffer cell, data. The record written through the first therefore
// lies in the buffer that the note saves.
constexpr std::uint32_t kContextCell = 0x80320000u;
constexpr std::uint32_t kProfile = 0x80320100u;
constexpr std::uint32_t kDataCell = 0x80320200u;
constexpr std::uint32_t kNoteCell = 0x80320300u;
constexpr std::uint32_t kHandle = 0x80320400u;
constexpr std::uint32_t kBufferCell = 0x80320500u;
constexpr std::uint32_t kData = 0x80330000u;
constexpr std::uint32_t kRecord = kData + game::save_data::kBlock;
// The player, its controller port, the note's port and the note's slot are four different numbers,
// so code that uses one in place of another touches the wrong record and fails.
constexpr std::uint32_t kPlayer = 1;
constexpr std::uint32_t kPort = 2;
constexpr std::uint32_t kNotePort = 0;
constexpr std::uint32_t kNoteSlot = 3;

class CodeEntry : public ::testing::Test {
protected:
    CodeEntry() {
        test_support::GuestMachine::register_rows(game::code_entry_rows());
        test_support::GuestMachine::register_rows(game::save_note_rows());
        test_support::GuestMachine::register_rows(game::memory_routine_rows());
        // The bit buffer's model.
        calls_.add("init", game::routine::bitbuf_init, 2).on_call([this](std::uint8_t*, runtime::GuestCpuContext*) {
            // Clears the full 100 bits. Decoding depends on this call for the buffer's size; with
            // an empty buffer the first character would already be refused.
            bits_.assign(kDataBits + kCheckBits, 0);
            position_ = 0;
        });
        calls_.add("decode", game::routine::bitbuf_decode, 0);
        calls_.on("decode", [this](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, decode(r, runtime::arg_u32(r, ctx, 0)) ? 1 : 0);
        });
        // The log keeps the bit count of each read, which lets a test check the order and widths
        // in which the fields are taken.
        calls_.add("read", game::routine::bitbuf_read, [](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
            return "read(" + std::to_string(runtime::arg_u32(r, ctx, 1)) + ")";
        });
        calls_.on("read", [this](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
            std::uint32_t value = 0;
            const std::uint32_t count = runtime::arg_u32(r, ctx, 1);
            // Each read continues where the last one stopped, lowest bit first. There is no bounds
            // check, so a read past bit 100 would run off the vector.
            for (std::uint32_t i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(bits_[position_++]) << i;
            write_u32(r, runtime::arg_u32(r, ctx, 0), value);
            runtime::return_u32(ctx, 1);
        });
        // Recorded without any effect of its own, so the log is the one place where this call can
        // be seen.
        calls_.add("entrants", game::routine::race_entrants_setup);
        lay_out();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    bool decode(const std::uint8_t* r, std::uint32_t text) {
        std::uint32_t at = 0;
        for (std::uint32_t i = 0;; ++i) {
            const char c = static_cast<char>(mem_u8(r, text + i));
            if (c == 0) break;
            const auto v = kAlphabet.find(c);
            // The 4 allows a last character that only partly fits. With 100 bits, the 20th
            // character starts at 95 and passes, and a 21st at 100 is refused.
            if (v == std::string::npos || at + 5 > bits_.size() + 4) return false;
            for (std::uint32_t k = 0; k < 5; ++k) {
                if (at < bits_.size()) bits_[at] = (v >> k) & 1;
                ++at;
            }
        }
        std::uint32_t stored = 0;
        for (std::uint32_t k = 0; k < kCheckBits; ++k) stored |= static_cast<std::uint32_t>(bits_[kDataBits + k]) << k;
        // Rewinds to the first data bit, so the reads that follow a successful decode begin with
        // the choice.
        position_ = 0;
        return stored == (check_of(bits_) & ((1u << kCheckBits) - 1));
    }

    // Tests that loop over rows call this again to restore the pointers, the player's port and the
    // filler. It does not clear the dirty bitmap behind the save data.
    void lay_out() {
        write_u8(rdram(), game::kCoursePlayer, kPlayer);
        const std::uint32_t player = game::player_record(kPlayer);
        write_u8(rdram(), player + game::player_field::kPort, kPort);
        write_u32(rdram(), player + game::player_field::kSaveContext, kContextCell);
        write_u32(rdram(), kContextCell, kProfile);
        write_u32(rdram(), kProfile + game::save_profile::kDataCell, kDataCell);
        write_u32(rdram(), kDataCell, kData);
        write_u32(rdram(), kProfile + game::save_profile::kNoteHandle, kNoteCell);
        write_u32(rdram(), kNoteCell, kHandle);
        write_u8(rdram(), kHandle + game::handle_field::kPort, kNotePort);
        write_u8(rdram(), kHandle + game::handle_field::kSlot, kNoteSlot);
        write_u32(rdram(), kHandle + game::handle_field::kSize, game::kSaveDataSize);
        write_u32(rdram(), kHandle + game::handle_field::kBuffer, kBufferCell);
        write_u32(rdram(), kBufferCell, kData);
        runtime::write_u16(rdram(), game::note_slot(kNotePort, kNoteSlot) + game::slot_field::kBitmapBytes, 9);
        // Indexed by choice. A level must stay below four times its limit: choice 2 has 5, so 19
        // passes and 20 does not; choice 0 has 1, so 3 is the highest.
        const std::uint32_t limits[8] = {1, 2, 5, 3, 4, 6, 7, 8};
        for (std::uint32_t i = 0; i < 8; ++i) write_u32(rdram(), game::kCodeLimits + 4 * i, limits[i]);
        const std::uint32_t weights[6] = {10, 3, 4, 5, 6, 7};
        // The weights add up to 35, and a code's values must total 35 times its level. The first
        // weight also caps the largest value at 10 times the level.
        for (std::uint32_t i = 0; i < 6; ++i) write_u32(rdram(), game::kCodeWeights + 4 * i, weights[i]);
        // Each default has a different low byte, with 0x100 added so that a record field wider
        // than a byte would show.
        for (std::uint32_t i = 0; i < 8; ++i) write_u32(rdram(), game::kSelectionDefaults + 4 * i, 0x100 + 0x11 * i);
        write_u32(rdram(), game::g_frame_elapsed.address, 0x4123ABCDu);
        // Non-zero filler over the whole record, so a byte that should have been cleared but was
        // not shows up as 0xEE.
        for (std::uint32_t i = 0; i < 76; ++i) write_u8(rdram(), kRecord + i, 0xEE);
    }

    // The loop runs one past the text to write the terminating zero. Without it, a character left
    // from a longer earlier text would be decoded as well.
    std::uint32_t enter(const std::string& text) {
        for (std::uint32_t i = 0; i <= text.size(); ++i) {
            write_u8(rdram(), kText + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
        return machine_.call().u32(kText).call(game::routine::code_entry_update);
    }
    // Guest memory below the test stack, to compare before and after.
    std::vector<std::uint8_t> snapshot() {
        // Stops at the stack limit because any guest call may change the stack, even one that
        // should write nothing else.
        const std::uint8_t* base = rdram();
        return {base, base + (test_support::kGuestStackLimit - runtime::kGuestMemoryBase)};
    }
    std::uint8_t dirty_bits(std::uint32_t byte) { return mem_u8(rdram(), kData + game::kSaveDataSize + byte); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    Bits bits_;
    std::uint32_t position_ = 0;
};

// Sits on two edges at once: level 19 is one below 4 * 5, and 190 is exactly 10 * 19. The values
// total 190 + 400 + 75 = 665 = 19 * 35.
const Fields kValid = {2, 1, 19, 0xABCDE, 5, {190, 100, 100, 100, 100, 75}};

TEST_F(CodeEntry, RefusedCodesChangeNothing) {
    struct Row {
        const char* shows;
        std::string text;
    };
    auto with = [](auto change) {
        Fields f = kValid;
        change(f);
        // Encoding after the change gives a correct check field, so these codes pass the decoder
        // and have to be refused by the rules on the fields.
        return encode(f);
    };
    const std::vector<Row> rows = {
        {"a check field one off", encode(kValid, 1)},
        {"a character outside the alphabet", "I" + encode(kValid).substr(1)},
        {"level 0 with values that add up", with([](Fields& f) {
             // With level 0 the required total is 0 too, so the zero values add up and the level
             // itself must be what refuses the code.
             f = {2, 1, 0, 5, 5, {0, 0, 0, 0, 0, 0}};
         })},
        {"level at four times the choice's limit", with([](Fields& f) {
             // The total of 700 is 20 * 35 and the largest value is 10 * 20, so the level limit is
             // the one rule broken.
             f = {2, 0, 20, 5, 5, {200, 100, 100, 100, 100, 100}};
         })},
        {"level far above the limit of choice 0", with([](Fields& f) {
             // Here too the values fit, 140 = 4 * 35 with a largest of 10 * 4, which leaves the
             // limit of 4 * 1 as the reason.
             f = {0, 0, 4, 5, 5, {40, 20, 20, 20, 20, 20}};
         })},
        {"values one short of the level times the weights", with([](Fields& f) { f.values[5] = 74; })},
        {"values one over", with([](Fields& f) { f.values[5] = 76; })},
        {"the largest value above the first weight times the level",
         with([](Fields& f) { f.values = {191, 99, 100, 100, 100, 75}; })},
        {"the largest value in the last place", with([](Fields& f) { f.values = {75, 100, 100, 100, 99, 191}; })},
    };
    // The text itself goes into guest memory first, so the snapshot is taken after placing it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        for (std::uint32_t i = 0; i <= row.text.size(); ++i) {
            write_u8(rdram(), kText + i, i < row.text.size() ? static_cast<std::uint8_t>(row.text[i]) : 0);
        }
        const auto before = snapshot();
        calls_.clear();
        EXPECT_EQ(enter(row.text), 0u) << ::testing::PrintToString(calls_.log()) << row.text;
        EXPECT_TRUE(before == snapshot());
        // The recorded call leaves no mark in guest memory, so the snapshots alone would miss it.
        for (const std::string& call : calls_.log()) EXPECT_NE(call, "entrants");
    }
}

TEST_F(CodeEntry, AnAcceptedCodeWritesTheRecordThePortTablesAndMarksTheNotesBlocks) {
    struct Row {
        const char* shows;
        Fields fields;
    };
    const std::vector<Row> rows = {
        {"level one below four times the limit", kValid},
        {"choice 0, the largest value exactly the first weight times the level",
         {0, 0, 3, 0xFFFFF, 7, {30, 15, 15, 15, 15, 15}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        // Brings back the 0xEE filler, so the second row cannot pass on bytes left by the first.
        lay_out();
        calls_.clear();
        for (std::uint32_t b = 0; b < 9; ++b) write_u8(rdram(), kData + game::kSaveDataSize + b, 0);
        const Fields& f = row.fields;
        ASSERT_EQ(enter(encode(f)), 1u);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kFresh), 1);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kOption), f.option);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kFromCode), 1);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kField7), f.field7);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kChoice), f.choice);
        EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kLevel), f.level);
        EXPECT_EQ(mem_u32(rdram(), kRecord + sf::kStamp), f.stamp);
        EXPECT_EQ(mem_u32(rdram(), kRecord + sf::kWord16), 0u);
        // Samples bytes between and after the fields, up to the last one at 75. Zero there shows
        // that the whole record was cleared before the fields were written.
        for (std::uint32_t i : {0u, 1u, 2u, 3u, 10u, 11u, 20u, 40u, 75u})
            EXPECT_EQ(mem_u8(rdram(), kRecord + i), 0) << i;
        // The tables go by the player's controller port, not by the player or the note's port;
        // each port has six 16-bit values, 12 bytes.
        EXPECT_EQ(mem_u8(rdram(), game::g_code_levels.address + kPort), f.level);
        for (std::uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(runtime::mem_u16(rdram(), game::g_code_values.address + 12 * kPort + 2 * i), f.values[i]);
        }
        // Bytes 1780..1855 of the note: blocks 55..57, bits 7 of byte 6 and 0, 1 of byte 7.
        EXPECT_EQ(dirty_bits(6), 0x80);
        // A block is 32 bytes: 1780 / 32 is 55 and 1855 / 32 is 57. The neighbouring byte 5 must
        // stay clear, so marking the whole note would fail.
        EXPECT_EQ(dirty_bits(7), 0x03);
        EXPECT_EQ(dirty_bits(5), 0);
        EXPECT_EQ(mem_u8(rdram(), game::note_slot(kNotePort, kNoteSlot) + game::slot_field::kDirty), 1);
        EXPECT_EQ(mem_u8(rdram(), game::port_record(kNotePort) + game::port_field::kNeedsWrite), 1);
        // Being last in the log, the entrants are set up after every field has been read.
        EXPECT_EQ(calls_.log().back(), "entrants");
    }
    // The log was cleared at the start of each row, so these are the second row's reads. They add
    // up to 86 bits; the check field is not read as a field.
    std::vector<std::string> reads;
    for (const std::string& call : calls_.log()) {
        if (call.rfind("read", 0) == 0) reads.push_back(call);
    }
    EXPECT_EQ(reads, (std::vector<std::string>{"read(3)", "read(1)", "read(5)", "read(20)", "read(3)", "read(9)",
                                               "read(9)", "read(9)", "read(9)", "read(9)", "read(9)"}));
}

TEST_F(CodeEntry, AFreshRecordTakesTheChoiceStampFlagAndDefault) {
    write_u8(rdram(), game::kMenuEntryFlag, 0);
    // The argument has a bit above the low byte, and the stored choice is still 3. The default is
    // also looked up at 3: 0x133, of which 0x33 is kept.
    machine_.call().u32(0x103).call(game::routine::save_slot_clear);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kChoice), 3);
    // The low 20 bits of 0x4123ABCD, the same width as the stamp has in a code.
    EXPECT_EQ(mem_u32(rdram(), kRecord + sf::kStamp), 0x3ABCDu);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kFresh), 1);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kOption), 0);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kField7), 0x33);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kFromCode), 0);
    EXPECT_EQ(mem_u8(rdram(), kRecord + 75), 0);
    // Any non-zero flag is stored as 1, not copied: 9 gives option 1.
    write_u8(rdram(), game::kMenuEntryFlag, 9);
    machine_.call().u32(0).call(game::routine::save_slot_clear);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kOption), 1);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kField7), 0x00);
}

TEST_F(CodeEntry, APlayerWithoutSaveDataHasTheCodeRefusedAndNothingWritten) {
    struct Row {
        const char* shows;
        std::uint32_t data_cell_value;
        // Zero sends the lookup to the port's own context, and port 5 has none. The address
        // 0x80320010 in the last row is a cell that the layout leaves unwritten, so no profile is
        // found there.
        std::uint32_t context;
        std::uint8_t port;
    };
    const std::vector<Row> rows = {
        {"no data loaded", 0, kContextCell, kPort},
        {"no context and no controller", kData, 0, 5},
        {"a context that names no profile", kData, 0x80320010u, kPort},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        lay_out();
        write_u32(rdram(), kDataCell, row.data_cell_value);
        write_u32(rdram(), game::player_record(kPlayer) + game::player_field::kSaveContext, row.context);
        write_u8(rdram(), game::player_record(kPlayer) + game::player_field::kPort, row.port);
        const std::string text = encode(kValid);
        for (std::uint32_t i = 0; i <= text.size(); ++i) {
            write_u8(rdram(), kText + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
        // One snapshot covers both calls below, so clearing a slot must also write nothing when
        // the player has no save data.
        const auto before = snapshot();
        calls_.clear();
        EXPECT_EQ(enter(text), 0u);
        machine_.call().u32(1).call(game::routine::save_slot_clear);
        EXPECT_TRUE(before == snapshot());
        // An empty log means that not even the bit buffer was set up: the save data is looked for
        // before the code is decoded, and this code is a valid one.
        EXPECT_TRUE(calls_.log().empty());
    }
}

TEST_F(CodeEntry, APlayerWithoutAContextOfItsOwnUsesItsPortsContext) {
    write_u32(rdram(), game::player_record(kPlayer) + game::player_field::kSaveContext, 0);
    // The port's table entry takes the place of the context cell: it holds the profile's address,
    // and the rest of the chain is the same.
    write_u32(rdram(), game::g_port_profile_ptrs.address + 4 * kPort, kProfile);
    ASSERT_EQ(enter(encode(kValid)), 1u);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kLevel), 19);
    EXPECT_EQ(mem_u8(rdram(), kRecord + sf::kFromCode), 1);
}

}  // namespace
}  // namespace main_loop_test::code_entry_cases
