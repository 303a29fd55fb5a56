// Part models of a single player's chosen vehicle, frame by frame against recording fakes of
// the scene routines (node numbers handed out by the fakes) with the game's own matrix and text
// routines: the anchor made once on the vehicle's transform, each kind's variant from its table
// and the item it pulses under, the slots' places on the body and the wheels worked by hand, the
// light sets turned with the vehicle, a node made again only when its variant changes, and the
// parts hidden and detached once no part item is under the cursor.
#include "game/frontend/vehicle_part_previews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/formatted_output.h"
#include "game/system_services/views/geometry_transforms.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace vehicle_part_previews_test {
namespace {

using runtime::arg_s32;
using runtime::arg_u32;
using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

constexpr std::uint32_t kChoice = 4;
// The node numbers and definition numbers here all differ, so a logged call shows by its numbers
// alone which node or definition it was given.
constexpr std::int32_t kMainNode = 10;
constexpr std::int32_t kAnchorNode = 50;
constexpr std::uint32_t kAnchorDefinition = 7;
constexpr std::uint32_t kPartDefinition = 8;
constexpr std::uint32_t kTransforms = 0x80300000u;  // node n's NodeTransform at + 0x40 n
// The texts begin where the transforms end: 64 transforms of 0x40 bytes fill 0x1000 bytes from
// 0x80300000.
constexpr std::uint32_t kTexts = 0x80301000u;
// Kinds 0 to 4 have a model; any number from 5 up means an empty slot, and 9 is one of those.
constexpr std::uint32_t kNoKind = 9;
// With a depth of 0.25 the pulsing scale is 1 + 0.25 x 0.5 = 1.125. These values are exact in
// binary, which lets the tests compare floats for equality.
constexpr float kPulse = 0.5f;
constexpr float kPulseDepth = 0.25f;
// Both turns are exact in binary too, so the log prints them as 0.750000 and -0.500000 with no
// rounding to allow for.
constexpr float kFirstWheelTurn = 0.75f;
constexpr float kFourthWheelTurn = -0.5f;
// The tables' bytes of player 0 for the chosen vehicle, by kind.
constexpr std::array<std::uint32_t, 5> kTables{game::kRowDefaultsColumn1, game::kRowDefaultsColumn3,
                                               game::kRowDefaultsColumn0, game::kRowDefaultsColumn2,
                                               game::kItemOneValues};

// A slot is 52 bytes: the node number and the variant as two halfwords, then twelve floats from
// offset 4 (4 + 48 = 52). A node or variant of -1 means none.
std::uint32_t slot(std::uint32_t j) { return game::g_fe_preview_nodes.address + 52 * j; }
std::uint32_t transform(std::int32_t node) { return kTransforms + 0x40 * static_cast<std::uint32_t>(node); }
// Set 0 is the normal one and set 1 the highlighted one. The tests look at byte 0, the colour that
// pulses, and at bytes 16 to 18, the direction.
std::uint32_t lights(std::uint32_t set) { return game::g_fe_part_lights.address + 40 * set; }

// Reading stops after 32 characters even without a terminating zero, so a wrong pointer gives a
// short odd text in the log and not an endless read.
std::string text_at(const std::uint8_t* rdram, std::uint32_t address) {
    std::string text;
    for (std::uint32_t i = 0; i < 32 && mem_u8(rdram, address + i) != 0; ++i)
        text += static_cast<char>(mem_u8(rdram, address + i));
    return text;
}
// "slot j" for an address inside the slot table of the pieces, else the number.
std::string where(std::uint32_t address) {
    // The division drops the offset inside the slot, so the start of slot 2 and the matrix at its
    // offset 4 are both logged as slot2.
    if (address >= slot(0) && address < slot(game::kPartSlots))
        return "slot" + std::to_string((address - slot(0)) / 52);
    if (address == lights(0)) return "normal";
    if (address == lights(1)) return "highlighted";
    if (address >= kTransforms && address < kTransforms + 0x40 * 64)
        return "T" + std::to_string((address - kTransforms) / 0x40);
    return std::to_string(static_cast<std::int32_t>(address));
}

// Scene calls are recorded and answered by the fakes, while matrix and text work runs for real on
// guest memory. Slots, anchor and model records stay there between frames, so a second frame()
// finds what the first one made.
class VehiclePartPreviews : public ::testing::Test {
protected:
    VehiclePartPreviews() {
        test_support::GuestMachine::register_rows(game::vehicle_part_preview_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        test_support::GuestMachine::register_rows(game::geometry_transform_rows());
        test_support::GuestMachine::register_rows(game::formatted_output_rows());
        // The first look-up is answered with the anchor's definition and all later ones with the
        // part definition, as the last value repeats. This relies on the anchor being looked up
        // before the first part.
        calls_
            .add("find", game::routine::object_def_find,
                 [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                     return "find(" + text_at(rdram, arg_u32(rdram, ctx, 0)) + ")";
                 })
            .returns({kAnchorDefinition, kPartDefinition});
        calls_
            .add("anchor", game::routine::scene_node_create_masked,
                 [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                     return "anchor(" + std::to_string(arg_s32(rdram, ctx, 0)) + "," + where(arg_u32(rdram, ctx, 1)) +
                            "," + std::to_string(arg_s32(rdram, ctx, 2)) + "," +
                            std::to_string(arg_s32(rdram, ctx, 3)) + "," + std::to_string(arg_s32(rdram, ctx, 4)) + ")";
                 })
            .returns({kAnchorNode});
        // Each node made gets a new number, so a replaced node can be told from the old one. The
        // numbering runs on over several frames, because frame() empties the log but does not
        // restart the answers.
        calls_
            .add("add", game::routine::scene_node_add,
                 [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                     return "add(" + std::to_string(arg_s32(rdram, ctx, 0)) + "," + where(arg_u32(rdram, ctx, 1)) +
                            "," + std::to_string(arg_s32(rdram, ctx, 2)) + "," +
                            std::to_string(arg_s32(rdram, ctx, 3)) + ")";
                 })
            .returns({100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112});
        // Setting flags on a node is logged as hide and clearing them as show, each with the node
        // and the two further arguments.
        calls_.add("hide", game::routine::scene_node_set_flags, 3);
        calls_.add("show", game::routine::scene_node_clear_flags, 3);
        calls_.add("reparent", game::routine::scene_node_reparent, 2);
        calls_.add("free", game::routine::scene_node_free_single, 1);
        calls_.add("lights", game::routine::scene_node_set_extra,
                   [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
                       return "lights(" + std::to_string(arg_s32(rdram, ctx, 0)) + "," +
                              std::to_string(arg_s32(rdram, ctx, 1)) + "," + where(arg_u32(rdram, ctx, 2)) + ")";
                   });
        calls_.add("pulse", game::routine::ui_pulse_get);
        calls_.on("pulse", [](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_f32(ctx, kPulse); });
        // The angle is the first argument and a float, so it arrives in floating-point register
        // 12, while the matrix is argument 1. The fake only logs the call and turns nothing, which
        // is why the expected wheel matrices further down hold no rotation.
        calls_.add("turn", game::routine::mat3_rotate_y, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            return "turn(" + where(arg_u32(rdram, ctx, 1)) + "," + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });

        // Elements 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
        for (std::uint32_t i = 0; i < 9; ++i)
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        // One player and a game type other than 2 are needed for the parts to be handled at all;
        // the test on player counts changes each of the two in turn.
        write_u16(rdram(), game::g_player_count.address, 1);
        write_u32(rdram(), game::g_game_type.address, 1);
        write_u8(rdram(), game::g_fe_vehicle_choice.address, kChoice);
        item(3);
        // No anchor exists yet, so the first frame of every test also makes it.
        write_u32(rdram(), game::g_fe_part_anchor_node.address, 0xFFFFFFFFu);
        for (std::uint32_t j = 0; j < game::kPartSlots; ++j) {
            // One word of ones sets both halfwords, node and variant, to -1. With every kind set
            // to none as well, a test gets models just in the slots it names.
            write_u32(rdram(), slot(j), 0xFFFFFFFFu);
            kind(j, kNoKind);
        }
        for (std::uint32_t k = 0; k < 5; ++k) {
            // The text carries the kind and leaves the variant to the game's own formatter, so a
            // look-up such as K0_3 shows both. The printed number is the variant plus one.
            const std::string format = "K" + std::to_string(k) + "_%d";
            // The loop runs one past the last character to write the terminating zero. Kind k's
            // text is at 16 k, and the five characters plus the zero fit well inside that.
            for (std::uint32_t i = 0; i <= format.size(); ++i)
                write_u8(rdram(), kTexts + 16 * k + i, i < format.size() ? static_cast<std::uint8_t>(format[i]) : 0);
            write_u32(rdram(), game::kFePartNameFormats + 4 * k, kTexts + 16 * k);
        }
        const std::string anchor_name = "ANCHOR";
        for (std::uint32_t i = 0; i <= anchor_name.size(); ++i)
            write_u8(rdram(), game::kFePartAnchorName + i,
                     i < anchor_name.size() ? static_cast<std::uint8_t>(anchor_name[i]) : 0);
        write_f32(rdram(), game::kFePartPulse, kPulseDepth);
        write_f32(rdram(), game::kFePartWheelTurns, kFirstWheelTurn);
        write_f32(rdram(), game::kFePartWheelTurns + 4, kFourthWheelTurn);

        // The chosen vehicle's model: made, its main node and four wheels with transforms of
        // their own. The wheel node n's matrix is n times the identity, its position (n, 2n, 3n).
        const std::uint32_t model = game::model_record(kChoice);
        // The first word of the model record is the main node. Zero there means the model is not
        // made, which a later test uses.
        write_u32(rdram(), model, static_cast<std::uint32_t>(kMainNode));
        // The wheel nodes are halfwords at these offsets, and halving the offset gives each wheel
        // a number of its own: 30 becomes 15 and 42 becomes 21.
        for (std::uint32_t offset : {30u, 34u, 38u, 42u})
            write_u16(rdram(), model + offset, static_cast<std::uint16_t>(offset / 2));  // nodes 15, 17, 19, 21
        for (std::int32_t node : {kMainNode, 15, 17, 19, 21}) {
            write_u32(rdram(), game::scene_node_address(node) + game::scene_node::kTransform, transform(node));
            for (std::uint32_t i = 0; i < 9; ++i)
                write_f32(rdram(), transform(node) + 4 * i, i % 4 == 0 ? static_cast<float>(node) : 0.0f);
            // The position follows the nine matrix floats, at byte 36. Node 15 therefore stands at
            // (15, 30, 45), so a part on a wheel shows by its place which wheel it took.
            for (std::uint32_t i = 0; i < 3; ++i)
                write_f32(rdram(), transform(node) + 36 + 4 * i,
                          static_cast<float>(node * static_cast<std::int32_t>(i + 1)));
        }
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    void kind(std::uint32_t j, std::uint32_t k) {
        write_u16(rdram(), game::kFePartSlotKinds + 2 * j, static_cast<std::uint16_t>(k));
    }
    // The value is written for player 0 and vehicle 4, in the table that belongs to kind k. It is
    // the raw item value, from which the routine works out the variant.
    void choose(std::uint32_t k, std::uint8_t value) {
        write_u8(rdram(), game::item_byte_at(kTables[k], 0, kChoice), value);
    }
    // The cursor is a position in the list and not an item number, so the item is put at position
    // 2, which is byte 8 of player 0's list of words.
    void item(std::uint32_t value) {
        write_u32(rdram(), game::g_fe_item_cursor.address, 2);
        write_u32(rdram(), game::g_fe_item_lists.address + 8, value);
    }
    // Register s6 carries the player number into the routine. The log is emptied first, so what
    // comes back belongs to this one frame.
    Log frame(std::uint32_t s6 = 0) {
        calls_.clear();
        machine_.ctx().r[runtime::kS6] = s6;
        machine_.call().call(game::routine::overlay_a_func_8039E444);
        return calls_.log();
    }
    std::int32_t node_of(std::uint32_t j) { return mem_s16(rdram(), slot(j)); }
    // The twelve floats are the 3 by 3 matrix followed by the position, read from just behind the
    // two halfwords.
    std::vector<float> matrix_of(std::uint32_t j) {
        std::vector<float> values;
        for (std::uint32_t i = 0; i < 12; ++i) values.push_back(mem_f32(rdram(), slot(j) + 4 + 4 * i));
        return values;
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(VehiclePartPreviews, TheFirstFrameMakesTheAnchorAndEachSlotsNodeHiddenThenShowsThemOnTheAnchor) {
    // Only slots 0 and 2 get a kind. Slot 0 sits on the body and slot 2 on the first wheel, so the
    // log shows one part without a turn and one with it.
    kind(0, 0);
    kind(2, 2);
    choose(0, 7);  // 7 mod 5 = 2: the third variant
    choose(2, 5);  // 5 mod 3 = 2
    // Item 3 is kind 0's: slot 0 pulses and gets the highlighted lights, slot 2 the normal ones.
    EXPECT_EQ(
        frame(),
        (Log{"find(ANCHOR)",         "anchor(7,T10,15,-1,0)",     "hide(50,1,15)",        "pulse",
             "find(K0_3)",           "add(8,slot0,-1,0)",         "hide(100,1,15)",       "reparent(100,50)",
             "show(100,0,1)",        "lights(100,2,highlighted)", "find(K2_3)",           "add(8,slot2,-1,0)",
             "hide(101,1,15)",       "turn(slot2,0.750000)",      "reparent(101,50)",     "show(101,0,1)",
             "lights(101,2,normal)", "turn(slot5,-0.500000)",     "turn(slot6,0.750000)", "turn(slot9,-0.500000)"}))
        << "the slots without a model are placed all the same";
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_fe_part_anchor_node.address), kAnchorNode);
    EXPECT_EQ(node_of(0), 100);
    // The stored variant counts from 0 while the looked-up name counts from 1, so variant 2 goes
    // with K0_3.
    EXPECT_EQ(mem_s16(rdram(), slot(0) + 2), 2) << "the variant shown";
    EXPECT_EQ(node_of(1), -1) << "a kind of 5 or more has no model";
    EXPECT_EQ(mem_s16(rdram(), slot(1) + 2), -1);

    // The next frame makes nothing again; the anchor follows the vehicle's transform.
    write_u32(rdram(), game::scene_node_address(kMainNode) + game::scene_node::kTransform, transform(30));
    // Look-ups, new nodes and hiding are gone from the log, but attaching, showing, lights and
    // wheel turns are repeated in every frame for a part that already exists.
    EXPECT_EQ(frame(), (Log{"pulse", "reparent(100,50)", "show(100,0,1)", "lights(100,2,highlighted)",
                            "turn(slot2,0.750000)", "reparent(101,50)", "show(101,0,1)", "lights(101,2,normal)",
                            "turn(slot5,-0.500000)", "turn(slot6,0.750000)", "turn(slot9,-0.500000)"}));
    EXPECT_EQ(runtime::mem_u32(rdram(), game::scene_node_address(kAnchorNode) + game::scene_node::kTransform),
              transform(30));
}

TEST_F(VehiclePartPreviews, EachKindTakesItsVariantFromItsTableAndPulsesUnderItsItem) {
    // For each kind one case has the cursor on the item it pulses under and one on another item.
    // Kinds 0 to 4 pulse under items 3, 5, 2, 4 and 1 in that order.
    struct Case {
        std::uint32_t kind;
        std::uint8_t value;
        std::uint32_t item;
        const char* name;
        float scale;  // 1 + 0.25 * 0.5 while pulsing
        const char* lights;
    };
    // The variant is the remainder of the item value. Kind 3 with value 7 gives 7 mod 4 = 3 and so
    // the name K3_4; value 4 gives 0 and K3_1. Kind 0 with value 9 gives 9 mod 5 = 4 and K0_5.
    for (const Case& c : {Case{0, 9, 3, "K0_5", 1.125f, "highlighted"}, Case{0, 5, 2, "K0_1", 1.0f, "normal"},
                          Case{1, 8, 5, "K1_3", 1.125f, "highlighted"}, Case{1, 3, 3, "K1_1", 1.0f, "normal"},
                          Case{2, 4, 2, "K2_2", 1.125f, "highlighted"}, Case{2, 2, 1, "K2_3", 1.0f, "normal"},
                          Case{3, 7, 4, "K3_4", 1.125f, "highlighted"}, Case{3, 4, 5, "K3_1", 1.0f, "normal"},
                          Case{4, 3, 1, "K4_2", 1.125f, "highlighted"}, Case{4, 6, 4, "K4_1", 1.0f, "normal"}}) {
        SCOPED_TRACE(c.name);
        // Emptying the slot makes the routine look up and make a part in this case even if the
        // variant matches the one before; otherwise no find line would be logged.
        write_u32(rdram(), slot(0), 0xFFFFFFFFu);
        kind(0, c.kind);
        choose(c.kind, c.value);
        item(c.item);
        const Log log = frame();
        // The node number is read back from the slot because the fakes hand out a new one for each
        // case.
        const std::string lights_line = "lights(" + std::to_string(node_of(0)) + ",2," + c.lights + ")";
        EXPECT_NE(std::find(log.begin(), log.end(), std::string("find(") + c.name + ")"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), lights_line), log.end());
        // Slot 0 sits on the body: the identity times the scale, at the pulse depth's height.
        EXPECT_EQ(matrix_of(0), (std::vector<float>{c.scale, 0, 0, 0, c.scale, 0, 0, 0, c.scale, 0, kPulseDepth, 0}));
    }
}

TEST_F(VehiclePartPreviews, TheSlotsSitOnTheBodyAndOnTheWheelsTheFirstAndFourthWheelsPartsTurned) {
    struct Case {
        std::uint32_t slot;
        std::int32_t wheel;  // 0: on the body
        const char* turn;
    };
    // Wheels: +30 is node 15, +34 node 17, +42 node 21, +38 node 19.
    for (std::uint32_t j = 0; j < game::kPartSlots; ++j) kind(j, 2);
    choose(2, 0);
    item(2);  // every slot pulses: scale 1.125
    const Log log = frame();
    // Slots 2 to 5 go round the four wheels and 6 to 9 go round them again in the same order,
    // nodes 15, 17, 21 and 19. Slots 0, 1 and 10 are on the body. Node 15 is the first wheel and
    // node 19 the fourth, the two with a turn.
    for (const Case& c : {Case{0, 0, nullptr}, Case{1, 0, nullptr}, Case{10, 0, nullptr}, Case{2, 15, "0.750000"},
                          Case{6, 15, "0.750000"}, Case{3, 17, nullptr}, Case{7, 17, nullptr}, Case{4, 21, nullptr},
                          Case{8, 21, nullptr}, Case{5, 19, "-0.500000"}, Case{9, 19, "-0.500000"}}) {
        SCOPED_TRACE(c.slot);
        // A wheel's matrix is its node number times the identity, so on node 15 the diagonal is
        // 1.125 x 15 = 16.875. The position is the wheel's own and is not scaled.
        const float s = c.wheel == 0 ? 1.125f : 1.125f * static_cast<float>(c.wheel);
        const auto w = static_cast<float>(c.wheel);
        const std::vector<float> expected = c.wheel == 0
                                                ? std::vector<float>{s, 0, 0, 0, s, 0, 0, 0, s, 0, kPulseDepth, 0}
                                                : std::vector<float>{s, 0, 0, 0, s, 0, 0, 0, s, w, 2 * w, 3 * w};
        EXPECT_EQ(matrix_of(c.slot), expected);
        // The comma after the number matters: without it the text for slot 1 would also match the
        // lines of slot 10.
        const std::string turn = "turn(slot" + std::to_string(c.slot) + ",";
        const bool turned = std::find_if(log.begin(), log.end(), [&](const std::string& line) {
                                return line.rfind(turn, 0) == 0;
                            }) != log.end();
        EXPECT_EQ(turned, c.turn != nullptr);
        if (c.turn != nullptr) {
            EXPECT_NE(std::find(log.begin(), log.end(), turn + c.turn + ")"), log.end());
        }
    }
}

TEST_F(VehiclePartPreviews, TheLightSetsTurnWithTheVehicleAndTheHighlightedOnePulses) {
    // The main node's matrix rows (0,0,1), (0,1,0), (-1,0,0) turn (1.25, -0.37, 0.55) into
    // (0.55, -0.37, -1.25); ten times that, truncated: 5, -3, -12.
    const std::array<float, 9> rows{0, 0, 1, 0, 1, 0, -1, 0, 0};
    // Each result component is one row times the vector. The first row gives 0.55 and the last
    // -1.25; multiplying by columns instead would swap the signs to -0.55 and 1.25, so this matrix
    // tells the two apart.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram(), transform(kMainNode) + 4 * i, rows[i]);
    write_f32(rdram(), game::kFePartLightVector, 1.25f);
    write_f32(rdram(), game::kFePartLightVector + 4, -0.37f);
    write_f32(rdram(), game::kFePartLightVector + 8, 0.55f);
    // A value of 33 beforehand shows whether the frame writes the normal set's colour at all.
    write_u8(rdram(), lights(0), 33);
    frame();
    for (std::uint32_t set : {0u, 1u}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(mem_u8(rdram(), lights(set) + 16), 5);
        // The direction is stored as signed bytes, so -3 reads back as 0xFD and -12 as 0xF4.
        // Truncation goes towards zero: -3.7 becomes -3 and not -4.
        EXPECT_EQ(mem_u8(rdram(), lights(set) + 17), 0xFD);
        EXPECT_EQ(mem_u8(rdram(), lights(set) + 18), 0xF4);
    }
    EXPECT_EQ(mem_u8(rdram(), lights(1)), 127) << "255 x 0.5, truncated";
    EXPECT_EQ(mem_u8(rdram(), lights(0)), 33) << "the normal set keeps its colour";
}

TEST_F(VehiclePartPreviews, AChangedChoiceReplacesOnlyThatSlotsNode) {
    // Two parts are shown so that the unchanged one can be checked to keep its node while the
    // other is replaced.
    kind(0, 0);
    kind(3, 3);
    choose(0, 1);
    choose(3, 1);
    frame();
    ASSERT_EQ(node_of(0), 100);
    ASSERT_EQ(node_of(3), 101);
    choose(3, 6);  // variant 1 -> 2
    const Log log = frame();
    // Five lines come first: the pulse, the three for slot 0's existing part, and the turn for
    // slot 2, which is made although that slot has no model. From there the old node of slot 3 is
    // freed before its successor is looked up and made.
    EXPECT_EQ(std::vector<std::string>(log.begin() + 5, log.begin() + 10),
              (Log{"free(101)", "find(K3_3)", "add(8,slot3,-1,0)", "hide(102,1,15)", "reparent(102,50)"}));
    // A single add in the whole frame means slot 0 was not made again.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("add(", 0) == 0; }), 1);
    EXPECT_EQ(node_of(0), 100);
    EXPECT_EQ(node_of(3), 102);
    EXPECT_EQ(mem_s16(rdram(), slot(3) + 2), 2);
}

TEST_F(VehiclePartPreviews, WithoutAPartItemUnderTheCursorThePartsAreHiddenAndDetached) {
    kind(0, 0);
    kind(1, 1);
    frame();
    ASSERT_EQ(node_of(0), 100);
    ASSERT_EQ(node_of(1), 101);
    // Each part is hidden and then moved to parent -1, out from under the anchor. Neither the
    // pulse nor the lights are touched in such a frame.
    const Log hidden{"hide(100,1,15)", "reparent(100,-1)", "hide(101,1,15)", "reparent(101,-1)"};
    struct Case {
        std::uint32_t item;
        bool ready;
    };
    // Items 6, 0 and 11 belong to no kind. The last case has the cursor on a part item, but the
    // player is ready, and that hides the parts just the same.
    for (const Case& c : {Case{6, false}, Case{0, false}, Case{11, false}, Case{3, true}}) {
        SCOPED_TRACE(c.item);
        item(c.item);
        write_u8(rdram(), game::g_fe_player_ready.address, c.ready ? 1 : 0);
        EXPECT_EQ(frame(), hidden);
    }
    // A player's list holds 19 words, so position 19 is the first one past its end.
    write_u32(rdram(), game::g_fe_item_cursor.address, 19);
    // The last case left the player ready; with that cleared, the cursor is the one reason left
    // for hiding.
    write_u8(rdram(), game::g_fe_player_ready.address, 0);
    EXPECT_EQ(frame(), hidden) << "a cursor past the list is on no item";
    EXPECT_EQ(node_of(0), 100) << "hidden nodes are kept for the next time";
}

TEST_F(VehiclePartPreviews, NothingHappensWithTwoOrMorePlayersOrInTheRecordGameType) {
    kind(0, 0);
    // A part has to exist first, because with empty slots there would be nothing to hide and an
    // empty log would prove little.
    frame();
    for (std::uint32_t value : {6u, 3u}) {  // hidden or shown: neither happens
        item(value);
        write_u16(rdram(), game::g_player_count.address, 2);
        EXPECT_EQ(frame(), Log{});
        write_u16(rdram(), game::g_player_count.address, 4);
        EXPECT_EQ(frame(), Log{});
        write_u16(rdram(), game::g_player_count.address, 1);
        write_u32(rdram(), game::g_game_type.address, 2);
        EXPECT_EQ(frame(), Log{});
        // The game type goes back to 1 so that the next round's player counts are tested on their
        // own.
        write_u32(rdram(), game::g_game_type.address, 1);
    }
    // Player count and game type are both back in order here, so player number 1 in s6 is the one
    // thing that stops the frame.
    EXPECT_EQ(frame(1), Log{}) << "only the single player's slots exist";
}

TEST_F(VehiclePartPreviews, DeviationWhileTheVehiclesModelIsNotMadeThePartsStayHidden) {
    // Pieces are placed from the vehicle's nodes; before its model exists there are none.
    kind(0, 0);
    frame();
    // The cursor is still on item 3, which would otherwise show the part. A zero main node leads
    // to the same hiding as having no part item.
    write_u32(rdram(), game::model_record(kChoice), 0);
    EXPECT_EQ(frame(), (Log{"hide(100,1,15)", "reparent(100,-1)"}));
}

TEST_F(VehiclePartPreviews, ARefusedAnchorIsTriedAgainAndThePartsStayAtTheTop) {
    kind(0, 0);
    // The answers are used up in order: the anchor is refused, the part of the first frame gets
    // its definition, and the second frame's anchor is refused again.
    calls_["find"].returns({0xFFFFFFFFu, kPartDefinition, 0xFFFFFFFFu});
    // The first anchor is refused and the second is made, although the definition passed in is -1
    // both times.
    calls_["anchor"].returns({0xFFFFFFFFu, kAnchorNode});
    const Log first = frame();
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
              (Log{"find(ANCHOR)", "anchor(-1,T10,15,-1,0)", "pulse"}))
        << "no node to hide";
    // With no anchor the part is still made and shown, but under parent -1.
    EXPECT_NE(std::find(first.begin(), first.end(), "reparent(100,-1)"), first.end());
    const Log second = frame();
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 3),
              (Log{"find(ANCHOR)", "anchor(-1,T10,15,-1,0)", "hide(50,1,15)"}));
    // Once the anchor exists, the same node 100 moves under it; the part is not made a second
    // time.
    EXPECT_NE(std::find(second.begin(), second.end(), "reparent(100,50)"), second.end());
}

}  // namespace
}  // namespace vehicle_part_previews_test
