// The computer pace control against a double-precision model of its formulas written here:
// lerp_clamped's ends and span, each target case (leader, last, middle, rival), the rival
// pairing, the start phase, the demo race, and the one-step-a-frame ramp.
#include "game/world/computer_pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

// Small fields of vehicles are written to guest memory, the pace update runs for a frame, and the
// two speed factors it leaves per vehicle are compared with formulas computed here in doubles. The
// coefficients both sides use lie in a table at this base, which the fixture fills with known
// values. The target tests make the ramp's steps huge so that one frame shows the bare target, and
// the ramp test makes them small and follows the approach frame by frame. Calls depend on order:
// field() resets factors and partners, so special values are written after it and before update().
constexpr std::uint32_t kConstants = 0x80124000u;

// A distinct value for each coefficient K(low): 0.05 + 0.013 * its position.
double k_value(std::uint32_t low) { return 0.05 + 0.013 * static_cast<double>((low - 0x63C) / 4); }

// One vehicle of a test field. Kind 1 is a computer and 2 a player. Rank counts from 0 at the
// front. Gaps for the targets come from the progress, while x decides how near two vehicles are
// for the rival pairing, so the two can be set independently.
struct Vehicle {
    std::int8_t kind;
    std::int8_t rank;
    float progress;
    float x;
    std::uint16_t paced;
};

class ComputerPace : public ::testing::Test {
protected:
    ComputerPace() {
        test_support::GuestMachine::register_rows(game::computer_pace_rows());
        // The fake stands in for the routine that runs at this address, so the places written by
        // field() are the ones the pace control works from.
        calls_.add("ranks", game::routine::vehicle_pace_update);
        // Fills 108 words, one for each coefficient. As the values all differ, a formula that
        // reads the wrong word gives a visibly wrong target: K(0x63C) is 0.05 and K(0x640) is
        // 0.063.
        for (std::uint32_t low = 0x63C; low <= 0x7E8; low += 4) {
            write_f32(rdram(), kConstants + low, static_cast<float>(k_value(low)));
        }
        write_f32(rdram(), game::kPaceEpsilon, 0.001f);
        // Past the start phase, which the last test enters with a clock of 4, so the gap formulas
        // apply by default.
        write_f32(rdram(), game::g_race_clock.address, 30.0f);
        write_u8(rdram(), game::g_pace_level.address, 2);
    }

    std::uint8_t* rdram() { return machine_.rdram(); }
    // Reads the stored float back, so the model starts from the same rounded coefficient as the
    // guest code and not from the exact double.
    float K(std::uint32_t low) { return mem_f32(rdram(), kConstants + low); }
    // Replaces the last three words of the table: the largest fall and rise of the first factor
    // per frame, then one step used both ways for the second. Must come after the constructor's
    // fill.
    void steps(float down, float up, float second) {
        write_f32(rdram(), kConstants + 0x7E0, down);
        write_f32(rdram(), kConstants + 0x7E4, up);
        write_f32(rdram(), kConstants + 0x7E8, second);
    }
    void field(const std::vector<Vehicle>& vehicles) {
        write_u8(rdram(), game::g_race_record_count.address, static_cast<std::uint8_t>(vehicles.size()));
        for (std::uint32_t v = 0; v < vehicles.size(); ++v) {
            const std::uint32_t r = game::vehicle_race_record(v), w = game::vehicle_record(v);
            write_u16(rdram(), r + game::race::kVehicleNumber, static_cast<std::uint16_t>(v));
            write_u8(rdram(), r + game::race::kDriverKind, static_cast<std::uint8_t>(vehicles[v].kind));
            write_u16(rdram(), r + game::race::kPaceControlled, vehicles[v].paced);
            // A record naming itself as partner has no rival; the pairing test expects this value
            // wherever no pair is made.
            write_u16(rdram(), r + game::race::kPacePartner, static_cast<std::uint16_t>(v));
            write_u8(rdram(), w + game::vehicle::kPlace, static_cast<std::uint8_t>(vehicles[v].rank));
            write_f32(rdram(), w + game::vehicle::kProgress, vehicles[v].progress);
            write_f32(rdram(), w + game::vehicle::kPosition, vehicles[v].x);
            // Both factors start at 1.0 in each new field, so no case inherits a value from the
            // one before.
            write_f32(rdram(), r + game::race::kDesiredSpeed, 1.0f);
            write_f32(rdram(), r + game::race::kTimeScaleFactor, 1.0f);
        }
    }
    void update() { machine_.call().call(game::routine::computer_pace_update); }
    float first(std::uint32_t v) { return mem_f32(rdram(), game::vehicle_race_record(v) + game::race::kDesiredSpeed); }
    float second(std::uint32_t v) {
        return mem_f32(rdram(), game::vehicle_race_record(v) + game::race::kTimeScaleFactor);
    }
    std::int16_t partner(std::uint32_t v) {
        return mem_s16(rdram(), game::vehicle_race_record(v) + game::race::kPacePartner);
    }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

// lerp_clamped as the Part states it, in double precision.
double model_lerp(double x1, double x0, double x, double y1, double y0, double eps) {
    // The ends may come in either order, so each order has its own checks. Outside the span the
    // nearer end's value is held, with no extrapolation.
    if (x0 > x1) {
        if (x < x1) return y1;
        if (x > x0) return y0;
    } else {
        if (x < x0) return y0;
        if (x > x1) return y1;
    }
    // Ends closer than eps give the mean of the two values, which avoids a division by almost
    // zero: 5 and 5.0005 with values 4 and 2 give 3.
    if (eps > std::fabs(x1 - x0)) return 0.5 * (y1 + y0);
    // With ends 200 and 0, values 2 and 1, and x = 50: 2 + (50 - 200) x 1 / 200 = 1.25.
    return y1 + (x - x1) * (y1 - y0) / (x1 - x0);
}

TEST_F(ComputerPace, LerpClampedHoldsTheEndsAndInterpolatesBetweenInEitherOrder) {
    struct Row {
        float x1, x0, x, y1, y0;
    };
    // The rows cover points inside, beyond and exactly on the ends, descending and ascending
    // spans, and one span narrower than eps.
    const std::vector<Row> rows = {
        {200, 0, 50, 2, 1},    {200, 0, -1, 2, 1},         {200, 0, 201, 2, 1},     {200, 0, 0, 2, 1},
        {200, 0, 200, 2, 1},   {-300, -60, -100, 3, 1},    {-300, -60, -400, 3, 1}, {-300, -60, 0, 3, 1},
        {5, 5.0005f, 5, 4, 2}, {-150, 0, -75, 0.5f, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x1) + " " + std::to_string(row.x0) + " " + std::to_string(row.x));
        auto& ctx = machine_.ctx();
        // The routine takes its five inputs in f12 to f20, even registers only, so they are set by
        // hand and not passed through the call helper.
        runtime::set_fpr_float(ctx, 12, row.x1);
        runtime::set_fpr_float(ctx, 14, row.x0);
        runtime::set_fpr_float(ctx, 16, row.x);
        runtime::set_fpr_float(ctx, 18, row.y1);
        runtime::set_fpr_float(ctx, 20, row.y0);
        runtime::GuestCall call = machine_.call();
        call.call(game::routine::lerp_clamped);
        EXPECT_NEAR(call.result_f32(), model_lerp(row.x1, row.x0, row.x, row.y1, row.y0, 0.001), 1e-6);
    }
}

// One target case: the field, the vehicle watched, and the model's targets (T7EC, T7F0).
struct Case {
    const char* name;
    std::vector<Vehicle> field;
    std::uint32_t watched;
    std::int16_t watched_partner;  // set before the frame for a vehicle keeping its own partner
    // Returns the expected first and second factor. k falls as the pace level rises, q grows with
    // the rank, and K looks up a coefficient.
    std::function<std::pair<double, double>(double k, double q, const std::function<double(std::uint32_t)>& K)> model;
};

TEST_F(ComputerPace, EachTargetCaseMatchesTheFormulasInDoublePrecision) {
    // Huge steps: one frame reaches the targets, so the stored factors are the targets.
    steps(1000.0f, 1000.0f, 1000.0f);
    const double eps = 0.001;
    // Reorders the arguments so that a case reads as "fa at x0, fb at x1, taken at x".
    auto lerp = [eps](double x0, double y0, double x1, double y1, double x) {
        return model_lerp(x1, x0, x, y1, y0, eps);
    };
    // A spacing along x wide enough that vehicles are not taken as near each other unless a case
    // puts them together.
    const float far = 1000.0f;
    using KF = std::function<double(std::uint32_t)>;
    const std::vector<Case> cases = {
        {"L1 leader, gap 100",
         {{1, 0, 600, 0, 1}, {1, 1, 500, far, 1}, {1, 2, 100, 2 * far, 1}},
         0,
         -1,
         [&](double k, double q, const KF& K) {
             // The gap of 100 lies halfway between 0 and 200, so the second factor is the mean of
             // fa and fb. The first takes the plain value fo.
             const double fa = (k * K(0x6A8) + K(0x6AC)) - q * (k * K(0x6B0) + K(0x6B4));
             const double fb = 1 - q * (k * K(0x6A0) + K(0x6A4));
             const double fo = (k * K(0x6B8) + 1) - q * (k * K(0x6BC) + K(0x6C0));
             return std::make_pair(fo, lerp(0, fa, 200, fb, 100));
         }},
        {"L2 leader, gap 300",
         {{1, 0, 800, 0, 1}, {1, 1, 500, far, 1}, {1, 2, 100, 2 * far, 1}},
         0,
         -1,
         [&](double k, double q, const KF& K) {
             // Past 200 the roles swap: the first factor is interpolated and the second is plain.
             // 300 lies a third of the way from fa at 200 to fb at 500.
             const double fa = (1 + k * K(0x6CC)) - q * (k * K(0x6D0) + K(0x6D4));
             const double fb = K(0x6C8) - q * (0.5 * k + K(0x6C4));
             const double fo = 1 - q * (k * K(0x6D8) + K(0x6DC));
             return std::make_pair(lerp(200, fa, 500, fb, 300), fo);
         }},
        {"E1 last, gap -200",
         {{1, 0, 900, 0, 1}, {1, 1, 700, far, 1}, {1, 2, 500, 2 * far, 1}},
         2,
         -1,
         [&](double k, double q, const KF& K) {
             // Gaps to a vehicle ahead are negative: 500 - 700 = -200, two thirds of the way from
             // fa at -300 to fb at -150.
             const double fa = (k * K(0x6E8) + K(0x6EC)) - q * (k * K(0x6F0) + K(0x6F4));
             const double fb = 1 - q * (k * K(0x6E0) + K(0x6E4));
             const double fo = (k * K(0x6F8) + 1) - q * (k * K(0x6FC) + K(0x700));
             return std::make_pair(fo, lerp(-300, fa, -150, fb, -200));
         }},
        {"E2 last, gap -100",
         {{1, 0, 900, 0, 1}, {1, 1, 700, far, 1}, {1, 2, 600, 2 * far, 1}},
         2,
         -1,
         [&](double k, double q, const KF& K) {
             const double fa = K(0x714) - q * (0.5 * k + K(0x710));
             const double fb = (1 + k * K(0x704)) - q * (k * K(0x708) + K(0x70C));
             const double fo = 1 - q * (k * K(0x718) + K(0x71C));
             return std::make_pair(lerp(0, fa, -150, fb, -100), fo);
         }},
        {"M1 middle, da -100 db 50",
         {{1, 0, 700, 0, 1}, {1, 1, 600, far, 1}, {1, 2, 550, 2 * far, 1}},
         1,
         -1,
         [&](double k, double q, const KF& K) {
             // The gap ahead is 600 - 700 = -100 and the gap behind 600 - 550 = 50. Their mean m
             // is -25, so fb sits at -75, and -100 lies 100 / 125 = 0.8 of the way from fa at
             // -200.
             const double fa = (k * K(0x728) + K(0x72C)) - q * (k * K(0x730) + K(0x734));
             const double fb = 1 - q * (k * K(0x720) + K(0x724));
             const double fo = (1 + k * K(0x738)) - q * (k * K(0x73C) + K(0x740));
             const double m = (50.0 + -100.0) / 2;
             return std::make_pair(fo, lerp(-200, fa, -100 - m, fb, -100));
         }},
        {"M2 middle, da -20 db 100",
         {{1, 0, 620, 0, 1}, {1, 1, 600, far, 1}, {1, 2, 500, 2 * far, 1}},
         1,
         -1,
         [&](double k, double q, const KF& K) {
             // Here the mean is 40, so fb sits at 60 and the gap behind of 100 lies 100 / 140 of
             // the way down from fa at 200. The first factor is the interpolated one, as the
             // vehicle ahead is the nearer.
             const double fa = K(0x754) - q * (0.5 * k + K(0x750));
             const double fb = (1 + k * K(0x744)) - q * (k * K(0x748) + K(0x74C));
             const double fo = 1 - q * (k * K(0x758) + K(0x75C));
             const double m = (100.0 + -20.0) / 2;
             return std::make_pair(lerp(200, fa, 100 - m, fb, 100), fo);
         }},
        // Two players side by side behind: crowded, so neither takes a rival.
        {"M3 more players behind, db 200",
         {{1, 0, 800, 0, 1}, {1, 1, 600, far, 1}, {2, 2, 400, 3 * far, 0}, {2, 3, 390, 3 * far, 0}},
         1,
         -1,
         [&](double k, double q, const KF& K) {
             // Only the gap behind counts: 600 - 400 = 200, a seventh of the way from fa at 150 to
             // fb at 500.
             const double fa = (1 + k * K(0x7CC)) - q * (k * K(0x7D0) + K(0x7D4));
             const double fb = K(0x7C8) - q * (0.5 * k + K(0x7C4));
             const double fo = 1 - q * (k * K(0x7D8) + K(0x7DC));
             return std::make_pair(lerp(150, fa, 500, fb, 200), fo);
         }},
        {"M4 more players behind, db 100",
         {{1, 0, 800, 0, 1}, {1, 1, 600, far, 1}, {2, 2, 500, 3 * far, 0}, {2, 3, 390, 3 * far, 0}},
         1,
         -1,
         [&](double k, double q, const KF& K) {
             const double fa = (k * K(0x7A8) + K(0x7AC)) - q * (k * K(0x7B0) + K(0x7B4));
             const double fb = 1 - q * (k * K(0x7A0) + K(0x7A4));
             const double fo = (1 + k * K(0x7B8)) - q * (k * K(0x7BC) + K(0x7C0));
             return std::make_pair(fo, lerp(0, fa, 150, fb, 100));
         }},
        {"M5 players ahead, da -200",
         {{2, 0, 900, 0, 0}, {2, 1, 800, 0, 0}, {1, 2, 600, 2 * far, 1}, {1, 3, 400, 3 * far, 1}},
         2,
         -1,
         [&](double k, double q, const KF& K) {
             // The mirror image, with the players in front: the gap ahead of 600 - 800 = -200
             // decides, and the computer 200 behind has no part in it.
             const double fa = (k * K(0x768) + K(0x76C)) - q * (k * K(0x770) + K(0x774));
             const double fb = 1 - q * (k * K(0x760) + K(0x764));
             const double fo = (1 + k * K(0x778)) - q * (k * K(0x77C) + K(0x780));
             return std::make_pair(fo, lerp(-300, fa, -150, fb, -200));
         }},
        {"M6 players ahead, da -100 db 200",
         {{2, 0, 900, 0, 0}, {2, 1, 700, 0, 0}, {1, 2, 600, 2 * far, 1}, {1, 3, 400, 3 * far, 1}},
         2,
         -1,
         [&](double k, double q, const KF& K) {
             const double fa = K(0x794) - q * (0.5 * k + K(0x790));
             const double fb = (1 + k * K(0x784)) - q * (k * K(0x788) + K(0x78C));
             const double fo = 1 - q * (k * K(0x798) + K(0x79C));
             return std::make_pair(lerp(0, fa, -150, fb, -100), fo);
         }},
        // A lonely player between two computers, the one ahead nearer: it becomes the rival.
        {"P1 rival, gap -50",
         {{1, 0, 550, 10, 1}, {2, 1, 600, 0, 0}, {1, 2, 300, 50, 1}},
         0,
         -1,
         [&](double k, double q, const KF& K) {
             // The gap to the rival is 550 - 600 = -50, which is short of the first point at -60,
             // so the lerp holds fa. The rival formulas win over the leader's, although this
             // vehicle has rank 0.
             const double fa = 1 - q * (k * K(0x660) + K(0x664));
             const double fb = (k * K(0x650) + K(0x654)) - q * (k * K(0x658) + K(0x65C));
             const double fo = (k * K(0x668) + 1) - q * (k * K(0x66C) + K(0x670));
             return std::make_pair(fo, lerp(-60, fa, -300, fb, -50));
         }},
        {"P2 rival, gap 30",
         {{1, 0, 630, 10, 1}, {2, 1, 600, 0, 0}, {1, 2, 300, 50, 1}},
         0,
         -1,
         [&](double k, double q, const KF& K) {
             // Again inside the first point: 30 is below 60, so the first factor is exactly fa.
             const double fa = (k * K(0x67C) + 1) - q * (k * K(0x680) + K(0x684));
             const double fb = K(0x678) - q * (0.5 * k + K(0x674));
             const double fo = 1 - q * (k * K(0x688) + K(0x68C));
             return std::make_pair(lerp(60, fa, 200, fb, 30), fo);
         }},
        // A paced player-driven record keeping a crowded player as its partner.
        {"P3 partner crowded",
         {{2, 0, 610, 5 * far, 1}, {2, 1, 600, 0, 0}, {2, 2, 590, 0, 0}, {1, 3, 100, 9 * far, 0}},
         0,
         1,
         [&](double k, double q, const KF& K) {
             // Neither target depends on a gap. The computer far behind is there because a field
             // without one is left unpaced.
             return std::make_pair((k * K(0x694) + 1) - q * (K(0x690) + k * K(0x698)),
                                   1 - q * (K(0x690) + k * K(0x69C)));
         }},
    };
    const KF Kd = [this](std::uint32_t low) { return static_cast<double>(K(low)); };
    // Level 2 gives k = 0.6. Level 5 gives k = 0 and q = 0, so each formula shrinks to its
    // constant term.
    for (const std::int8_t level : {2, 5}) {
        write_u8(rdram(), game::g_pace_level.address, static_cast<std::uint8_t>(level));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
            field(c.field);
            // Has to follow field(), which sets each vehicle's partner back to itself.
            if (c.watched_partner >= 0) {
                write_u16(rdram(), game::vehicle_race_record(c.watched) + game::race::kPacePartner,
                          static_cast<std::uint16_t>(c.watched_partner));
            }
            update();
            const double n = static_cast<double>(c.field.size());
            const double r = c.field[c.watched].rank;
            const double k = 1.0 - level / 5.0;
            // The rank as a share of the field: of three vehicles, the last has q = 1 and the
            // middle one 0.5. The leader counts as half a place, 0.25, and not as 0.
            const double q = level == 5 ? 0.0 : r == 0 ? 0.5 / (n - 1) : r / (n - 1);
            const auto [t7ec, t7f0] = c.model(k, q, Kd);
            EXPECT_NEAR(first(c.watched), t7ec, 2e-6);
            EXPECT_NEAR(second(c.watched), t7f0, 2e-6);
        }
    }
}

// Progress is 0 throughout, so the choice rests on the places and the distance along x. Only the
// neighbours in rank are candidates, and a tie goes to the one ahead. In the last row both players
// have computer 1 as a neighbour; the first player, 10 away, gets it, and the second falls back on
// computer 3, though it is 9000 away against 4990.
TEST_F(ComputerPace, LonelyPlayersTakeTheNearerQualifyingComputerAsRival) {
    struct Row {
        const char* shows;
        std::vector<Vehicle> field;
        std::vector<std::int16_t> partners;
    };
    const std::vector<Row> rows = {
        {"ahead nearer", {{1, 0, 0, 10, 1}, {2, 1, 0, 0, 0}, {1, 2, 0, -50, 1}}, {1, 1, 2}},
        {"behind nearer", {{1, 0, 0, 50, 1}, {2, 1, 0, 0, 0}, {1, 2, 0, -10, 1}}, {0, 1, 1}},
        {"equally near: ahead", {{1, 0, 0, 20, 1}, {2, 1, 0, 0, 0}, {1, 2, 0, -20, 1}}, {1, 1, 2}},
        {"only behind is a computer", {{2, 0, 0, 5000, 0}, {2, 1, 0, 0, 0}, {1, 2, 0, -50, 1}}, {0, 1, 1}},
        {"two players near each other: none", {{1, 0, 0, 100, 1}, {2, 1, 0, 0, 0}, {2, 2, 0, 0, 0}}, {0, 1, 2}},
        {"a computer is rival to one player only",
         {{2, 0, 0, 5000, 0}, {1, 1, 0, 4990, 1}, {2, 2, 0, 0, 0}, {1, 3, 0, -9000, 1}},
         {0, 0, 2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        field(row.field);
        for (std::uint32_t v = 0; v < row.field.size(); ++v) {
            write_u16(rdram(), game::vehicle_race_record(v) + game::race::kPacePartner, static_cast<std::uint16_t>(v));
        }
        update();
        // The pairing is noted on the computer's record, which names its player; the player's own
        // record keeps naming itself.
        for (std::uint32_t v = 0; v < row.partners.size(); ++v) EXPECT_EQ(partner(v), row.partners[v]) << v;
    }
}

TEST_F(ComputerPace, FactorsMoveOneStepAFrameTowardTheirTargets) {
    // Three different steps, so that a mix-up of rise, fall and second factor would show in the
    // first frames.
    steps(0.01f, 0.02f, 0.005f);
    // P3's targets do not depend on the factors: a paced record keeping a crowded partner.
    const std::vector<Vehicle> vehicles = {
        {2, 0, 610, 5000, 1}, {2, 1, 600, 0, 0}, {2, 2, 590, 0, 0}, {1, 3, 0, 9000, 0}};
    field(vehicles);
    write_u16(rdram(), game::vehicle_race_record(0) + game::race::kPacePartner, 1);
    // Level 2 from the constructor gives k = 0.6, and rank 0 among four vehicles gives q = 0.5 /
    // 3.
    const double k = 0.6, q = 0.5 / 3;
    const float t7ec = static_cast<float>((k * K(0x694) + 1) - q * (K(0x690) + k * K(0x698)));
    const float t7f0 = static_cast<float>(1 - q * (K(0x690) + k * K(0x69C)));
    float expect_first = 1.0f, expect_second = 1.0f;
    // The targets are about 1.113 and 0.910, so the first factor rises for 6 frames and the second
    // falls for 19. The remaining frames check that both hold still.
    for (int frame = 0; frame < 200; ++frame) {
        update();
        // The max and min cut the last step short, so the factor lands on the target and does not
        // swing around it.
        expect_first =
            t7ec < expect_first ? std::max(expect_first - 0.01f, t7ec) : std::min(expect_first + 0.02f, t7ec);
        expect_second =
            t7f0 < expect_second ? std::max(expect_second - 0.005f, t7f0) : std::min(expect_second + 0.005f, t7f0);
        // Looser than the target test, because single-precision rounding adds up over the steps of
        // the ramp.
        ASSERT_NEAR(first(0), expect_first, 1e-5) << frame;
        ASSERT_NEAR(second(0), expect_second, 1e-5) << frame;
    }
    EXPECT_NEAR(first(0), t7ec, 1e-5) << "reached and held";
}

TEST_F(ComputerPace, TheStartPhaseTheDemoAndARaceWithoutComputersSetFactorsDirectlyOrNotAtAll) {
    // The player leads, so the computers have places 1 and 2 but count as 0 and 1 among
    // themselves. The start phase uses that second count.
    const std::vector<Vehicle> vehicles = {{1, 1, 0, 0, 1}, {2, 0, 0, 0, 0}, {1, 2, 0, 0, 1}};
    write_f32(rdram(), game::g_race_clock.address, 4.0f);
    field(vehicles);
    write_f32(rdram(), game::vehicle_race_record(0) + game::race::kDesiredSpeed, 0.3f);
    update();
    EXPECT_EQ(first(0), 1.0f);
    // The first of the two computers gets the full share of K(0x640), 0.05 + 0.063 = 0.113, and
    // the last gets the bare 0.05.
    EXPECT_FLOAT_EQ(second(0), K(0x63C) + 1.0f * K(0x640)) << "first of two computers";
    EXPECT_FLOAT_EQ(second(2), K(0x63C));
    EXPECT_EQ(mem_s16(rdram(), game::vehicle_record(0) + game::vehicle::kComputerPosition), 0);
    EXPECT_EQ(mem_s16(rdram(), game::vehicle_record(2) + game::vehicle::kComputerPosition), 1);

    write_f32(rdram(), game::g_race_clock.address, 30.0f);
    write_u32(rdram(), game::g_game_mode.address, 0x8);
    field(vehicles);
    write_f32(rdram(), game::vehicle_race_record(0) + game::race::kDesiredSpeed, 0.3f);
    // A value other than 1.0, so that it shows the demo leaves the second factor untouched while
    // it resets the first.
    write_f32(rdram(), game::vehicle_race_record(0) + game::race::kTimeScaleFactor, 0.4f);
    update();
    EXPECT_EQ(first(0), 1.0f) << "the demo holds computers at 1.0";
    EXPECT_EQ(second(0), 0.4f);

    write_u32(rdram(), game::g_game_mode.address, 0);
    field({{2, 0, 0, 0, 1}, {2, 1, 50, 1000, 1}});
    write_f32(rdram(), game::vehicle_race_record(0) + game::race::kDesiredSpeed, 0.3f);
    update();
    EXPECT_EQ(first(0), 0.3f) << "no computer: nothing written";

    // With one vehicle the rank share would divide by n - 1 = 0, so a lone computer has to be left
    // out of the formulas.
    field({{1, 0, 0, 0, 1}});
    write_f32(rdram(), game::vehicle_race_record(0) + game::race::kDesiredSpeed, 0.3f);
    update();
    EXPECT_EQ(first(0), 0.3f) << "a lone vehicle has no gap to pace on";
}

}  // namespace
}  // namespace world_test
