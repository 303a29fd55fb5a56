// The front-end settings pages' 3D objects over scripted frames against a double-precision
// reference written here from the rules: the first frame at rest, the rows' fades at 100/140 and
// -120/-160, disabled entries closing up, the pointer's and the rows' speeds rising with a long
// jump (within 180..540) and falling back once they arrive, the spin wrap, and which nodes are
// shown; the sound member's fixed rows; and the set-up's decorations.
#include "game/flow/menu_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace menu_objects_test {
namespace {

namespace routine = game::routine;
namespace mo = game::menu_object;
using runtime::mem_f32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;

constexpr float kDt = 1.0f / 60.0f;
// The model uses 6 and 0.75 too, so the reference and the guest's float table must be changed
// together.
constexpr float kSpin = 6.0f, kThreshold = 0.3f, kFactor = 0.75f, kRate = 2.0f, kMaximum = 0.8f;

// Runs the real menu routines over a faked scene. The fakes keep the last texture and the shown
// state of each node, so a test can ask what a player would see without a renderer.
class MenuObjects : public ::testing::Test {
protected:
    MenuObjects() {
        test_support::GuestMachine::register_rows(game::menu_objects_rows());
        test_support::GuestMachine::register_rows(game::vector_math_rows());
        calls_.add("def", routine::object_def_find);
        calls_.add("node", routine::scene_node_create);
        // Gives each created node a new number from 10 up, so two records never share an entry in
        // the texture and shown maps.
        calls_.on("node",
                  [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, next_node_++); });
        calls_.add("image", routine::image_asset_find);
        calls_.on("image", [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            runtime::return_u32(ctx, runtime::arg_u32(rdram, ctx, 0));  // the entry stands for its name
        });
        calls_.add("texture", routine::scene_node_set_texture);
        calls_.on("texture", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            textures_[runtime::arg_s32(rdram, ctx, 0)] = runtime::arg_u32(rdram, ctx, 1);
        });
        // The flag argument is not looked at: any call that sets flags counts as hiding the node,
        // and any that clears flags as showing it.
        calls_.add("hide", routine::scene_node_set_flags);
        calls_.on("hide", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            shown_[runtime::arg_s32(rdram, ctx, 0)] = false;
        });
        calls_.add("show", routine::scene_node_clear_flags);
        calls_.on("show", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            shown_[runtime::arg_s32(rdram, ctx, 0)] = true;
        });
        calls_.add("views", routine::views_reset_all);
        calls_.add("free", routine::scene_node_free_recursive);
        const float options[9] = {kSpin, kThreshold, kFactor, kRate, kMaximum, 0.1f, -90.0f, 70.0f, -70.0f};
        for (std::uint32_t k = 0; k < 9; ++k) write_f32(rdram(), game::kOptionsPageObjectFloats + 4 * k, options[k]);
        // The sound page's table holds its values in a different order from the options table,
        // with the spin fourth instead of first, so the two lists cannot be shared.
        const float sound[8] = {kThreshold, kRate, kMaximum, kSpin, 0.1f, -90.0f, 70.0f, -70.0f};
        for (std::uint32_t k = 0; k < 8; ++k) write_f32(rdram(), game::kSoundPageObjectFloats + 4 * k, sound[k]);
        // Indices 0, 4 and 8 are the diagonal of a 3 x 3 matrix.
        for (std::uint32_t i = 0; i < 9; ++i)
            write_f32(rdram(), game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
        for (std::uint32_t k = 0; k < 32; ++k) write_u32(rdram(), record(true, k) + mo::kNode, 0xFFFFFFFFu);
        for (std::uint32_t k = 0; k < 12; ++k) write_u32(rdram(), record(false, k) + mo::kNode, 0xFFFFFFFFu);
        write_u32(rdram(), game::g_options_page_row_colour.address, 0x11223344u);
        // The guest routines read the frame time from here; it must equal the step passed to the
        // model, or the glides drift apart.
        write_f32(rdram(), game::g_frame_seconds.address, kDt);
        runtime::write_u8(rdram(), game::g_resource_slot_count.address, 3);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Records are 64 bytes apart. On the options page 0 to 13 are the labels, 14 to 27 their
    // values and 28 the pointer; on the sound page 0 to 3 are the rows, 4 to 7 move with them, 8
    // is the pointer and 9 to 11 are decorations.
    static std::uint32_t record(bool options, std::uint32_t k) {
        return (options ? game::g_options_page_objects.address : game::g_sound_page_drum_rows.address) + 64 * k;
    }
    float y(bool options, std::uint32_t k) { return mem_f32(rdram(), record(options, k) + mo::kPosition + 4); }
    std::int32_t node(bool options, std::uint32_t k) {
        return runtime::mem_s16(rdram(), record(options, k) + mo::kNodeHalf);
    }
    // Writes the enabled words and derives the count from them, so the two always agree. The data
    // must be in place before the set-up runs, and frames are animated after it.
    void set_up_options(const std::vector<std::uint32_t>& disabled, std::int32_t cursor) {
        std::int32_t count = 0;
        for (std::uint32_t k = 0; k < 14; ++k) {
            const bool on = std::find(disabled.begin(), disabled.end(), k) == disabled.end();
            write_u32(rdram(), game::g_options_page_enabled.address + 4 * k, on ? 1 : 0);
            count += on;
        }
        runtime::write_u16(rdram(), game::g_options_page_count.address, static_cast<std::uint16_t>(count));
        runtime::write_u16(rdram(), game::g_options_page_cursor.address, static_cast<std::uint16_t>(cursor));
        game::menu_objects_setup(rdram(), &machine_.ctx(), game::MenuPage::kOptions);
    }
    void options_frame() { machine_.call().call(routine::options_page_animate); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t next_node_ = 10;
    std::map<std::int32_t, std::uint32_t> textures_;
    std::map<std::int32_t, bool> shown_;
};

// The reference: where the options rows and the pointer should be, in double precision.
struct OptionsModel {
    std::vector<bool> enabled;
    std::int32_t count = 0;
    double pointer_y = 0, pointer_speed = 0, row_speed = 0;
    std::vector<double> rows = std::vector<double>(14, 0.0);

    // Counts the enabled entries above the cursor: with entry 3 disabled, cursor 12 has 11.
    std::int32_t below(std::int32_t cursor) const {
        std::int32_t c = 0;
        for (std::int32_t k = 0; k < cursor; ++k) c += enabled[static_cast<std::size_t>(k)];
        return c;
    }
    // The pointer runs from 75 down to -90 in equal steps. With 13 entries enabled, cursor 12
    // gives 75 - 165 x 11 / 12 = -76.25. A single entry is handled apart because count - 1 would
    // be zero.
    double pointer_target(std::int32_t cursor) const {
        return count == 1 ? 75.0 : 75.0 - 165.0 * below(cursor) / (count - 1);
    }
    std::vector<double> row_targets(std::int32_t cursor) const {
        // Finds the first row's height so that the cursor's row ends up near 0.75 of the
        // pointer's. For cursor 12, -76.25 x 0.75 + 440 = 382.8 is cut to 382, which puts row 12
        // at 382 - 440 = -58.
        std::int32_t running = static_cast<std::int32_t>(pointer_target(cursor) * kFactor + 40.0 * below(cursor));
        std::vector<double> out;
        for (std::size_t k = 0; k < 14; ++k) {
            out.push_back(running);
            // A disabled entry does not lower the running height, so the next entry gets the same
            // one.
            if (enabled[k]) running -= 40;
        }
        return out;
    }
    // The first frame puts everything on its target with no glide. Later frames move the pointer
    // first and then the rows, each with a speed of its own.
    void step(std::int32_t cursor, bool first, double dt) {
        const double target = pointer_target(cursor);
        if (first) {
            pointer_y = target;
        } else {
            const double want = 6.0 * std::fabs(target - pointer_y);
            // The speed may rise but not fall during a glide, though the wanted speed shrinks with
            // the distance. A jump of 151.25 wants 907.5, is held to 540 and so covers 9 units a
            // frame until arrival.
            if (want > pointer_speed) pointer_speed = std::clamp(want, 180.0, 540.0);
            const double s = pointer_speed * dt;
            // Moves by a full step only if that stays short of the target; otherwise the pointer
            // lands on it exactly, so it cannot overshoot or swing back and forth.
            if (target > pointer_y + s) {
                pointer_y += s;
            } else if (pointer_y - s > target) {
                pointer_y -= s;
            } else {
                pointer_y = target;
                pointer_speed = 180.0;
            }
        }
        const std::vector<double> targets = row_targets(cursor);
        bool limited = false;
        for (std::size_t k = 0; k < 14; ++k) {
            if (first) {
                rows[k] = targets[k];
                continue;
            }
            const double want = 6.0 * std::fabs(targets[k] - rows[k]);
            // One speed serves all 14 rows and can rise within the loop, so a row uses what the
            // rows before it asked for. It has the ceiling of 540 but no floor of 180, unlike the
            // pointer's.
            if (want > row_speed) row_speed = std::min(want, 540.0);
            const double s = row_speed * dt;
            if (targets[k] > rows[k] + s) {
                rows[k] += s;
                limited = true;
            } else if (rows[k] - s > targets[k]) {
                rows[k] -= s;
                limited = true;
            } else {
                rows[k] = targets[k];
            }
        }
        // The shared speed is dropped once no row is still gliding; resetting it at the first
        // arrival would slow the others.
        if (!limited) row_speed = 0.0;
    }
};

// Opaque from -120 to 100, falling to nothing over the 40 units beyond either edge. The cast cuts
// the fraction: at 120, 255 - 127.5 gives 127.
int fade(double y) {
    if (y > 140.0 || y < -160.0) return 0;
    if (y > 100.0) return static_cast<int>(255.0 - (y - 100.0) * 255.0 / 40.0);
    if (y < -120.0) return static_cast<int>(255.0 - (-120.0 - y) * 255.0 / 40.0);
    return 255;
}

TEST_F(MenuObjects, TheOptionsRowsAndPointerFollowTheReferenceFromRestThroughALongJumpAndBack) {
    const std::vector<std::uint32_t> disabled{3};
    set_up_options(disabled, 0);
    OptionsModel model;
    // Must mirror the disabled list given to the guest, with the count of 13 that follows from it.
    for (std::uint32_t k = 0; k < 14; ++k) model.enabled.push_back(k != 3);
    model.count = 13;

    options_frame();
    model.step(0, true, kDt);
    EXPECT_FLOAT_EQ(y(true, 28), 75.0f) << "the pointer at rest";
    for (std::uint32_t k = 0; k < 14; ++k) {
        EXPECT_NEAR(y(true, k), model.rows[k], 1e-4) << "row " << k << " at rest";
        // The values stand slightly further out than their labels: a label at 56 has its value at
        // about 57.87.
        EXPECT_NEAR(y(true, k + 14), 31.0 * model.rows[k] / 30.0, 1e-3) << "value " << k;
        EXPECT_FLOAT_EQ(mem_f32(rdram(), record(true, k) + mo::kAngle), k == 0 ? kMaximum : 0.0f) << "tilt " << k;
        // Row 3 stands at 56 - 120 = -64, where the fade alone would give 255, so its zero alpha
        // can come from nothing but being disabled.
        const int alpha = k == 3 ? 0 : fade(model.rows[k]);
        EXPECT_EQ(mem_u8(rdram(), record(true, k) + mo::kAlpha), alpha) << "alpha " << k;
        EXPECT_EQ(shown_[node(true, k)], alpha != 0) << "label " << k << " shown";
        EXPECT_EQ(shown_[node(true, k + 14)], alpha != 0) << "value " << k << " shown";
    }
    EXPECT_EQ(model.rows[4], model.rows[3]) << "the disabled entry takes no room";

    // A long jump: entry 12; the speeds rise to their limits, then fall back.
    runtime::write_u16(rdram(), game::g_options_page_cursor.address, 12);
    float fastest = 0.0f;
    // 120 frames are ample: at 9 units a frame the pointer needs about 17 for its 151.25 units and
    // the rows about 37 for their 326.
    for (int frame = 0; frame < 120; ++frame) {
        options_frame();
        model.step(12, false, kDt);
        // The tolerance is wider than at rest because the guest adds up single-precision steps
        // while the model uses doubles.
        ASSERT_NEAR(y(true, 28), model.pointer_y, 5e-3) << "pointer, frame " << frame;
        for (std::uint32_t k = 0; k < 14; ++k) ASSERT_NEAR(y(true, k), model.rows[k], 5e-3) << "row " << k;
        const float speed = mem_f32(rdram(), game::g_options_page_pointer_speed.address);
        fastest = std::max(fastest, speed);
        EXPECT_GE(speed, 180.0f);
        EXPECT_LE(speed, 540.0f);
        const float angle = mem_f32(rdram(), record(true, 28) + mo::kAngle);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, kSpin) << "the spin wraps";
        // Uses the guest's own height, so that position drift is not counted twice, and allows 1
        // because truncation can fall on either side.
        for (std::uint32_t k = 0; k < 14; ++k) {
            EXPECT_NEAR(mem_u8(rdram(), record(true, k) + mo::kAlpha), k == 3 ? 0 : fade(y(true, k)), 1) << k;
        }
    }
    EXPECT_FLOAT_EQ(fastest, 540.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_options_page_pointer_speed.address), 180.0f) << "arrived";
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_options_page_row_speed.address), 0.0f) << "rows settled";
    // The tilt and the raised image must have passed from entry 0 to entry 12.
    EXPECT_FLOAT_EQ(mem_f32(rdram(), record(true, 12) + mo::kAngle), kMaximum);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), record(true, 0) + mo::kAngle), 0.0f);
    EXPECT_EQ(textures_[node(true, 12)], game::kOptionsPageRowImageRaised);
    EXPECT_EQ(textures_[node(true, 0)], game::kOptionsPageRowImageLowered);
}

TEST_F(MenuObjects, FadesAtTheBandsEdgesAndASingleEnabledEntryKeepsThePointerAtTheTop) {
    struct Case {
        float y;
        int alpha;
    };
    // 255 - (y - 100) x 255 / 40 truncated, and the same below -120.
    for (const Case& c : {Case{100.0f, 255}, Case{120.0f, 127}, Case{139.0f, 6}, Case{141.0f, 0}, Case{-120.0f, 255},
                          Case{-130.0f, 191}, Case{-159.0f, 6}, Case{-161.0f, 0}}) {
        EXPECT_EQ(fade(c.y), c.alpha) << c.y;
    }
    // Entry 7 alone is enabled, so the count is 1 and the pointer's divisor, count - 1, would be
    // zero.
    set_up_options({0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}, 7);
    options_frame();
    EXPECT_FLOAT_EQ(y(true, 28), 75.0f) << "no division by zero";
    EXPECT_EQ(shown_[node(true, 7)], true);
    // Entry 6 shares the height of entry 7, so it is hidden for being disabled and not for its
    // place.
    EXPECT_EQ(shown_[node(true, 6)], false);
}

TEST_F(MenuObjects, TheSoundRowsStandFixedAndGlideAtOneHundredEightyAndTheSetUpPlacesTheDecorations) {
    // The scale halves the pointer's speed limits from 180 and 540 to 90 and 270, which the last
    // two checks rely on.
    write_f32(rdram(), game::g_sound_page_pointer_scale.address, 0.5f);
    write_u32(rdram(), game::g_sound_page_cursor.address, 1);
    game::menu_objects_setup(rdram(), &machine_.ctx(), game::MenuPage::kSound);
    EXPECT_EQ(runtime::mem_u32(rdram(), game::g_sound_page_drum_form.address), 1u);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), record(false, 9) + mo::kPosition), 70.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), record(false, 10) + mo::kPosition), -70.0f);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), record(false, 11) + mo::kPosition + 4), 115.0f);
    // The image fake returns the name's address as the entry, so the texture seen on a node tells
    // which name was looked up.
    EXPECT_EQ(textures_[node(false, 8)], game::kSoundPageImageNames);
    EXPECT_EQ(textures_[node(false, 9)], game::kSoundPageImageNames + 8);
    EXPECT_EQ(textures_[node(false, 11)], game::kSoundPageImageNames + 12);

    machine_.call().call(routine::sound_page_animate);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(y(false, k), 100.0f - 40.0f * static_cast<float>(k)) << "row " << k;
        EXPECT_FLOAT_EQ(y(false, k + 4), y(false, k));
        EXPECT_TRUE(shown_[node(false, k)]);
    }
    // The cursor is on row 1, which stands at 60, and the pointer rests at 0.75 of that, 45.
    EXPECT_FLOAT_EQ(y(false, 8), 0.75f * 60.0f);
    write_u32(rdram(), game::g_sound_page_cursor.address, 3);
    // Pushes row 0 off its place at 100, so the next frame must bring it back by 180 / 60 = 3
    // units instead of jumping.
    write_f32(rdram(), record(false, 0) + mo::kPosition + 4, 0.0f);
    machine_.call().call(routine::sound_page_animate);
    EXPECT_NEAR(y(false, 0), 180.0 * kDt, 1e-4) << "a row glides at 180 a second";
    // The pointer: 6 x 60 = 360 wanted, within 90..270 with the scale 0.5.
    EXPECT_NEAR(y(false, 8), 45.0 - 270.0 * kDt, 1e-3);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_sound_page_pointer_speed.address), 270.0f);
}

}  // namespace
}  // namespace menu_objects_test
