// gfx_frame_render of a heavy synthetic frame against writing the same command words into
// guest memory through the accessors, in the same run. The frame has four views over 500
// scene nodes (100 track pieces with bounding-box culling blocks, each with four children
// that have three levels of detail and a material), free-standing quads, and 200 sprite slots
// (textured from one sheet, textured in bands, solid, callbacks, hidden). The report gives
// the ratio and the frame render's share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "bench/support/ratio_report.h"
#include "game/core_services/asset_instances.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/render/display_list.h"
#include "game/render/frame_memory.h"
#include "game/render/frame_render.h"
#include "game/render/scene_node_drawing.h"
#include "game/render/scene_tree.h"
#include "game/render/track_visibility.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/display_list_state.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using render_test::Lod;
using render_test::SceneWorld;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
namespace slot = game::sprite_slot;

// Builds one synthetic scene in guest memory, renders it once to record the command words it
// produces, then times two things: rendering that scene again, and storing the recorded words back
// to their own addresses. Both benchmarks share a single lazily built Frame, so they work on the
// same guest memory and the same word list. Rendering reads what build_frame wrote, so the scene
// and the function registrations have to be in place before the first render. The ratio of the two
// timings shows how much the renderer costs beyond the stores themselves.
constexpr std::uint32_t kViews = 4;
constexpr std::int16_t kPieces = 100;
constexpr std::int16_t kChildren = 4;
// Guest address under which callback_sprite is registered; the callback slots carry it in their
// image field.
constexpr std::uint32_t kCallback = 0x80390100u;
// Placed above the scratch offsets 0xE000, 0xE100 and 0xE200 used below, so the regions do not
// overwrite the view template, rectangle or sprite colour.
constexpr std::uint32_t kRegions = render_test::kScratch + 0xF000;
constexpr double kFrameMicroseconds = 1e6 / 60.0;

// Does nothing, so a callback slot costs the lookup and call but adds no commands of its own.
void callback_sprite(std::uint8_t*, runtime::GuestCpuContext*) {}
void deferred_text(std::uint8_t*, runtime::GuestCpuContext*) {}

void build_frame(std::uint8_t* rdram, SceneWorld& world) {
    render_test::write_scene_constants(rdram);
    core_services_test::write_game_constants(rdram);
    write_u32(rdram, game::g_screen_width_word.address, 320);
    write_u32(rdram, game::g_screen_height_word.address, 220);
    write_u32(rdram, game::g_scene_lights.address, SceneWorld::kLights);
    write_f32(rdram, game::g_draw_distance.address, 1000.0f);
    // Has to match the number of viewport records filled in below.
    write_u8(rdram, game::g_viewport_count.address, kViews);
    for (std::uint32_t view = 0; view < kViews; ++view) {
        const std::uint32_t r = game::viewport_record(view);
        write_u32(rdram, r + game::viewport::kTemplate, render_test::kScratch + 0xE000);
        write_u32(rdram, r + game::viewport::kRect, render_test::kScratch + 0xE100);
        write_f32(rdram, r + game::viewport::kFieldOfView, 60.0f);
        write_f32(rdram, r + game::viewport::kWidth, 160.0f);
        write_f32(rdram, r + game::viewport::kHeight, 110.0f);
        write_f32(rdram, r + game::viewport::kAspect, 1.45f);
        write_f32(rdram, r + game::viewport::kNear, 2.5f);
        write_f32(rdram, r + game::viewport::kFar, 2000.0f);
        write_u16(rdram, r + game::viewport::kFogStart, 900);
        write_u16(rdram, r + game::viewport::kFogEnd, 1000);
        // Cameras stand 2500 units apart along the first axis, at 0, 2500, 5000 and 7500, which is
        // one every 25 track pieces.
        world.set_camera(view, {2500.0f * static_cast<float>(view), 20.0f, 0.0f});
    }
    // Bounding boxes: vertices 0..7, 50 units across.
    for (std::uint32_t v = 0; v < 8; ++v) {
        const std::uint32_t at = game::g_bound_vertices.address + 16 * v;
        // Odd vertices get 400 and even ones -400, stored as the 16-bit pattern 0xFE70. Vertices
        // are 16 bytes apart, and the halfword at offset 2 is left alone.
        const auto side = static_cast<std::uint16_t>((v & 1) != 0 ? 400 : -400);
        write_u16(rdram, at, side);
        write_u16(rdram, at + 4, side);
    }
    const std::uint16_t piece = world.object({{0.0f, 1}});
    const std::uint16_t texture = world.texture(32, 32, 2, 0, 0x08000000u);
    // Three levels with rising distances, 100, 250 and 800, all flagged as having a material, so
    // children at different distances from a camera can select different levels.
    const std::uint16_t detailed = world.object({{100.0f, 2, game::lod_flag::kMaterial},
                                                 {250.0f, 3, game::lod_flag::kMaterial},
                                                 {800.0f, 4, game::lod_flag::kMaterial}});
    // The pieces are the track's sections (nodes 0..99); their children follow (100..499).
    std::vector<std::int16_t> pieces;
    for (std::int16_t p = 0; p < kPieces; ++p) {
        // Pieces sit 100 units apart, from 0 to 9900, so a section number times 100 gives its
        // position. The visibility bits below depend on this spacing.
        const std::uint32_t node = world.node(p, 0, {100.0f * static_cast<float>(p), 0.0f, 50.0f}, piece);
        write_u32(rdram, node + game::scene_node::kBounds, 7);
        std::vector<std::int16_t> children;
        for (std::int16_t c = 0; c < kChildren; ++c) {
            // Four consecutive numbers per piece, starting after the pieces: piece 0 gets 100..103
            // and piece 99 gets 496..499, so no two pieces share a child.
            const auto child = static_cast<std::int16_t>(kPieces + kChildren * p + c);
            const std::uint32_t n = world.node(child, 0, {10.0f * static_cast<float>(c + 1), 0.0f, 5.0f}, detailed);
            write_u32(rdram, n + game::scene_node::kTextures, world.texture_address(texture));
            children.push_back(child);
        }
        world.children(p, children);
        pieces.push_back(p);
    }
    // Links the pieces to one another; with node 0 as the scene root below, the whole tree is
    // reachable from there.
    world.chain(pieces);
    write_u16(rdram, game::g_scene_root.address, 0);
    // One track region around each camera; each sees the sixteen sections nearest it.
    write_u32(rdram, game::g_track_regions.address, kRegions);
    // Track 0 matches the tables filled here: the first section count and
    // kTrackVisibilityTables[0].
    write_u8(rdram, game::g_current_track.address, 0);
    write_u8(rdram, game::kTrackSectionCounts, static_cast<std::uint8_t>(kPieces));
    write_u16(rdram, game::g_track_first_node.address, 0);
    for (std::uint32_t view = 0; view < kViews; ++view) {
        const std::uint32_t region = kRegions + game::track_region::kBytes * view;
        for (std::uint32_t a = 0; a < 3; ++a) {
            write_f32(rdram, region + game::track_region::kCentre + 4 * a,
                      a == 0 ? 2500.0f * static_cast<float>(view) : 0.0f);
            // All regions have the same -1000..1000 extents; what differs is the centre, which
            // follows the camera of the same number.
            write_f32(rdram, region + game::track_region::kMinimum + 4 * a, -1000.0f);
            write_f32(rdram, region + game::track_region::kMaximum + 4 * a, 1000.0f);
        }
        // Regions form a list by index, 0 to 1 to 2 to 3, and 0xFFFF marks the end.
        write_u16(rdram, region + game::track_region::kNext,
                  static_cast<std::uint16_t>(view + 1 < kViews ? view + 1 : 0xFFFF));
        const std::uint32_t set = game::kTrackVisibilityTables[0] + game::kVisibilitySetBytes * view;
        // The bits are set by read-modify-write below, so the four words must be cleared first.
        // They hold 128 bits, enough for the 100 sections.
        for (std::uint32_t w = 0; w < 4; ++w) write_u32(rdram, set + 4 * w, 0);
        // Starts eight sections before the camera's own: view 1 stands at section 25 and sees
        // 17..32, view 3 sees 67..82. View 0 is a separate case because 0 - 8 would wrap around in
        // unsigned arithmetic; it sees 0..15.
        const std::uint32_t first = view == 0 ? 0 : 25 * view - 8;
        for (std::uint32_t section = first; section < first + 16; ++section) {
            // Word number is section / 32 and bit number section % 32. For view 1, sections 17..31
            // land in word 0 and section 32 in bit 0 of word 1.
            write_u32(rdram, set + 4 * (section / 32), mem_u32(rdram, set + 4 * (section / 32)) | 1u << (section % 32));
        }
    }
    // Free-standing quads, one per view.
    for (std::uint32_t e = 0; e < kViews; ++e) {
        const std::uint32_t element = game::ui_element_address(e);
        write_u16(rdram, element, 4);
        // One bit per view, so the masks are 1, 2, 4 and 8.
        write_u16(rdram, element + 2, static_cast<std::uint16_t>(1u << e));
        for (std::uint32_t k = 0; k < 4; ++k) {
            // Four vertices, 20 bytes apart from offset 8. The quad for view 1 gets 2500, 2510,
            // 2520 and 2530, which puts it near that view's camera.
            write_f32(rdram, element + 8 + 20 * k, 2500.0f * static_cast<float>(e) + 10.0f * static_cast<float>(k));
        }
    }
    write_u32(rdram, game::g_ui_element_count.address, kViews);
    // 200 sprite slots.
    const std::uint16_t sheet = world.texture(64, 32, 2, 0, 0);
    const std::uint16_t tall = world.texture(680, 10, 2, 0, 0);
    write_u32(rdram, game::g_sprite_slot_count.address, game::kSpriteSlotCount);
    for (std::uint32_t i = 0; i < game::kSpriteSlotCount; ++i) {
        const std::uint32_t s = game::g_sprite_slot_table.address + game::kSpriteSlotSize * i;
        // Clears the slot first, so fields not set below are zero. The kinds depend on that: a
        // solid slot, for instance, is one whose image stays zero.
        for (std::uint32_t b = 0; b < game::kSpriteSlotSize; b += 4) write_u32(rdram, s + b, 0);
        write_u16(rdram, s + slot::kX, static_cast<std::uint16_t>(i % 300));
        write_u16(rdram, s + slot::kY, static_cast<std::uint16_t>(i % 200));
        write_u16(rdram, s + slot::kWidth, 16);
        write_u16(rdram, s + slot::kHeight, 10);
        write_u8(rdram, s + slot::kAlpha, 255);
        write_u8(rdram, s + slot::kFlags, 0x8);
        // Last row and column are inclusive, one less than the height of 10 and the width of 16.
        write_u16(rdram, s + slot::kLastRow, 9);
        write_u16(rdram, s + slot::kLastColumn, 15);
        // The mix repeats every 20 slots: 15 from the sheet, 2 from the tall texture, then one
        // solid, one callback and one hidden. Over 200 slots that makes 150, 20, 10, 10 and 10.
        const std::uint32_t kind = i % 20;
        if (kind < 15) {
            write_u32(rdram, s + slot::kImage, world.texture_address(sheet));
        } else if (kind < 17) {
            write_u32(rdram, s + slot::kImage, world.texture_address(tall));
        } else if (kind == 17) {
            write_u32(rdram, s + slot::kColourOrPalette, render_test::kScratch + 0xE200);
        } else if (kind == 18) {
            // Replaces the 0x8 written above rather than adding to it; with this flag the image
            // field holds a function address instead of a texture.
            write_u8(rdram, s + slot::kFlags, 0x80);
            write_u32(rdram, s + slot::kImage, kCallback);
        } else {
            write_u8(rdram, s + slot::kState, 1);
        }
    }
}

// The frame start's steps, then gfx_frame_render and the library list's close.
void render_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, SceneWorld& world) {
    // The recorded frame and the timed ones go through this same sequence, so the time per frame
    // includes opening the frame and closing the library list.
    world.open_frame(0);
    runtime::GuestCall(rdram, ctx).u32(0).call(game::gfx_frame_render);
    game::close_library_list(rdram);
}

// Owns the guest machine, the scene and the recording. The constructor does all the untimed work:
// register, build, render once, copy out the words.
struct Frame {
    test_support::GuestMachine machine;
    // Initialised from the machine's memory, so it must stay declared after machine.
    SceneWorld world{machine.rdram()};
    // What one frame wrote: the frame list and the library list, word by word.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> words;

    Frame() {
        // Both functions are registered before the render below, which can reach them by guest
        // address.
        runtime::register_function(kCallback, callback_sprite);
        runtime::register_function(game::routine::world_velocity_integrate, deferred_text);
        write_u32(machine.rdram(), game::g_gfx_list_index.address, 1);
        build_frame(machine.rdram(), world);
        render_frame(machine.rdram(), &machine.ctx(), world);
        const std::uint8_t* rdram = machine.rdram();
        const std::uint32_t frame_start = world.frame_list_start();
        // Read after the render, when the pointer stands just past the last command written.
        const std::uint32_t frame_end = mem_u32(rdram, game::g_frame_dl_ptr.address);
        const std::uint32_t library = game::library_list_start(mem_u32(rdram, game::g_gfx_list_index.address));
        // Moves in steps of 8 bytes, one command, until it rests on the closing command
        // 0xDF000000. The copy below therefore runs to library_end + 8 to include that command,
        // while the printed count leaves it out.
        std::uint32_t library_end = library;
        while (mem_u32(rdram, library_end) != 0xDF000000u) library_end += 8;
        for (std::uint32_t at = frame_start; at < frame_end; at += 4) words.emplace_back(at, mem_u32(rdram, at));
        for (std::uint32_t at = library; at < library_end + 8; at += 4) words.emplace_back(at, mem_u32(rdram, at));
        std::fprintf(stderr, "frame list %u commands, library list %u commands\n", (frame_end - frame_start) / 8,
                     (library_end - library) / 8);
        // Sizes are in bytes at 8 per command, so the floors are 1000 frame-list and 500
        // library-list commands. A scene change that culls too much stops the run here instead of
        // giving a flattering time.
        if (frame_end - frame_start < 8 * 1000 || library_end - library < 8 * 500) {
            throw std::runtime_error("The synthetic frame is lighter than intended.");
        }
    }
};

Frame& frame() {
    // Built on the first call, which both benchmarks make before their timing loop, so
    // construction is never timed.
    static Frame f;
    return f;
}

void BM_GfxFrameRender(benchmark::State& state) {
    Frame& f = frame();
    for (auto _ : state) {
        render_frame(f.machine.rdram(), &f.machine.ctx(), f.world);
        benchmark::DoNotOptimize(f.machine.rdram());
    }
    // Two 32-bit words make one command; the library list's closing command is counted too.
    state.counters["commands"] = static_cast<double>(f.words.size() / 2);
}
BENCHMARK(BM_GfxFrameRender)->Unit(benchmark::kMicrosecond);

void BM_WriteTheSameWords(benchmark::State& state) {
    Frame& f = frame();
    std::uint8_t* rdram = f.machine.rdram();
    for (auto _ : state) {
        // Same accessor, addresses and values as the recorded frame, without any of the work of
        // deciding what to write.
        for (const auto& [address, word] : f.words) write_u32(rdram, address, word);
        benchmark::DoNotOptimize(rdram);
    }
}
BENCHMARK(BM_WriteTheSameWords)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The heavy frame's gfx_frame_render against writing the same command words: the goal is a
    // share of the frame (at most 5 % of 16.7 ms), which the time per frame above shows.
    bench_support::RatioReport report;
    // No goal is set on the ratio itself; the target is the share of a frame printed below, 5 % of
    // 16666.7 us, or about 833 us.
    report.label = "gfx_frame_render / writing its command words";
    report.ours = "BM_GfxFrameRender";
    report.reference = "BM_WriteTheSameWords";
    const int result = bench_support::run_with_ratios(argc, argv, {report});
    std::printf("goal: gfx_frame_render at most 5 %% of a %.1f us frame (%.0f us)\n", kFrameMicroseconds,
                0.05 * kFrameMicroseconds);
    return result;
}
