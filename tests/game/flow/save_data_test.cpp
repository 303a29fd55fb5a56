// The save data against the tests' own reader and writer of its layout
// (tests/support/formats/save_data_format): the checksum on hand-worked bytes, the load check with
// every examined section damaged in turn (only that section rebuilt, only its bytes queued, the
// next check passing), a wrong version deleting the note, the commits' queued ranges, and
// writers that queue nothing when the value is already stored.
#include "game/flow/save_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "game/flow/numbered_settings.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/game_strings.h"
#include "tests/game/flow/save_data_machine.h"

namespace flow_test {
namespace {

using test_support::save_format::Repair;
using test_support::save_format::SaveImage;
using test_support::save_format::Section;
namespace fmt = test_support::save_format;

TEST(SaveChecksum, HandWorkedBytesGiveTheirAccumulator) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{0, 0, 0, 0, 0}, 0},
        {{0x06}, 6},                  // add
        {{0x07, 0x04}, 28},           // add 7, multiply by 4
        {{0x0F, 0x05}, 3},            // 15 / 5
        {{0x0E, 0x0D}, 0x0E / 0x0D},  // 14 / 13 = 1
        {{0x08}, 0xFFFFFFF8u},        // 0 - 8 wraps
        {{0x06, 0x01}, 7},            // 6 | 1
        {{0x0F, 0x0A}, 0x0A},         // 15 & 10
        {{0xFF, 0x03}, 0xFF ^ 0x03},  // 255 (7: add), xor 3
        {{0x26, 0x26, 0x26, 0x44}, 0x72 * 0x44},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFC}, (4u * 0xFF) * 0xFC},
    };
    test_support::GuestMachine machine;
    test_support::GuestMachine::register_rows(game::save_data_rows());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(fmt::checksum(c.bytes), c.expected);
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            runtime::write_u8(machine.rdram(), 0x80500000u + i, c.bytes[i]);
        EXPECT_EQ(machine.call()
                      .u32(0x80500000u)
                      .u32(static_cast<std::uint32_t>(c.bytes.size()))
                      .call(game::routine::format_string_parse),
                  c.expected);
    }
    // A header whose only non-zero byte is the version.
    std::vector<std::uint8_t> header(24, 0);
    header[8] = 16;
    EXPECT_EQ(fmt::checksum(header), 0xFFFFFFF0u);
}

// The host-byte checksum takes each run of one byte in one go and finds the runs' ends several
// bytes at a time: runs of every operation, short and long (past the sixteen products and the
// fourteen quotients that reach 0), across and at the ends of those groups, give what the
// byte-by-byte accumulator gives.
TEST(SaveChecksum, HostBytesInRunsGiveTheByteByByteAccumulator) {
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        const std::size_t size = random() % 80;
        const std::uint32_t longest = 1 + random() % (round % 2 == 0 ? 4 : 40);
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < size) {
            const auto b = static_cast<std::uint8_t>(random());
            bytes.insert(bytes.end(), std::min<std::size_t>(1 + random() % longest, size - bytes.size()), b);
        }
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_EQ(game::save_checksum(bytes), fmt::checksum(bytes));
    }
    // Long runs after a large sum: products by 4 and quotients by 5 reach 0 and stay there, and
    // every byte repeated past a group of eight.
    for (std::uint32_t b = 0; b < 256; ++b) {
        for (std::size_t n : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 100u}) {
            std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x06};
            bytes.insert(bytes.end(), n, static_cast<std::uint8_t>(b));
            bytes.push_back(0x17);
            SCOPED_TRACE(::testing::Message() << "byte " << b << " times " << n);
            ASSERT_EQ(game::save_checksum(bytes), fmt::checksum(bytes));
        }
    }
}

class SaveDataCheck : public SaveDataMachine {
protected:
    // A valid profile's data; the live settings differ from the stored ones in setting 5.
    SaveImage valid_image() {
        SaveImage image = SaveImage::defaults(row_defaults(), 1);
        image[13] = 'A';
        image.set_word(4, 0x1234);
        image.seal_all();
        for (unsigned n = 0; n <= 20; ++n) runtime::write_u8(rdram(), game::g_settings.address + n, image[32 + n]);
        runtime::write_u8(rdram(), game::g_settings.address + 5, 7);
        return image;
    }

    std::uint32_t validate(bool repair) { return game::validate_save_data(rdram(), &machine_.ctx(), kContext, repair); }

    // What the repair makes of `image` with `damaged` its one bad section.
    SaveImage rebuilt(SaveImage image, const Section& damaged) {
        switch (damaged.repair) {
            case Repair::header_checksum:
                image.seal(damaged);
                break;
            case Repair::settings:
                for (unsigned n = 0; n <= 20; ++n)
                    image[32 + n] = runtime::mem_u8(rdram(), game::g_settings.address + n);
                image.seal(damaged);
                break;
            case Repair::controls:
                for (std::size_t i = 0; i < 10; ++i) image[60 + i] = fmt::kDefaultControlCodes[i];
                image[70] = 1;
                image.seal(damaged);
                break;
            case Repair::cleared:
                for (std::size_t i = 0; i < damaged.bytes(); ++i) image[damaged.offset + i] = 0;
                break;
            case Repair::row: {
                const std::size_t row = (damaged.offset - 1856) / 16;
                for (std::size_t c = 0; c < fmt::kRowColumns; ++c) {
                    image[damaged.offset + 4 + c] = static_cast<std::uint8_t>(row_defaults()[row][c]);
                }
                image.seal(damaged);
                break;
            }
            case Repair::not_examined:
                break;
        }
        return image;
    }
};

TEST_F(SaveDataCheck, EachDamagedSectionAloneIsRebuiltQueuedAndPassesTheNextCheck) {
    struct Damage {
        std::string name;
        bool word_only;  // only the checksum word is wrong
    };
    std::vector<Damage> damages;
    for (const Section& s : fmt::sections()) {
        if (s.repair != Repair::not_examined) damages.push_back({s.name, false});
    }
    // The mend: a checksum word alone wrong, the payload already what the writers would store.
    damages.push_back({"settings", true});
    damages.push_back({"row 3", true});
    damages.push_back({"controls", true});
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name + (d.word_only ? " (checksum word only)" : ""));
        SaveImage image = valid_image();
        const Section& s = fmt::section(d.name);
        if (d.word_only) {
            if (s.repair == Repair::settings) runtime::write_u8(rdram(), game::g_settings.address + 5, image[37]);
            image.set_word(s.offset, image.word(s.offset) ^ 0x00010000u);
        } else {
            // A byte of the payload whose change the checksum catches (not every one does).
            for (std::size_t i = s.payload / 2, tries = 0; image.valid(s) && tries < s.payload; ++tries) {
                image[s.offset + 4 + i] ^= 0x5E;
                if (image.valid(s)) image[s.offset + 4 + i] ^= 0x5E;
                i = (i + 1) % s.payload;
            }
        }
        ASSERT_EQ(image.damaged(), std::vector<std::string>{d.name});
        place(image);

        EXPECT_EQ(validate(false), 1u);
        EXPECT_EQ(data(), image.bytes()) << "the check alone changes nothing";
        EXPECT_TRUE(queued().empty());

        EXPECT_EQ(validate(true), 1u);
        const SaveImage expected = rebuilt(image, s);
        EXPECT_EQ(SaveImage(data()).damaged(), std::vector<std::string>{});
        EXPECT_EQ(data(), expected.bytes());
        // Every queued byte lies in the section, and every changed byte was queued.
        std::set<std::size_t> queued_bytes;
        for (const auto& [offset, bytes] : queued()) {
            EXPECT_GE(offset, s.offset);
            EXPECT_LE(offset + bytes, s.offset + s.bytes());
            for (std::size_t i = 0; i < bytes; ++i) queued_bytes.insert(offset + i);
        }
        for (std::size_t i = 0; i < fmt::kSaveDataBytes; ++i) {
            if (expected.bytes()[i] != image.bytes()[i]) {
                EXPECT_EQ(queued_bytes.count(i), 1u) << "byte " << i;
            }
        }
        if (s.repair == Repair::controls) {
            EXPECT_EQ(profile_controls(),
                      std::vector<std::uint8_t>(expected.bytes().begin() + 60, expected.bytes().begin() + 71));
        }
        clear_queued();
        EXPECT_EQ(validate(false), 0u) << "the next load finds it whole";
    }
}

TEST_F(SaveDataCheck, AWrongVersionDeletesTheNoteOnRepairAndWritesNothing) {
    SaveImage image = valid_image();
    image[12] = 15;
    image.seal(fmt::section("header"));
    place(image);
    EXPECT_EQ(validate(false), 1u);
    EXPECT_TRUE(deleted().empty());
    EXPECT_EQ(validate(true), 0u);
    EXPECT_EQ(deleted(), std::vector<std::uint32_t>{kHandle});
    EXPECT_EQ(data(), image.bytes());
    EXPECT_TRUE(queued().empty());
}

TEST_F(SaveDataCheck, AZeroedTrackRecordEntryAndBlockPassAndRecords19To24AreNotExamined) {
    SaveImage image = valid_image();
    for (const char* name : {"track 2", "entry 1", "block", "track 9"}) {
        const Section& s = fmt::section(name);
        for (std::size_t i = 0; i < s.bytes(); ++i) image[s.offset + i] = 0;
    }
    image[fmt::section("track 20").offset + 10] ^= 0xFF;
    place(image);
    EXPECT_EQ(validate(false), 0u);
}

TEST_F(SaveDataCheck, CommitsRecomputeTheirSectionAndQueueExactlyTheirRanges) {
    struct Case {
        const char* name;
        std::uint32_t routine;
        std::uint32_t a1;
        std::vector<std::string> sections;                        // sections re-checksummed
        std::vector<std::pair<std::size_t, std::size_t>> ranges;  // queued (offset, bytes)
    };
    const Case cases[] = {
        {"record 3", game::routine::save_record_commit, 3, {"track 3"}, {{428, 96}}},
        {"record 16", game::routine::save_record_commit, 16, {"track 16"}, {{1420, 64}}},
        {"record 9", game::routine::save_record_commit, 9, {"track 9"}, {{1584, 12}}},
        {"record 18", game::routine::save_record_commit, 18, {"track 18"}, {{1644, 24}}},
        {"record 21", game::routine::save_record_commit, 21, {"track 21"}, {{908, 96}}},
        {"record 25 (outside)", game::routine::save_record_commit, 25, {}, {}},
        {"pair 2",
         game::routine::save_record_pair_commit,
         2,
         {"track 2", "track 21"},
         {{332, 1}, {332 + 4 + 88, 2}, {908, 1}, {908 + 4 + 88, 2}}},
        {"pair 21",
         game::routine::save_record_pair_commit,
         21,
         {"track 2", "track 21"},
         {{332, 1}, {332 + 4 + 88, 2}, {908, 1}, {908 + 4 + 88, 2}}},
        {"pair 15", game::routine::save_record_pair_commit, 15, {"track 15"}, {{1356, 1}, {1356 + 4 + 56, 2}}},
        {"pair 7", game::routine::save_record_pair_commit, 7, {}, {}},
        {"pair 18", game::routine::save_record_pair_commit, 18, {}, {}},
        {"pair 25", game::routine::save_record_pair_commit, 25, {}, {}},
        {"entry 2", game::routine::save_entry_commit, 2, {"entry 2"}, {{1724, 28}}},
        {"block", game::routine::save_block_commit, 0, {"block"}, {{1780, 76}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveImage image = valid_image();
        // Change every payload, as the race code would before it commits.
        for (const Section& s : fmt::sections()) {
            if (s.repair == Repair::cleared || s.repair == Repair::not_examined) image[s.offset + 4] ^= 0x11;
        }
        place(image);
        machine_.call().u32(kContext).u32(c.a1).call(c.routine);
        SaveImage expected = image;
        for (const std::string& name : c.sections) expected.seal(fmt::section(name));
        EXPECT_EQ(data(), expected.bytes());
        EXPECT_EQ(queued(), c.ranges);
    }
}

TEST_F(SaveDataCheck, TableBytesAndControlsAreStoredWhenTheyDifferAndQueueNothingWhenEqual) {
    SaveImage image = valid_image();
    place(image);
    const auto set = [&](std::uint32_t row, std::uint32_t column, std::uint32_t value) {
        machine_.call().u32(kContext).u32(row).u32(column).u32(value).call(game::routine::save_table_byte_set);
    };
    set(4, 2, image[1856 + 64 + 4 + 2]);
    EXPECT_TRUE(queued().empty()) << "an equal byte";
    set(0x104, 0x202, 0xFFFFFF80u);  // low bytes: row 4, column 2, -128
    EXPECT_EQ(runtime::mem_s8(rdram(), kData + 1856 + 64 + 4 + 2), -128);
    EXPECT_TRUE(SaveImage(data()).damaged().empty());
    EXPECT_EQ(queued(), (Ranges{{1920, 16}}));
    EXPECT_EQ(
        static_cast<std::int32_t>(machine_.call().u32(kContext).u32(4).u32(2).call(game::routine::save_table_byte_get)),
        -128);

    clear_queued();
    const std::uint32_t block = 0x80502000u;
    for (std::uint32_t i = 0; i < 11; ++i) runtime::write_u8(rdram(), block + i, image[60 + i]);
    machine_.call().u32(kContext).u32(block).call(game::routine::save_controls_store);
    EXPECT_TRUE(queued().empty()) << "an equal controls block";
    runtime::write_u8(rdram(), block + 3, 30);
    machine_.call().u32(kContext).u32(block).call(game::routine::save_controls_store);
    EXPECT_EQ(queued(), (Ranges{{56, 15}}));
    EXPECT_EQ(runtime::mem_u8(rdram(), kData + 63), 30);
    EXPECT_EQ(profile_controls()[3], 30);
    EXPECT_TRUE(SaveImage(data()).damaged().empty());

    clear_queued();
    runtime::write_u32(rdram(), kProfile + 0x2C, 0);
    runtime::write_u8(rdram(), block + 3, 31);
    machine_.call().u32(kContext).u32(block).call(game::routine::save_controls_store);
    EXPECT_TRUE(queued().empty()) << "no data: nothing";
}

}  // namespace
}  // namespace flow_test
