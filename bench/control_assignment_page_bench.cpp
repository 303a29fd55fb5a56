// One menu frame of the control assignment page for four players in the front end (68 page
// objects: each player's rows, marker and decorations placed, textured, faded and shown in their
// view), with the cursor jumping between the first and the last row every frame so that every
// row glides; against the same matrix and position updates on native structs. The goal is a
// share of the frame: at most 1 % of 16.7 ms, which the time per frame shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>

#include "bench/support/ratio_report.h"
#include "game/core_services/player_records.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/vector_math.h"
#include "game/flow/control_assignment_objects.h"
#include "game/flow/control_assignment_page.h"
#include "game/flow/game_mode.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/world/image_lookup.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;

constexpr double kFrameMicroseconds = 1e6 / 60.0;
constexpr std::uint32_t kPlayers = 4;
// Goes into the guest as its frame time and also drives the native steps, so both sides advance by
// the same time per frame.
constexpr float kDt = 1.0f / 60.0f;

// Registers the native routines first, then writes by hand the guest state for four players on an
// already built page. It runs once, before the timed loop, so each later frame starts from what
// the previous one left in guest memory.
void set_up(test_support::GuestMachine& machine) {
    std::uint8_t* rdram = machine.rdram();
    test_support::GuestMachine::register_rows(game::control_assignment_page_rows());
    test_support::GuestMachine::register_rows(game::control_assignment_objects_rows());
    test_support::GuestMachine::register_rows(game::scene_node_rows());
    test_support::GuestMachine::register_rows(game::vector_math_rows());
    test_support::GuestMachine::register_rows(game::image_lookup_rows());
    write_u32(rdram, game::g_game_mode.address, game::mode_bit::kRaceMenuPage4);
    write_u16(rdram, game::g_view_count.address, 4);
    write_u16(rdram, game::g_player_count.address, 4);
    write_u8(rdram, game::g_assign_page_built.address, 1);
    write_u16(rdram, game::g_player_page_row_limit.address, 13);
    write_f32(rdram, game::g_frame_seconds.address, kDt);
    // i % 4 == 0 picks entries 0, 4 and 8, the diagonal of a 3x3 matrix.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    // 0.8, 40, 95 and -120 return in BM_NativeStructs as scale, spacing, top and bottom. Change
    // them in both places, or the two sides no longer do comparable work.
    const float layout[8] = {0.0f, 0.8f, 40.0f, -30.0f, 95.0f, -120.0f, 300.0f, 225.0f};
    for (std::uint32_t k = 0; k < 8; ++k) write_f32(rdram, game::g_assign_layout.address + 4 * k, layout[k]);
    // 6, 0.3, 2 and 0.8 are repeated as literals in the native loop, for its glide, tilt and
    // highlight, and must stay equal to those.
    const float constants[6] = {6.0f, 0.5f, 0.3f, 2.0f, 0.8f, 0.1f};
    for (std::uint32_t k = 0; k < 6; ++k) write_f32(rdram, game::kAssignObjectFloats + 4 * k, constants[k]);
    const std::int8_t defaults[10] = {1, 2, 19, 9, 15, 16, 14, 8, 13, 7};
    for (std::uint32_t c = 0; c < game::kControlCodes; ++c)
        write_u8(rdram, game::g_control_code_available.address + c, 1);
    for (std::uint32_t p = 0; p < kPlayers; ++p) {
        write_u8(rdram, game::player_record(p) + game::player_field::kPort, static_cast<std::uint8_t>(p));
        write_u8(rdram, game::g_player_page_state.address + p, 1);
        write_u8(rdram, game::g_assign_started.address + p, 1);
        write_u32(rdram, game::g_player_page_form.address + 4 * p, 1);
        for (std::uint32_t k = 0; k < 10; ++k) {
            // Ten bytes per player, without gaps: player 2's mappings start at byte 20.
            write_u8(rdram, game::g_control_mappings.address + 10 * p + k, static_cast<std::uint8_t>(defaults[k]));
        }
        // Node numbers run on from one player to the next, so no two page objects share a node.
        for (std::uint32_t k = 0; k < game::assign_object::kPerPlayer; ++k) {
            write_u32(rdram, game::assign_object_record(p, k) + game::assign_object::kNode,
                      game::assign_object::kPerPlayer * p + k);
        }
    }
}

void BM_ControlAssignmentPage(benchmark::State& state) {
    test_support::GuestMachine machine;
    set_up(machine);
    std::uint16_t row = 0;
    for (auto _ : state) {
        // Row starts at 0, so the first frame selects row 11 and the frames then alternate. A
        // cursor that stayed put would let the rows come to rest and leave little to measure.
        row = row == 0 ? 11 : 0;
        for (std::uint32_t p = 0; p < kPlayers; ++p)
            write_u16(machine.rdram(), game::g_player_page_selected.address + 2 * p, row);
        machine.call().call(game::routine::race_menu_page_4);
        benchmark::DoNotOptimize(machine.rdram());
    }
}
BENCHMARK(BM_ControlAssignmentPage)->Unit(benchmark::kMicrosecond);

// The same updates on native structs: per object a scaled, tilted matrix, a glide towards its
// row's place, a fade by its height, and the marker's spin.
struct NativeObject {
    std::array<float, 9> matrix;
    std::array<float, 3> position;
    float highlight;
    std::uint8_t alpha;
};

// Turns columns 1 and 2 of each row into each other. Both old values are read before either is
// written, because the second result still needs the old y.
void rotate_x(std::array<float, 9>& m, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (int r = 0; r < 3; ++r) {
        const float y = m[3 * r + 1], z = m[3 * r + 2];
        m[3 * r + 1] = y * c - z * s;
        m[3 * r + 2] = y * s + z * c;
    }
}

void BM_NativeStructs(benchmark::State& state) {
    // Zeroed once and kept between frames: positions and highlights carry over, as the page's
    // state does in the guest.
    std::array<std::array<NativeObject, 17>, kPlayers> players{};
    std::array<float, kPlayers> speeds{};
    const float scale = 0.8f, spacing = 40.0f, top = 95.0f, bottom = -120.0f;
    int cursor = 0;
    for (auto _ : state) {
        cursor = cursor == 0 ? 11 : 0;
        for (std::uint32_t p = 0; p < kPlayers; ++p) {
            // One row is 0.8 * 40 = 32 units high. With the cursor on row 0 the first row aims at
            // 95; on row 11 it aims at 95 + 320 = 415, which puts row 11 at 63, inside the visible
            // range.
            const float first = top + scale * spacing * static_cast<float>(cursor == 0 ? 0 : 10);
            for (int r = 0; r < 17; ++r) {
                NativeObject& o = players[p][static_cast<std::size_t>(r)];
                const float target = first - scale * spacing * static_cast<float>(r);
                const float want = 6.0f * std::fabs(target - o.position[1]);
                // The speed is shared by a player's 17 rows and only ever rises, held between 144
                // and 432 units per second. A row 320 units from its place wants 1920 and gets
                // 432, which is 7.2 units per frame.
                if (want > speeds[p]) speeds[p] = std::fmin(std::fmax(want, 180.0f * scale), 540.0f * scale);
                const float step = speeds[p] * kDt;
                // Within one step of the target the row lands on it exactly; otherwise it would
                // overshoot and swing around it.
                o.position[1] = std::fabs(target - o.position[1]) <= step
                                    ? target
                                    : o.position[1] + (target > o.position[1] ? step : -step);
                // The cursor's row gains 1/30 per frame up to 0.8, while the others lose as much
                // down to 0.
                o.highlight =
                    r == cursor ? std::fmin(o.highlight + 2.0f * kDt, 0.8f) : std::fmax(o.highlight - 2.0f * kDt, 0.0f);
                // Rebuilt from the plain scale every frame, so the tilt doesn't add up from frame
                // to frame.
                o.matrix = {scale, 0, 0, 0, scale, 0, 0, 0, scale};
                rotate_x(o.matrix, o.highlight - 0.3f);
                const float w = scale * spacing, y = o.position[1];
                // Opaque between bottom and top, fading out over one row height beyond either: at
                // y = 111, 16 above the top, 255 - 16 * 255 / 32 gives 127. Rows further out are
                // set to 0 first, since the formula would go negative there and a negative float
                // can't be converted to an unsigned byte.
                o.alpha = y > top + w || y < bottom - w
                              ? 0
                              : static_cast<std::uint8_t>(y > top      ? 255.0f - (y - top) * 255.0f / w
                                                          : y < bottom ? 255.0f - (bottom - y) * 255.0f / w
                                                                       : 255.0f);
            }
        }
        benchmark::DoNotOptimize(players.data());
    }
}
BENCHMARK(BM_NativeStructs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::RatioReport report;
    report.label = "control assignment page, four players, one menu frame / the same updates on native structs";
    report.ours = "BM_ControlAssignmentPage";
    report.reference = "BM_NativeStructs";
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    // The report sets no goal for the ratio, so the real one is printed here for the reader: 1 %
    // of 16666.7 us is 167 us. It doesn't affect the exit code, which comes from run_with_ratios.
    std::printf("goal: the control assignment page at most 1 %% of a %.1f us frame (%.0f us)\n", kFrameMicroseconds,
                0.01 * kFrameMicroseconds);
    return result;
}
