// Projectile parts: creation from the part pool with the inputs in s1..s4 (an empty pool makes no
// node), and placement by mode with the stretch and tilt rules of the flags, on the real matrix
// copy.
#include <gtest/gtest.h>

#include "game/gametype_overlay/projectile_parts.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "tests/game/gametype_overlay/overlay_machine.h"

namespace gametype_overlay_test {
namespace {

using runtime::mem_f32;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u32;
namespace pr = game::projectile;
namespace part = game::projectile_part;

constexpr std::uint32_t kProjectile = core_services_test::kScratch;
// The node number that the recorded scene call returns. It is expected in the part's node field
// and reused as the parent of a second part.
constexpr std::uint32_t kNode = 41;
// The two factors differ, so a scaled element tells which was applied, and as powers of two they
// keep the exact float comparisons valid.
constexpr float kLong = 4.0f;
constexpr float kShort = 2.0f;

// A test creates a part, stores its address in the projectile record and then places it. The pool
// is real; adding a scene node and tilting are recorded calls.
class ProjectileParts : public OverlayTest {
protected:
    ProjectileParts() {
        test_support::GuestMachine::register_rows(game::projectile_part_rows());
        calls_.add("add", game::routine::scene_node_add, 4).returns({kNode});
        // Logs the angle from float register 12 and leaves the matrix alone, so the element checks
        // see the stretch only.
        calls_.add("tilt", game::routine::mat3_rotate_x, [](std::uint8_t*, runtime::GuestCpuContext* ctx) {
            return "tilt(" + std::to_string(runtime::fpr_float(*ctx, 12)) + ")";
        });
        // Each definition gets its own word, so the log shows which index was looked up: index 3
        // gives 0xD003 = 53251.
        for (std::uint32_t i = 0; i < 10; ++i)
            write_u32(rdram(), game::g_overlay_b_object_defs_a.address + 4 * i, 0xD000u + i);
        write_f32(rdram(), game::kOverlayBPartStretchLong, kLong);
        write_f32(rdram(), game::kOverlayBPartStretchShort, kShort);
        write_f32(rdram(), game::kOverlayBPartTilt, 0.5f);
        pools(2);
        for (std::uint32_t k = 0; k < 9; ++k) {
            // The values 1 to 9 make each element recognisable after the copy, and distinct from
            // the identity used by the fixed mode.
            write_f32(rdram(), kProjectile + pr::kMatrix + 4 * k, static_cast<float>(k + 1));
            write_f32(rdram(), game::kIdentityMatrix + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
        }
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram(), kProjectile + pr::kPosition + 4 * k, 10.0f + k);
    }
    // Sets up the part pool afresh with room for the given number of parts, so parts made earlier
    // no longer take up space.
    void pools(std::uint32_t parts) {
        call()
            .u32(game::g_overlay_b_pool_60.address)
            .u32(game::g_overlay_b_pool_60_items.address)
            .u32(60)
            .u32(parts)
            .u32(0)
            .call(game::routine::pool_list_init);
    }
    // The log is cleared first and so covers this call only. The parent is signed, since -1 is
    // passed as well as node numbers, and is therefore sign-extended into its register.
    std::uint32_t create(std::uint32_t definition, std::int32_t parent, std::uint32_t flags, std::uint32_t bare) {
        calls_.clear();
        ctx().r[runtime::kS1] = definition;
        ctx().r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(parent));
        ctx().r[runtime::kS3] = flags;
        ctx().r[runtime::kS4] = bare;
        return call().call(game::routine::overlay_b_part_create);
    }
    // The projectile goes in through s1 and the mode as a normal argument. Mode 0 takes the
    // projectile's matrix, 1 the identity, and 2 keeps what the part already holds.
    Log place(std::int32_t mode) {
        calls_.clear();
        ctx().r[runtime::kS1] = runtime::sign_extend(kProjectile);
        call().s32(mode).call(game::routine::overlay_b_projectile_part_place);
        return calls_.log();
    }
    float at(std::uint32_t r, std::uint32_t element) { return mem_f32(rdram(), r + part::kMatrix + 4 * element); }
};

TEST_F(ProjectileParts, APartTakesItsDefinitionParentAndFlagsFromTheSavedRegisters) {
    const std::uint32_t r = create(3, 7, 0x2000, 0);
    ASSERT_NE(r, 0u);
    // The third register's 0x2000 is logged as 8192. With the last input 0, the node is given the
    // address 8 bytes into the part as its transform.
    EXPECT_EQ(calls_.log(), (Log{"add(53251," + std::to_string(static_cast<std::int32_t>(r + 8)) + ",7,8192)"}));
    EXPECT_EQ(mem_u32(rdram(), r + part::kNode), kNode);
    // The parent is the node number of the first part, not its address. A last input of 1 makes
    // the transform argument 0.
    const std::uint32_t child = create(5, static_cast<std::int32_t>(kNode), 0x2080, 1);
    EXPECT_EQ(calls_.log(), (Log{"add(53253,0,41,8320)"}));  // no transform of its own
    EXPECT_NE(child, r);
}

TEST_F(ProjectileParts, AnEmptyPartPoolGivesZeroAndMakesNoNode) {
    pools(1);
    // Takes the only part, so the next creation finds the pool empty.
    ASSERT_NE(create(2, -1, 0, 0), 0u);
    EXPECT_EQ(create(2, -1, 0, 0), 0u);
    EXPECT_TRUE(calls_.log().empty());
}

TEST_F(ProjectileParts, PlacingStretchesAndTiltsByKindAndFlags) {
    struct Case {
        const char* name;
        std::int8_t kind;
        std::uint8_t flags;
        float third_row_factor;
        bool tilted;
    };
    // Kinds 1 and 8 stretch only with 0x80 and 0x10 together. Kind 0 takes the short factor for
    // 0x20 and the long one for 0xC0. Bit 0x02 tilts kinds 2 and 3 without stretching them.
    const Case cases[] = {
        {"kind 1 touched in countdown", 1, 0x90, kLong, false}, {"kind 8 touched in countdown", 8, 0x90, kLong, false},
        {"kind 1 countdown only", 1, 0x10, 1.0f, false},        {"kind 1 touched later", 1, 0xA0, 1.0f, false},
        {"kind 0 countdown", 0, 0x20, kShort, false},           {"kind 0 touched in countdown", 0, 0xC0, kLong, false},
        {"kind 0 after the countdown", 0, 0x80, 1.0f, false},   {"kind 3 bounced", 3, 0x02, 1.0f, true},
        {"kind 2 bounced in countdown", 2, 0x12, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses up one part, so a pool of two would run out before the nine cases are
        // done.
        pools(2);
        const std::uint32_t r = create(1, -1, 0, 0);
        write_u32(rdram(), kProjectile + pr::kPart, r);
        runtime::write_u8(rdram(), kProjectile + pr::kKind, static_cast<std::uint8_t>(c.kind));
        runtime::write_u8(rdram(), kProjectile + pr::kFlags, c.flags);
        EXPECT_EQ(place(0), c.tilted ? Log{"tilt(0.500000)"} : Log{});
        EXPECT_EQ(mem_f32(rdram(), r + part::kPosition + 8), 12.0f);
        EXPECT_EQ(at(r, 0), 1.0f);
        EXPECT_EQ(at(r, 5), 6.0f);
        // Only the third row is stretched: for kind 0 with 0xC0, element 6 becomes 7 x 4 = 28,
        // while element 5 above it stays 6.
        EXPECT_EQ(at(r, 6), 7.0f * c.third_row_factor);
        EXPECT_EQ(at(r, 8), 9.0f * c.third_row_factor);
    }
}

TEST_F(ProjectileParts, TheFixedModeTakesTheIdentityAndKeepingStretchesAgain) {
    const std::uint32_t r = create(1, -1, 0, 0);
    write_u32(rdram(), kProjectile + pr::kPart, r);
    runtime::write_u8(rdram(), kProjectile + pr::kKind, 0);
    runtime::write_u8(rdram(), kProjectile + pr::kFlags, 0x20);
    place(1);
    EXPECT_EQ(at(r, 0), 1.0f);
    EXPECT_EQ(at(r, 1), 0.0f);
    // The short stretch applies to the identity as well: 1 x 2 = 2.
    EXPECT_EQ(at(r, 8), kShort);
    place(2);
    // Keeping the matrix does not undo the earlier stretch, so the factor builds up with each
    // placement: 2 x 2 = 4. The first row is still unscaled.
    EXPECT_EQ(at(r, 8), kShort * kShort);
    EXPECT_EQ(at(r, 0), 1.0f);
}

TEST_F(ProjectileParts, AProjectileWithoutAPartIsPlacedNowhere) {
    write_u32(rdram(), kProjectile + pr::kPart, 0);
    // Bits that stretch or tilt in the cases above, set here to show that neither happens without
    // a part.
    runtime::write_u8(rdram(), kProjectile + pr::kFlags, 0x22);
    // Fills the first 64 bytes of memory with a pattern, so that a stray write there would show.
    for (std::uint32_t k = 0; k < 16; ++k) write_u32(rdram(), 0x80000000u + 4 * k, 0xABCDABCDu);
    EXPECT_TRUE(place(0).empty());
    for (std::uint32_t k = 0; k < 16; ++k) EXPECT_EQ(mem_u32(rdram(), 0x80000000u + 4 * k), 0xABCDABCDu);
}

}  // namespace
}  // namespace gametype_overlay_test
