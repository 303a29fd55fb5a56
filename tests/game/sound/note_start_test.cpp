// A channel's note turned into instances by its sound reference: a script directly, an
// instrument's entry for the note (transposition, pan, priority offset), a keymap's layers
// whose ranges hold the note (linked behind the first), nothing for the fourth kind; and, on a
// channel in legato mode, the sounding note glides to the new one instead of a voice starting.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "game/sound/channel_state.h"
#include "game/sound/controller_table.h"
#include "game/sound/engine_handles.h"
#include "game/sound/engine_instances.h"
#include "game/sound/instance_tick.h"
#include "game/sound/note_start.h"
#include "game/sound/sound_records.h"
#include "game/sound/sound_registries.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_script_writer.h"

namespace sound_test {
namespace {

using I = game::SoundEngineInstance;
using F = game::SoundInstanceFlag;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint16_t kScript = 20;
constexpr std::uint16_t kInstrument = 0x4001;
constexpr std::uint16_t kKeymap = 0x8002;
constexpr std::uint8_t kNoRow = game::kSoundNoRow;
constexpr std::uint8_t kMaster = game::kSoundMasterPlayerCode;

// Low byte 0xFF: no limit on copies of the same sound.
std::uint32_t reference(std::uint16_t id, std::uint8_t priority) {
    return (static_cast<std::uint32_t>(id) << 16) | (static_cast<std::uint32_t>(priority) << 8) | 0xFFu;
}

class NoteStart : public ::testing::Test {
protected:
    NoteStart() {
        machine_.start_engine(8);
        test_support::GuestImage script(machine_.allocate(16));
        test_support::write_script(script, {test_support::script::wait_ticks(0xFFFF)});
        script.write_to(rdram());
        machine_.call().u32(kScript).u32(script.base()).u32(0).call(game::sound_registry0_add);

        // The instrument: note 60 plays the script two up at pan 10 with 10 more priority;
        // note 61 one down at pan 128 (bit 7); note 62 is not playable; every other note plays
        // the script unchanged.
        test_support::GuestImage instrument(machine_.allocate(128 * 8));
        for (std::uint32_t n = 0; n < 128; ++n) {
            struct Entry {
                std::uint16_t id;
                std::int8_t transpose;
                std::uint8_t pan;
                std::uint16_t priority;
            };
            Entry e{kScript, 0, 64, 0};
            if (n == 60) e = {kScript, 2, 10, 10};
            if (n == 61) e = {kScript, -1, 0x80, 0};
            if (n == 62) e = {0xFFFF, 0, 64, 0};
            instrument.u16(e.id);
            instrument.u8(static_cast<std::uint8_t>(e.transpose));
            instrument.u8(e.pan);
            instrument.u16(e.priority);
            instrument.u16(0);
        }
        instrument.write_to(rdram());
        machine_.call().u32(kInstrument).u32(instrument.base()).call(game::sound_registry2_add);

        // The keymap: 50..70 plain; 60..80 an octave up at half velocity, pan 128, 5 more
        // priority; 0..10 never reached here.
        test_support::GuestImage keymap(machine_.allocate(3 * 12));
        const std::array<std::array<std::uint8_t, 12>, 3> layers = {{
            {0, kScript & 0xFF, 50, 70, 0, 127, 0, 0, 64},
            {0, kScript & 0xFF, 60, 80, 12, 64, 0, 5, 0x80},
            {0, kScript & 0xFF, 0, 10, 0, 127, 0, 0, 64},
        }};
        for (const auto& layer : layers) keymap.bytes(layer);
        keymap.write_to(rdram());
        machine_.call().u32(kKeymap).u32(keymap.base()).u32(3).call(game::sound_registry3_add);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    std::uint32_t note_start(std::uint32_t ref, std::uint8_t note, std::uint8_t velocity, std::uint8_t pan,
                             std::uint8_t row = kNoRow, std::uint8_t code = kMaster) {
        return machine_.call()
            .u32(ref)
            .u32(note)
            .u32(velocity)
            .u32(pan)
            .u32(row)
            .u32(code)
            .u32(0)
            .u32(255)
            .u32(31)
            .u32(0)
            .call(game::sound_note_start);
    }
    // The instance behind a registry handle.
    std::uint32_t instance_of(std::uint32_t handle) {
        return game::instance_of_word(game::lookup_engine_handle(rdram(), handle));
    }
    std::uint32_t instances_running() {
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < 8; ++i) n += mem_u32(rdram(), game::engine_instance(i) + I::kScript) != 0;
        return n;
    }

    SoundMachine machine_;
};

TEST_F(NoteStart, AReferenceStartsItsScriptThroughItsKind) {
    struct Row {
        const char* name;
        std::uint32_t ref;
        std::uint8_t note, pan;
        // Expected instance (none: no start).
        std::optional<std::uint8_t> start_note;
        std::uint8_t start_pan, group, own_row;
    };
    const Row rows[] = {
        {"a script plays the note as given", reference(kScript, 100), 60, 64, 60, 64, 100, 0},
        {"instrument note 60: two up, pan 10, priority 250 + 10 held to 255", reference(kInstrument, 250), 60, 64, 62,
         10, 255, 0},
        {"instrument note 61: pan bit 7 gives 128 whatever comes in", reference(kInstrument, 100), 61, 20, 60, 128, 100,
         0},
        {"instrument pan is offset around 64", reference(kInstrument, 100), 70, 90, 70, 90, 100, 0},
        {"a note byte with bit 7 is looked up as note 5 and gets its own row", reference(kInstrument, 100), 0x85, 64, 5,
         64, 100, 1},
        {"an unplayable instrument note", reference(kInstrument, 100), 62, 64, std::nullopt, 0, 0, 0},
        {"the fourth kind starts nothing", reference(0xC001, 100), 60, 64, std::nullopt, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::uint32_t running = instances_running();
        const std::uint32_t handle = note_start(r.ref, r.note, 100, r.pan);
        if (!r.start_note) {
            EXPECT_EQ(handle, game::kNoHandle);
            EXPECT_EQ(instances_running(), running);
            continue;
        }
        ASSERT_NE(handle, game::kNoHandle);
        const std::uint32_t instance = instance_of(handle);
        EXPECT_EQ(mem_u16(rdram(), instance + I::kStartNote), *r.start_note);
        EXPECT_EQ(mem_u8(rdram(), instance + I::kStartPan), r.start_pan);
        EXPECT_EQ(mem_u8(rdram(), instance + I::kPriorityGroup), r.group);
        EXPECT_EQ(mem_u8(rdram(), instance + I::kVoiceClass), r.own_row);
        EXPECT_EQ(mem_u16(rdram(), instance + I::kScriptId), kScript);
    }
}

TEST_F(NoteStart, AKeymapStartsEveryLayerHoldingTheNoteLinkedInListOrder) {
    const std::uint32_t handle = note_start(reference(kKeymap, 100), 65, 100, 64);
    ASSERT_NE(handle, game::kNoHandle);
    EXPECT_EQ(instances_running(), 2u) << "the third layer's range does not hold 65";
    const std::uint32_t first = instance_of(handle);
    EXPECT_EQ(mem_u16(rdram(), first + I::kStartNote), 65u);
    EXPECT_EQ(mem_u8(rdram(), first + I::kStartLevel), 100u);
    EXPECT_EQ(mem_u8(rdram(), first + I::kPriorityGroup), 100u);
    const std::uint32_t second_word = mem_u32(rdram(), first + I::kNextLink);
    ASSERT_NE(second_word, game::kNoHandle);
    const std::uint32_t second = game::instance_of_word(second_word);
    EXPECT_EQ(mem_u32(rdram(), second + I::kPreviousLink), mem_u32(rdram(), first + I::kHandle));
    EXPECT_EQ(mem_u32(rdram(), second + I::kNextLink), game::kNoHandle);
    EXPECT_EQ(mem_u16(rdram(), second + I::kStartNote), 77u);
    EXPECT_EQ(mem_u8(rdram(), second + I::kStartLevel), 100u * 64u / 127u);
    EXPECT_EQ(mem_u8(rdram(), second + I::kStartPan), 128u);
    EXPECT_EQ(mem_u8(rdram(), second + I::kPriorityGroup), 105u);
    EXPECT_EQ(note_start(reference(kKeymap, 100), 90, 100, 64), game::kNoHandle) << "no layer holds 90";
}

// On a channel whose second switch is on (its controller 65 is held down, so the instance
// tick turns the switch on), a new note finds the keyed instance that sounds on the channel:
// it glides from its old pitch to the new note and no voice is started.
TEST_F(NoteStart, OnALegatoChannelTheSoundingNoteGlidesToTheNewOne) {
    constexpr std::uint8_t kRow = 3;
    constexpr std::uint8_t kCode = 0;
    game::reset_channel(rdram(), kRow, kCode);
    game::write_controller(rdram(), 65, kRow, kCode, 127);
    const std::uint32_t first = note_start(reference(kScript, 100), 60, 100, 64, kRow, kCode);
    ASSERT_NE(first, game::kNoHandle) << "nothing sounds yet: a plain start";
    const std::uint32_t instance = instance_of(first);
    const std::uint32_t index = game::lookup_engine_handle(rdram(), first) & 0xFFu;
    game::tick_instances(rdram(), &machine_.ctx());  // the first run takes the channel
    ASSERT_EQ(game::channel_switch(rdram(), kRow, kCode), 1u);
    game::set_instance_flags(rdram(), instance, game::instance_flags(rdram(), instance) | F::kKeyed);
    machine_.start_voice(index, VoiceSpec{machine_.allocate(64)});
    runtime::write_u32(rdram(), instance + I::kGlideTime, 50 * 256);

    const std::uint32_t glided = note_start(reference(kScript, 100), 64, 100, 64, kRow, kCode);
    ASSERT_NE(glided, game::kNoHandle);
    EXPECT_EQ(instances_running(), 1u) << "no new instance";
    EXPECT_EQ(instance_of(glided), instance) << "the sounding instance answers";
    EXPECT_EQ(mem_u16(rdram(), instance + I::kNote), 64u);
    EXPECT_EQ(mem_u16(rdram(), instance + I::kStartNote), 64u);
    EXPECT_EQ(mem_u32(rdram(), instance + I::kGlidePitch), 60u << 16) << "from the old pitch";
    EXPECT_EQ(mem_u32(rdram(), instance + I::kGlideElapsed), 0u);
    EXPECT_EQ(mem_u32(rdram(), instance + I::kGlideTime), 50u * 256) << "the glide keeps its length";
    EXPECT_EQ(mem_u8(rdram(), instance + I::kPreviousNote), 60u);
    const std::uint32_t flags = game::instance_flags(rdram(), instance);
    EXPECT_EQ(flags & (F::kGlideActive | F::kNoGlideRestart), F::kGlideActive | F::kNoGlideRestart);

    game::set_channel_switch(rdram(), kRow, kCode, 0);
    EXPECT_NE(instance_of(note_start(reference(kScript, 100), 67, 100, 64, kRow, kCode)), instance)
        << "with the switch off the new note starts its own instance";
}

}  // namespace
}  // namespace sound_test
