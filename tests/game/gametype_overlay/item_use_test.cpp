// Game type 6's item frame over scripted frames on the real pools and matrix copy, with recording
// fakes for the aim, the effects, rotations, random numbers, sounds, nodes, trails and the
// projectile update: cooldown, uses, dropping, kind 5's handling restored, the fire buttons, the
// launch table, muzzle offsets, kind 1's casing and its fall, the held kind 3, an exhausted pool,
// the flashes released before the projectile update, and a vehicle without a control record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/item_use.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s8;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;
namespace ov = game::overlay_vehicle;
namespace pr = game::projectile;
namespace cs = game::casing;

// Control record of vehicle 0. Its pressed-button words are at +0x04 and +0x08, and the masks for
// dropping and firing at +0x30 and +0x3C.
constexpr std::uint32_t kUseControl = 0x80620000u;
constexpr std::uint32_t kFire = 0x8000;
constexpr std::uint32_t kDrop = 0x2000;
constexpr float kCooldown = 0.75f;
constexpr std::uint32_t kTrailMade = 0x80610000u;

// Rotation angles are passed in f12 and not in the integer registers, so the log line is written
// by hand. %g keeps exact values short, as in "yaw(-0.375)".
std::string describe_angle(const char* name, runtime::GuestCpuContext* ctx) {
    char text[40];
    std::snprintf(text, sizeof(text), "%s(%g)", name, runtime::fpr_float(*ctx, 12));
    return text;
}

// Puts one vehicle with a control record, real pools and known tuning values in guest memory.
// Tests choose the item with hold(), the input with buttons(), and run the whole item routine with
// frame(). Since the projectile update is a fake, a launched projectile keeps its launch values
// and stays in its pool until a test removes it.
class ItemUse : public OverlayTest {
protected:
    ItemUse() {
        test_support::GuestMachine::register_rows(game::item_use_rows());
        // Each row gives a pool's header, item storage, item size and item count. The guest's own
        // init routine links them, so item order, use counts and running out behave as in the
        // game.
        for (auto [header, items, size, n] :
             {std::tuple{game::g_overlay_b_pool_104.address, game::g_overlay_b_pool_104_items.address, 104u, 24u},
              std::tuple{game::g_overlay_b_pool_72.address, game::g_overlay_b_pool_72_items.address, 72u, 30u},
              std::tuple{game::g_overlay_b_pool_8.address, game::g_overlay_b_pool_8_items.address, 8u, 24u}})
            call().u32(header).u32(items).u32(size).u32(n).u32(0).call(game::routine::pool_list_init);
        // Values with exact binary fractions, so that sums and halves can be compared with ==
        // instead of a tolerance.
        const std::pair<std::uint32_t, float> data[] = {
            {game::kOverlayBCooldown, kCooldown},     {game::kOverlayBKind2Timer, 6.0f},
            {game::kOverlayBKind1Cooldown, 0.125f},   {game::kOverlayBKind1YawRange, 0.5f},
            {game::kOverlayBKind1YawOffset, 0.125f},  {game::kOverlayBKind1PitchRange, 1.0f},
            {game::kOverlayBKind1PitchOffset, 0.25f}, {game::kOverlayBCasingRollRange, 2.0f},
            {game::kOverlayBCasingRoll, 0.5f},        {game::kOverlayBCasingLifeRange, 0.5f},
            {game::kOverlayBCasingThrow, 0.5f},       {game::g_gravity.address, 10.0f},
        };
        for (const auto& [address, value] : data) write_f32(rdram(), address, value);
        set_players(1);
        set_frame_seconds(0.25f);
        // Identity orientation: muzzle and casing offsets are then added to the position
        // unrotated, and forward is plain +z.
        for (std::uint32_t k = 0; k < 9; ++k)
            write_f32(rdram(), v() + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        set_vec(v() + ov::kPosition, {100, 200, 300});
        set_vec(v() + ov::kVelocity, {1, 2, 3});
        write_u32(rdram(), v() + ov::kControl, kUseControl);
        write_u32(rdram(), kUseControl + 0x30, kDrop);
        write_u32(rdram(), kUseControl + 0x3C, kFire);
        hold(0, 3);
        // Kind k plays sound 60 + k, so the log shows which kind was fired.
        for (std::uint32_t k = 0; k < 9; ++k) write_u32(rdram(), game::kOverlayBItemSounds + 4 * k, 60 + k);
        // The faked aim leaves the vehicle's pitch and yaw alone, so angles written by a test
        // reach the launch unchanged.
        calls_.add("aim", game::routine::overlay_b_item_aim, 1);
        calls_.add("effects", game::routine::overlay_b_vehicle_effects_update,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
                       // The effects routine gets its inputs in the saved registers s0, s2, s3 and
                       // s5, so the fake logs those instead of the usual argument registers.
                       char text[80];
                       std::snprintf(
                           text, sizeof(text), "effects(%X,%X,%X,%d)", runtime::guest_address(ctx->r[runtime::kS0]),
                           runtime::guest_address(ctx->r[runtime::kS2]), runtime::guest_address(ctx->r[runtime::kS3]),
                           static_cast<int>(ctx->r[runtime::kS5]));
                       return std::string(text);
                   });
        calls_.add("yaw", game::routine::mat3_rotate_y,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return describe_angle("yaw", ctx); });
        calls_.add("pitch", game::routine::mat3_rotate_x,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return describe_angle("pitch", ctx); });
        calls_.add("roll", game::routine::mat3_rotate_z,
                   [](std::uint8_t*, runtime::GuestCpuContext* ctx) { return describe_angle("roll", ctx); });
        // Random numbers: half the range.
        calls_.add("rand", game::routine::rand_float, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            runtime::set_fpr_float(*ctx, 0, runtime::fpr_float(*ctx, 12) * 0.5f);
            return std::string();
        });
        calls_.add("sound", game::routine::sound_play_if_enabled, 4);
        calls_.add("add", game::routine::scene_node_add, 4).returns({77});
        calls_.add("free", game::routine::scene_node_free_single, 1);
        calls_.add("release", game::routine::ui_element_release, 1);
        calls_.add("trail", game::routine::overlay_b_trail_create, 1).returns({kTrailMade});
        calls_.add("update", game::routine::overlay_b_func_8038E114, 0);
        calls_.add("trails", game::routine::overlay_b_trails_update, 0);
    }
    std::uint32_t v() const { return vehicle(0); }
    // The use count is a signed byte: -1 stands for unlimited uses and is stored as 0xFF.
    void hold(std::uint8_t kind, std::int8_t uses) {
        write_u8(rdram(), v() + ov::kItemKind, kind);
        write_u8(rdram(), v() + ov::kItemUses, static_cast<std::uint8_t>(uses));
    }
    void buttons(std::uint32_t first, std::uint32_t second = 0) {
        write_u32(rdram(), kUseControl + 0x04, first);
        write_u32(rdram(), kUseControl + 0x08, second);
    }
    Log frame() {
        Log log = run(game::routine::overlay_b_func_8038FCE0);
        log.erase(std::remove(log.begin(), log.end(), std::string("rand")), log.end());
        return log;
    }
    // Takes the head of the pool's used list. Tests that look into a projectile remove it before
    // the next shot, so that the head is sure to be the new one.
    std::uint32_t projectile() {
        return mem_u32(rdram(), game::g_overlay_b_pool_104.address + game::pool_list::kFirstUsed);
    }
    std::string aim() { return "aim(" + std::to_string(static_cast<std::int32_t>(v())) + ")"; }
};

TEST_F(ItemUse, ACooldownThatRunsOutThisFrameLetsTheVehicleFireAtOnce) {
    // 0.125 left is less than the 0.25 frame, so the cooldown is used up before the fire test of
    // the same frame.
    write_f32(rdram(), v() + ov::kItemCoolDown, 0.125f);
    buttons(kFire);
    // The exact order matters: aiming comes before the launch that uses its angles, and the
    // projectile and trail updates come last, so they already see the new shot.
    EXPECT_EQ(frame(), (Log{aim(), "sound(60,0,1,1)", "pitch(0)", "update", "trails"}));
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
    // The shot sets the full 0.75 and not 0.75 less the overshoot of 0.125.
    EXPECT_EQ(mem_f32(rdram(), v() + ov::kItemCoolDown), kCooldown);
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kCountdown), 6);
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), 2);
    EXPECT_EQ(frame(), (Log{aim(), "update", "trails"}));  // cooling down: 0.75 - 0.25 left
    EXPECT_EQ(mem_f32(rdram(), v() + ov::kItemCoolDown), 0.5f);
}

TEST_F(ItemUse, TheLastUseIsTakenByTheShotAndTheItemBecomesTheBasicOneNextFrame) {
    hold(6, 1);
    // A pitch that is not zero, so that the later check for 0 shows the change to the basic item
    // resetting the aim.
    write_f32(rdram(), v() + game::item_aim::kPitch, 0.25f);
    buttons(kFire);
    frame();
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), 0);
    // Without this the 0.75 cooldown would outlast the next frame, and the basic item's first shot
    // could not be seen.
    write_f32(rdram(), v() + ov::kItemCoolDown, 0.0f);
    frame();
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 8);
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), -1);
    EXPECT_EQ(mem_f32(rdram(), v() + game::item_aim::kPitch), 0.0f);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 2u);  // the basic item fired at once
    // Three more shots bring the pool from 2 to 5 while the count stays at -1, so an unlimited
    // item is not counted down.
    for (int f = 0; f < 3; ++f) {
        write_f32(rdram(), v() + ov::kItemCoolDown, 0.0f);
        frame();
    }
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), -1);  // unlimited
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 5u);
}

TEST_F(ItemUse, OnlyTheRapidItemAlsoFiresOnTheSecondButtonWord) {
    // The fire bit is set in the second word alone. Kind 0 ignores it; kind 1 fires on the same
    // input.
    buttons(0, kFire);
    frame();
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 0u);
    hold(1, 3);
    frame();
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
}

TEST_F(ItemUse, DroppingTheShieldKeepsItsHandlingButRunningOutRestoresIt) {
    // A box row is four floats, so model 2 starts at byte 32. The second value, 2, must not enter
    // the length checked below: with it the root would be that of 173, not of 169 = 13 x 13.
    write_f32(rdram(), game::kCollisionBoxes + 16 * 2, 3.0f);
    write_f32(rdram(), game::kCollisionBoxes + 16 * 2 + 4, 2.0f);
    write_f32(rdram(), game::kCollisionBoxes + 16 * 2 + 8, 4.0f);
    write_f32(rdram(), game::kCollisionBoxes + 16 * 2 + 12, 12.0f);
    write_u8(rdram(), race(0) + game::overlay_race::kModel, 2);
    const std::uint32_t handling[] = {0xFC, 0x108, 0x654};
    // 99 marks the three handling fields, so that a field left alone can be told from one that was
    // restored.
    for (std::uint32_t at : handling) write_f32(rdram(), race(0) + at, 99.0f);

    hold(5, 2);
    // Both buttons in one frame: the drop is handled first, and the fire press then belongs to the
    // basic item.
    buttons(kDrop | kFire);
    frame();
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 8);
    for (std::uint32_t at : handling) EXPECT_EQ(mem_f32(rdram(), race(0) + at), 99.0f);
    // The basic item it was left with goes on through the fire test in the same frame.
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
    write_f32(rdram(), v() + ov::kItemCoolDown, 0.0f);

    // Zero uses without the drop button takes the other way to the basic item, the one that writes
    // the handling fields back from the model's box.
    hold(5, 0);
    buttons(0);
    frame();
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 8);
    EXPECT_EQ(mem_f32(rdram(), race(0) + 0xFC), 3.0f);
    EXPECT_EQ(mem_f32(rdram(), race(0) + 0x108), 3.0f);
    EXPECT_EQ(mem_f32(rdram(), race(0) + 0x654), 13.0f);  // sqrt(3^2 + 4^2 + 12^2)
    // The shield itself is never fired.
    hold(5, 2);
    // The cooldown is 0 and fire is pressed, so nothing but the kind holds the shot back. The one
    // projectile counted is still the basic item's from the first frame.
    buttons(kFire);
    frame();
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
}

TEST_F(ItemUse, EachKindLaunchesWithItsTableRow) {
    // One row per kind fired by button. Kinds 3 and 5 are left out, as 3 is made without a press
    // and 5 is never fired. turns lists the rotations in the order they are applied, and a trail
    // of -1 means that none is made.
    struct Case {
        std::uint8_t kind;
        Log turns;
        float cooldown, timer, radius;
        Vec velocity;  // kind 4: (0, 0, speed)
        std::int32_t trail;
    };
    // Aim pitch 0.25, yaw 0.5; random numbers are half their range.
    const Case cases[] = {
        {0, {"pitch(0.25)"}, kCooldown, 4.0f, 0.5f, {0, 0, 0}, -1},
        {1, {"yaw(-0.375)", "pitch(0.5)", "roll(1.5)"}, 0.125f, 4.0f, 0.25f, {0, 0, 0}, -1},
        {2, {"pitch(0.5)"}, kCooldown, 6.0f, 15.0f, {1, 2, 78}, 1},
        {4, {}, 1.0f, 15.0f, 2.0f, {0, 0, 168}, 0},
        {6, {"pitch(0.25)"}, kCooldown, 10.0f, 1.0f, {1, 2, 53}, 2},
        {7, {}, 1.0f, 1.0f, 2.0f, {0, 0, 0}, -1},
        {8, {"yaw(-0.5)", "pitch(0.25)"}, kCooldown, 4.0f, 0.5f, {0, 0, 0}, -1},
    };
    buttons(kFire);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        hold(c.kind, 3);
        // Each pass has to clear the cooldown left by the previous shot and set the aim again, or
        // later rows would depend on earlier ones.
        write_f32(rdram(), v() + ov::kItemCoolDown, 0.0f);
        write_f32(rdram(), v() + game::item_aim::kPitch, 0.25f);
        write_f32(rdram(), v() + game::item_aim::kYaw, 0.5f);
        const Log log = frame();
        Log turns;
        for (const std::string& line : log)
            if (line.rfind("yaw", 0) == 0 || line.rfind("pitch", 0) == 0 || line.rfind("roll", 0) == 0)
                turns.push_back(line);
        // Kind 1 scatters around the aim. Yaw is -0.5 + (0.5 x 0.5 - 0.125) = -0.375, pitch 0.25 +
        // (1 x 0.5 - 0.25) = 0.5, and roll 2 x 0.5 + 0.5 = 1.5.
        EXPECT_EQ(turns, c.turns);
        const std::uint32_t p = projectile();
        EXPECT_EQ(mem_f32(rdram(), v() + ov::kItemCoolDown), c.cooldown);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kTimer), c.timer);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kRadius), c.radius);
        EXPECT_EQ(mem_f32(rdram(), p + pr::kAge), 0.0f);
        EXPECT_EQ(mem_u8(rdram(), p + pr::kFlags), pr::kFlagSpawn1);
        // Kinds 2 and 6 carry the vehicle's velocity (1, 2, 3) along: z is 3 + 75 = 78 and 3 + 50
        // = 53. Kind 4 takes no sideways part, and the other kinds start with zero velocity.
        expect_vec(get_vec(p + pr::kVelocity), c.velocity);
        EXPECT_EQ(std::count(log.begin(), log.end(), "sound(" + std::to_string(60 + c.kind) + ",0,1,1)"), 1);
        // Without a trail the link must be 0, also when the pool item was used before by a shot
        // that had one.
        EXPECT_EQ(mem_u32(rdram(), p + pr::kTrail), c.trail < 0 ? 0u : kTrailMade);
        if (c.trail >= 0) {
            EXPECT_EQ(std::count(log.begin(), log.end(), "trail(" + std::to_string(c.trail) + ")"), 1);
        }
        // Frees the item, so that projectile() finds the next kind's shot at the head of the list.
        call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    }
}

TEST_F(ItemUse, TheShotStartsAtTheMuzzleOffsetOfItsKindAndModel) {
    write_u8(rdram(), race(0) + game::overlay_race::kModel, 1);
    // Two offsets are added to the vehicle's position: one by kind (12 bytes each) and one by kind
    // and model (156-byte rows of 12-byte vectors). For x that is 100 + 1 + 10 = 111.
    set_vec(game::kOverlayBLaunchOffsets + 12 * 6, {1, 2, 3});
    set_vec(game::kOverlayBItemOffsets + 156 * 6 + 12, {10, 20, 30});
    set_vec(game::kOverlayBLaunchOffsets + 12 * 8, {-1, -2, -3});
    set_vec(game::kOverlayBItemOffsets + 156 * 8 + 12, {50, 50, 50});  // past the table: not read for kind 8
    buttons(kFire);
    hold(6, 3);
    frame();
    std::uint32_t p = projectile();
    expect_vec(get_vec(p + pr::kPosition), {111, 222, 333});
    // The previous position is the vehicle's own and not the muzzle, so the projectile's first
    // path segment begins at the vehicle.
    expect_vec(get_vec(p + pr::kPrevious), {100, 200, 300});
    call().u32(game::g_overlay_b_pool_104.address).u32(p).call(game::routine::pool_list_remove);
    hold(8, -1);
    write_f32(rdram(), v() + ov::kItemCoolDown, 0.0f);
    frame();
    p = projectile();
    // Only the offset by kind is added: 100 - 1 = 99. Had the second table been read, x would be
    // 149.
    expect_vec(get_vec(p + pr::kPosition), {99, 198, 297});
}

TEST_F(ItemUse, TheRapidItemThrowsACasingThatFallsAndIsReleased) {
    write_u8(rdram(), race(0) + game::overlay_race::kModel, 1);
    set_vec(game::kOverlayBCasingOffset, {1, 2, 3});
    set_vec(game::kOverlayBItemOffsets + 156 + 12, {4, 4, 4});
    hold(1, 3);
    buttons(kFire);
    const Log log = frame();
    // The casing's node is given the address 8 bytes into the pool item as its transform, so the
    // node depends on that item until it is freed.
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "add(" + std::to_string(0) + "," +
                             std::to_string(static_cast<std::int32_t>(game::g_overlay_b_pool_72_items.address + 8)) +
                             ",-1,0)"),
              1);
    const std::uint32_t d = game::g_overlay_b_pool_72_items.address;
    EXPECT_EQ(mem_u32(rdram(), d + cs::kNode), 77u);
    // Vehicle position plus casing offset plus kind 1's offset for model 1: 100 + 1 + 4 = 105. The
    // casing has not moved yet in the frame that makes it.
    expect_vec(get_vec(d + cs::kPosition), {105, 206, 307});
    EXPECT_EQ(mem_f32(rdram(), d + cs::kTimer), 0.75f);           // 0.5 + half of 0.5
    expect_vec(get_vec(d + cs::kVelocity), {0.5f, 15.0f, 1.5f});  // (vehicle velocity + 28 up) x 0.5
    // The fire button is still down, so the item is changed to one that throws no casing;
    // otherwise new casings would mix with this one.
    hold(0, 3);
    frame();  // dt 0.25: y velocity 15 - 0.25 x 10 x 2.5
    expect_vec(get_vec(d + cs::kVelocity), {0.5f, 8.75f, 1.5f});
    // Gravity is applied before the move, so the new velocity counts: 206 + 0.25 x 8.75 =
    // 208.1875.
    expect_vec(get_vec(d + cs::kPosition), {105.125f, 208.1875f, 307.375f});
    EXPECT_EQ(mem_f32(rdram(), d + cs::kTimer), 0.5f);
    frame();
    // The timer goes 0.5, 0.25, 0. Reaching exactly 0 already ends the casing, which frees its
    // node and returns its item to the pool.
    const Log last = frame();
    EXPECT_EQ(std::count(last.begin(), last.end(), "free(77)"), 1);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_72.address), 0u);
}

TEST_F(ItemUse, KindThreeIsMadeWithoutAButtonOnlyWhileNoneIsHeld) {
    hold(3, 2);
    write_u8(rdram(), race(0) + game::overlay_race::kOutOfPlay, 0);
    // No button was set, and the exact log shows that neither the aim nor a sound runs for this
    // kind here.
    EXPECT_EQ(frame(), (Log{"update", "trails"}));  // no sound: it plays at the launch
    EXPECT_EQ(mem_u32(rdram(), v() + ov::kHeldShot), 1u);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), 2);  // taken at the launch
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kCountdown), 0);
    // The held-shot flag from the first frame blocks a second projectile, so the pool still holds
    // one.
    frame();
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 1u);
}

TEST_F(ItemUse, AnExhaustedProjectilePoolSkipsTheShotWithoutUsingAnything) {
    // Takes items until the routine returns 0, its answer for an empty pool.
    while (call().u32(game::g_overlay_b_pool_104.address).call(game::routine::pool_take) != 0) {}
    buttons(kFire);
    // The aim and both updates still run; what is missing is the sound and the turn of a launch.
    EXPECT_EQ(frame(), (Log{aim(), "update", "trails"}));
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), 3);
    EXPECT_EQ(mem_f32(rdram(), v() + ov::kItemCoolDown), 0.0f);
    // The fire counter is set even though no projectile was made, whereas uses and cooldown change
    // only after an item has been obtained.
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kCountdown), 6);
}

TEST_F(ItemUse, EffectsRunInTheSavedRegistersAndFlashesGoBeforeTheProjectileUpdate) {
    // This flag bit makes the effects call happen; the exact logs of the tests that leave it clear
    // have no such line.
    write_u32(rdram(), v() + ov::kFlags, 0x2);
    const std::uint32_t flashes[] = {game::g_overlay_b_pool_8_items.address,
                                     game::g_overlay_b_pool_8_items.address + 8};
    for (std::uint32_t item : flashes) {
        // The pool hands out its items in storage order, so the two flashes are known to be the
        // first two 8-byte items. Their second word holds the element to release.
        ASSERT_EQ(call().u32(game::g_overlay_b_pool_8.address).call(game::routine::pool_take), item);
        write_u32(rdram(), item + 4, 0x80630000u + item % 0x100);
    }
    // Marker values: the routine uses these registers to pass inputs to the effects, so it has to
    // save them and put them back for its caller.
    ctx().r[runtime::kS0] = 0x1234;
    ctx().r[runtime::kS5] = 0x5678;
    const Log log = frame();
    char effects[80];
    std::snprintf(effects, sizeof(effects), "effects(%X,%X,%X,0)", v() + ov::kFlags, v(), race(0));
    // Effects, aim, two releases, update and trails make six. The size is asserted first because
    // the checks below index the log.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], effects);
    EXPECT_EQ(log[2].rfind("release(", 0), 0u);
    EXPECT_EQ(log[3].rfind("release(", 0), 0u);
    EXPECT_EQ(log[4], "update");
    EXPECT_EQ(log[5], "trails");
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_8.address), 0u);
    EXPECT_EQ(ctx().r[runtime::kS0], 0x1234u);
    EXPECT_EQ(ctx().r[runtime::kS5], 0x5678u);
}

TEST_F(ItemUse, AVehicleWithoutAControlRecordPressesNothing) {
    write_u32(rdram(), v() + ov::kControl, 0);
    // A null record would be read from here. With 64 bytes of ones, the words at +0x04, +0x08,
    // +0x30 and +0x3C would all look pressed and matched, so any read through the null pointer
    // would drop the item or fire it.
    for (std::uint32_t k = 0; k < 16; ++k) write_u32(rdram(), 0x80000000u + 4 * k, 0xFFFFFFFFu);
    frame();
    EXPECT_EQ(mem_u8(rdram(), v() + ov::kItemKind), 0);  // not dropped through words at address 0
    EXPECT_EQ(mem_s8(rdram(), v() + ov::kItemUses), 3);
    EXPECT_EQ(pool_in_use(game::g_overlay_b_pool_104.address), 0u);
}

}  // namespace
}  // namespace gametype_overlay_test
