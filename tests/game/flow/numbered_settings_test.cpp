// The numbered settings against the tests' table of their stored places and defaults
// (tests/support/formats/save_data_format): each setting written and read back for every kind of
// track, only its byte and its section's checksum changed and only that section queued; the
// defaults; a whole profile filled with defaults; and the type bytes of each game type.
#include "game/flow/numbered_settings.h"

#include <gtest/gtest.h>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/start/game_start.h"
#include "tests/game/flow/save_data_machine.h"

namespace flow_test {
namespace {

using test_support::save_format::SaveImage;
namespace fmt = test_support::save_format;
namespace routine = game::routine;

// Adds calls for the numbered settings to the save data machine. Both go through the context, and
// the track is global state that must be set before either call, because it takes part in choosing
// the byte a setting lives in.
class NumberedSettings : public SaveDataMachine {
protected:
    // The track is stored as one signed byte: -1 becomes 0xFF here and is read back as -1.
    void set_track(int track) {
        runtime::write_u8(rdram(), game::g_current_track.address, static_cast<std::uint8_t>(track));
    }
    // Passes the number unmasked, so a test can put bits above the low byte and check that they
    // are ignored.
    void write(unsigned n, std::int32_t value) {
        machine_.call().u32(kContext).u32(n).s32(value).call(routine::audio_bus_mix);
    }
    // The result is taken as signed, since a stored byte such as 0xFD has to come back as -3 and
    // not as 253.
    std::int32_t read(unsigned n) {
        return static_cast<std::int32_t>(machine_.call().u32(kContext).u32(n).call(routine::reverb_setup));
    }
};

// Runs 17 tracks against 41 numbers. The expected place comes from the tests' own table, not from
// the code under test, so the two have to agree independently.
TEST_F(NumberedSettings, EachSettingReachesItsByteForEveryKindOfTrackAndReadsBack) {
    const int tracks[] = {0, 3, 5, 6, 8, 13, 14, 15, 17, 18, 19, 22, 24, 25, 30, -1, 127};
    for (int track : tracks) {
        for (unsigned n = 0; n <= 40; ++n) {
            SCOPED_TRACE(::testing::Message() << "track " << track << " setting " << n);
            // A new sealed image for each round keeps earlier writes from adding up, so that
            // exactly one byte and one checksum can differ afterwards.
            SaveImage image = SaveImage::defaults(row_defaults(), 1);
            image.seal_all();
            place(image);
            set_track(track);
            // Empty when the number has no stored place for this group of tracks. Such a write
            // must change nothing, and the read must give 0.
            const auto place_of = fmt::setting_place(n, fmt::track_group(track));
            // Gives each setting its own negative value: -3 for setting 0 down to -43 for setting
            // 40. A mixed-up number or a lost sign then shows on reading back. The value also has
            // to differ from the default, since writing an equal value queues nothing.
            const std::int8_t value = static_cast<std::int8_t>(-3 - static_cast<int>(n));
            write(n | 0x100, value);  // the number is a low byte
            SaveImage expected = image;
            if (place_of) {
                expected[place_of->offset] = static_cast<std::uint8_t>(value);
                expected.seal(fmt::section(place_of->section));
                const fmt::Section& s = fmt::section(place_of->section);
                // The queued range is the whole section, not just the changed byte, because its
                // checksum changes along with it.
                EXPECT_EQ(queued(), (Ranges{{s.offset, s.bytes()}}));
            } else {
                EXPECT_TRUE(queued().empty());
            }
            // Compares the entire image, so a stray write into another section fails even when
            // that section was not queued.
            EXPECT_EQ(data(), expected.bytes());
            EXPECT_EQ(read(n), place_of ? value : 0);
        }
    }
}

TEST_F(NumberedSettings, AnEqualValueOrAProfileWithoutDataChangesAndQueuesNothing) {
    SaveImage image = SaveImage::defaults(row_defaults(), 1);
    image.seal_all();
    place(image);
    set_track(15);
    // These three values equal what the default image already holds for track 15, so they are
    // writes without a change. They would stop testing that if the defaults were altered.
    write(2, 1);
    write(34, 69);
    write(23, 1);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(data(), image.bytes());
    // Offset 0x2C of the profile points to its data cell, and zero means there is no data. The
    // write that follows uses 9, which differs from the stored 1, so it is the missing cell and
    // not an equal value that stops it.
    runtime::write_u32(rdram(), kProfile + 0x2C, 0);
    write(2, 9);
    EXPECT_TRUE(queued().empty());
}

TEST_F(NumberedSettings, DefaultsFollowTheTableAndSetting9TheTelevisionStandard) {
    for (std::uint32_t tv : {0u, 1u, 2u}) {
        // The default is looked up by number alone, with no context passed. The television
        // standard comes from this boot word, so it must be written before the calls.
        runtime::write_u32(rdram(), runtime::kBootTvTypeWord, tv);
        for (unsigned n = 0; n <= 40; ++n) {
            SCOPED_TRACE(::testing::Message() << "tv " << tv << " setting " << n);
            EXPECT_EQ(static_cast<std::int32_t>(machine_.call().u32(n).call(routine::func_800CCB40)),
                      fmt::setting_default(n, tv));
        }
    }
}

TEST_F(NumberedSettings, DefaultsApplyFillsTheProfileAndItsDataAndRestoresTheTrack) {
    SaveImage junk;
    // Fills the data with a pattern in which neighbouring bytes differ (1, 8, 15 and so on,
    // wrapping at 256), so a default that was skipped stays visible as junk.
    for (std::size_t i = 0; i < junk.bytes().size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 7 + 1);
    place(junk);
    // Stops just before offset 0x2C, since overwriting the data cell pointer there would leave the
    // routine with no data to fill.
    for (std::uint32_t i = 0; i < 0x2C; ++i) runtime::write_u8(rdram(), kProfile + i, 0xA5);
    // A negative track that the routine must put back: the last check expects -7 again after the
    // defaults have been applied.
    set_track(-7);
    runtime::GuestCpuContext& ctx = machine_.ctx();
    // This routine takes the context in s5 instead of an argument register, so it is called
    // directly on the CPU context. The address is sign-extended because the registers are wider
    // than 32 bits and hold addresses in that form.
    ctx.r[runtime::kS5] = runtime::sign_extend(kContext);
    runtime::get_function(routine::save_defaults_apply)(rdram(), &ctx);

    const SaveImage expected = SaveImage::defaults(row_defaults(), 1);
    EXPECT_EQ(data(), expected.bytes());
    // Lists the sections whose stored checksum does not match their bytes. All but the header must
    // have been sealed by the routine.
    EXPECT_EQ(SaveImage(data()).damaged(), std::vector<std::string>{"header"})
        << "the header is left to the note's creator";
    EXPECT_EQ(SaveImage(data()).computed(fmt::section("header")), 0xFFFFFFF0u);
    for (std::uint32_t i = 0; i < 0x21; ++i) EXPECT_EQ(runtime::mem_u8(rdram(), kProfile + i), 0) << i;
    // The profile keeps its own copy of the controls, 11 bytes that must equal bytes 60 to 70 of
    // the default data.
    EXPECT_EQ(profile_controls(),
              std::vector<std::uint8_t>(expected.bytes().begin() + 60, expected.bytes().begin() + 71));
    EXPECT_EQ(runtime::mem_u32(rdram(), kProfile + 0x2C), kCell) << "the data cell stays";
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_current_track.address), -7);
}

TEST_F(NumberedSettings, TypeBytesGoToTheBlockOfTheirGameType) {
    // Pairs a setter with its getter and gives the byte both work on, counted from 4 bytes into
    // the block: byte 2 lies at the section's offset + 6.
    struct Setter {
        std::uint32_t routine;
        std::uint32_t getter;
        std::size_t byte;
    };
    const Setter setters[] = {
        {routine::func_800CCA04, routine::save_type_setting1_get, 1},
        {routine::menu_option_toggle, routine::save_type_setting2_get, 2},
        {routine::func_800CC8C8, routine::save_type_setting3_get, 3},
    };
    for (unsigned type = 0; type <= 7; ++type) {
        for (const Setter& setter : setters) {
            SCOPED_TRACE(::testing::Message() << "type " << type << " byte " << setter.byte);
            SaveImage image = SaveImage::defaults(row_defaults(), 1);
            // These setters are not told a game type. They take the current one from byte 71 of
            // the data, so it is planted there before the image is placed.
            image[71] = static_cast<std::uint8_t>(type);
            image.seal_all();
            place(image);
            machine_.call().u32(kContext).u32(0x1F0).call(setter.routine);  // low byte 0xF0
            SaveImage expected = image;
            // Type 7 has no block, so the setter must leave the data and the queue alone, while
            // the getter below still answers from the race block.
            if (type <= 6) {
                const fmt::Section& s = fmt::section(fmt::type_block(type));
                expected[s.offset + 4 + setter.byte] = 0xF0;
                expected.seal(s);
                EXPECT_EQ(queued(), (Ranges{{s.offset, s.bytes()}}));
            } else {
                EXPECT_TRUE(queued().empty());
            }
            EXPECT_EQ(data(), expected.bytes());
            // A type without a block of its own reads the race block.
            const fmt::Section& read_block = fmt::section(type <= 6 ? fmt::type_block(type) : "race block");
            // The type bytes come back unsigned: 0xF0 must read as 240, where a numbered setting
            // would have been sign-extended.
            EXPECT_EQ(machine_.call().u32(kContext).call(setter.getter), expected[read_block.offset + 4 + setter.byte]);
        }
    }
}

TEST_F(NumberedSettings, TypeByteZeroIsSetByGameTypeAndMakesItCurrentExceptType3) {
    for (unsigned type = 0; type <= 7; ++type) {
        SCOPED_TRACE(type);
        SaveImage image = SaveImage::defaults(row_defaults(), 1);
        image.seal_all();
        place(image);
        // Here the type is an argument instead of being read from byte 71. For type 5 the block's
        // byte becomes 9 and byte 71 becomes 5.
        machine_.call().u32(kContext).u32(type).u32(9).call(routine::menu_text_input);
        SaveImage expected = image;
        // Type 3 has a block, yet this call leaves it and byte 71 unchanged. Type 0 gets its byte
        // set while byte 71 keeps its default.
        if (type <= 6 && type != 3) {
            const fmt::Section& s = fmt::section(fmt::type_block(type));
            expected[s.offset + 4] = 9;
            expected.seal(s);
            if (type != 0) expected[71] = static_cast<std::uint8_t>(type);
        }
        EXPECT_EQ(data(), expected.bytes());
        EXPECT_EQ(machine_.call().u32(kContext).call(routine::save_game_type_get), expected[71]);
        EXPECT_EQ(machine_.call().u32(kContext).u32(type).call(routine::save_type_setting0_get),
                  expected[fmt::section(type <= 6 ? fmt::type_block(type) : "race block").offset + 4]);
    }
    // The game type byte alone: one byte queued, no checksum.
    clear_queued();
    // Sets the same type twice: the second call finds the byte already at 5 and must not queue a
    // second range.
    machine_.call().u32(kContext).u32(5).call(routine::save_game_type_set);
    machine_.call().u32(kContext).u32(5).call(routine::save_game_type_set);
    EXPECT_EQ(queued(), (Ranges{{71, 1}}));
}

}  // namespace
}  // namespace flow_test
