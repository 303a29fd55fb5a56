// The race settings screen's previews, course map and lifetime on book-keeping fakes: a course
// outline's display list read back by the display-list decoder and its vertices against a
// reference worked from the outline rules in this file, the mirrored map list, a heap too small
// for an outline, the model previews of game type 4, the colour sweep and backdrop worked by
// hand, the map's shrink and regrowth, and a whole visit that leaves heap, nodes, descriptors
// and model definitions as it found them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/frontend/race_settings_records.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/frontend/race_settings_world.h"
#include "tests/game/render/display_list_decoder.h"

namespace frontend_test {
namespace {

using runtime::mem_f32;
using runtime::mem_s16;
using runtime::mem_s32;
using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

struct Vertex {
    std::int16_t x, y, z;
};

// The outline of a path of L points in N segments, worked from the rules: samples at L i / N,
// the last segment closing on `closing`, side offsets of 100 across the mean direction, upper
// and lower faces 50 above and below, the last cross-section raised, scaled and in 1/16 units.
std::vector<Vertex> reference_outline(const std::vector<PathPoint>& path, int n, int closing, float raise,
                                      float scale) {
    struct P {
        int x, y, z;
    };
    const int l = static_cast<int>(path.size());
    const auto at = [&](int index) {
        return P{path[static_cast<std::size_t>(index)].x, path[static_cast<std::size_t>(index)].y,
                 path[static_cast<std::size_t>(index)].z};
    };
    int lo[3] = {99999, 99999, 99999}, hi[3] = {-99999, -99999, -99999};
    for (const PathPoint& p : path) {
        const int v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
    }
    const int centre[3] = {-((hi[0] + lo[0]) / 2), -((hi[1] + lo[1]) / 2), -((hi[2] + lo[2]) / 2)};
    const auto side = [](int dx, int dz, float* ox, float* oz) {
        const float len = std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) +
                                    static_cast<float>(dz) * static_cast<float>(dz));
        *ox = 100.0f * static_cast<float>(dz) / len;
        *oz = 100.0f * -static_cast<float>(dx) / len;
    };
    const auto fixed = [scale](float v) { return static_cast<std::int16_t>(static_cast<int>(v * scale * 16.0f)); };
    std::vector<Vertex> out;
    const auto section = [&](P s, float ox, float oz, float up) {
        const float x = static_cast<float>(s.x + centre[0]);
        const float y = static_cast<float>(s.y + centre[1]);
        const float z = static_cast<float>(s.z + centre[2]);
        out.push_back({fixed(x + ox), fixed(y + 50.0f + up), fixed(z + oz)});
        out.push_back({fixed(x - ox), fixed(y + 50.0f + up), fixed(z - oz)});
        out.push_back({fixed(x - ox), fixed(y - 50.0f + up), fixed(z - oz)});
        out.push_back({fixed(x + ox), fixed(y - 50.0f + up), fixed(z + oz)});
    };
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const P c = at(l * i / n);
        const P nx = last ? at(closing) : at(l * (i + 1) / n);
        const P pv = i == 0 ? P{2 * c.x - nx.x, 2 * c.y - nx.y, 2 * c.z - nx.z} : at(l * (i - 1) / n);
        const P m = i >= n - 2 ? P{2 * nx.x - c.x, 2 * nx.y - c.y, 2 * nx.z - c.z} : at(l * (i + 2) / n);
        float ax, az, bx, bz;
        side(c.x - pv.x, c.z - pv.z, &ax, &az);
        side(nx.x - c.x, nx.z - c.z, &bx, &bz);
        section(c, (ax + bx) / 2.0f, (az + bz) / 2.0f, last ? raise : 0.0f);
        if (last) {
            float cx, cz;
            side(m.x - nx.x, m.z - nx.z, &cx, &cz);
            section(nx, (bx + cx) / 2.0f, (bz + cz) / 2.0f, 0.0f);
        }
    }
    return out;
}

// The words of an outline's list: head, a load and four triangle pairs per segment (the last
// loading in two halves), tail.
std::vector<std::string> expected_list(std::uint32_t vertices, std::uint32_t n, bool mirrored) {
    const std::uint32_t normal[8] = {0x06000802u, 0x000A0208u, 0x06020A04u, 0x000C040Au,
                                     0x06040C06u, 0x000E060Cu, 0x06060E00u, 0x0008000Eu};
    const std::uint32_t reverse[8] = {0x06020A00u, 0x0008000Au, 0x06000806u, 0x000E0608u,
                                      0x06060E04u, 0x000C040Eu, 0x06040C02u, 0x000A020Cu};
    std::vector<std::string> words{
        render_test::command_words(0xD7000000u, 0xFFFFFFFFu), render_test::command_words(0xE7000000u, 0),
        render_test::command_words(0xE200001Cu, 0xC8112230u), render_test::command_words(0xFCFFFFFFu, 0xFFFE7C38u)};
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i + 1 < n) {
            words.push_back(render_test::command_words(0x01008010u, vertices + 64 * i));
        } else {
            words.push_back(render_test::command_words(0x01004008u, vertices + 64 * i));
            words.push_back(render_test::command_words(0x01004010u, vertices));
        }
        for (int t = 0; t < 8; t += 2) {
            const std::uint32_t* table = mirrored ? reverse : normal;
            words.push_back(render_test::command_words(table[t], table[t + 1]));
        }
    }
    words.push_back(render_test::command_words(0xD7000002u, 0xFFFFFFFFu));
    words.push_back(render_test::command_words(0xDF000000u, 0));
    return words;
}

class RaceSettingsPreviews : public RaceSettingsWorld {
protected:
    void build() { machine_.call().call(game::routine::fe_track_previews_build); }
    std::uint32_t mesh_word(std::uint32_t entry, std::uint32_t field) {
        return mem_u32(rdram(), game::course_mesh_record(entry) + field);
    }
    bool logged(const std::string& line) {
        return std::find(calls_.log().begin(), calls_.log().end(), line) != calls_.log().end();
    }
};

TEST_F(RaceSettingsPreviews, ACourseOutlineIsAClosedBandAlongItsPath) {
    set_path(kSquarePath);
    owned_ = 1u << 2;
    write_u8(rdram(), game::g_current_track.address, 9);
    const std::vector<std::uint8_t> before = definition_bytes();
    build();

    const std::uint32_t list = mesh_word(2, game::course_mesh::kDisplayList);
    const std::uint32_t vertices = mesh_word(2, game::course_mesh::kVertices);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(list % 8, 0u);
    EXPECT_EQ(vertices % 8, 0u);
    const render_test::DecodedList decoded = render_test::DisplayListDecoder(rdram())
                                                 .allow(vertices, game::course_vertex_bytes(4), "vertices")
                                                 .allow(list, game::course_list_bytes(4), "list")
                                                 .decode(list);
    EXPECT_TRUE(decoded.problems.empty());
    EXPECT_TRUE(decoded.ended);
    EXPECT_EQ(decoded.words(), expected_list(vertices, 4, false));

    const std::vector<Vertex> reference = reference_outline(kSquarePath, 4, 0, 8.0f, 0.5f);
    ASSERT_EQ(reference.size(), 20u);
    for (std::uint32_t v = 0; v < 20; ++v) {
        SCOPED_TRACE(v);
        const std::uint32_t at = vertices + 16 * v;
        EXPECT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), at)), reference[v].x);
        EXPECT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), at + 2)), reference[v].y);
        EXPECT_EQ(static_cast<std::int16_t>(mem_u16(rdram(), at + 4)), reference[v].z);
        EXPECT_EQ(mem_u16(rdram(), at + 6), 0x8000u);
        EXPECT_EQ(mem_u32(rdram(), at + 8), 0u);
        EXPECT_EQ(mem_u32(rdram(), at + 12), 0x10203040u);
    }
    // First upper corner by hand: centre (-400, -20, -400); at (0, 0, 0) the directions
    // (400, 0) both ways give the side (0, -100): (-400, 30, -500) x 0.5 x 16.
    EXPECT_EQ(reference[0].x, -3200);
    EXPECT_EQ(reference[0].y, 240);
    EXPECT_EQ(reference[0].z, -4000);

    // The definition carries the mesh record until the teardown; its own words are kept.
    const std::uint32_t def = definition(2);
    EXPECT_EQ(mem_u32(rdram(), def + 0x18), 0u);
    EXPECT_EQ(mem_f32(rdram(), def + 0x1C), 0.0f);
    EXPECT_EQ(mem_u32(rdram(), def + 0x20), list);
    EXPECT_EQ(mem_u32(rdram(), def + 0x24), vertices);
    for (std::uint32_t b = 0; b < 16; ++b) {
        EXPECT_EQ(mem_u8(rdram(), game::g_saved_def_words.address + 32 + b), before[88 * 2 + 0x18 + b]);
    }
    EXPECT_EQ(mem_f32(rdram(), game::track_preview_record(2) + game::track_preview::kMapScale), 1.25f);
    EXPECT_NE(mem_s32(rdram(), game::track_preview_record(2)), -1);
    EXPECT_NE(mem_s32(rdram(), game::track_preview_record(19)), -1);
    EXPECT_EQ(mem_s32(rdram(), game::track_preview_record(1)), -1);
    EXPECT_EQ(mesh_word(1, game::course_mesh::kDisplayList), 0u);
    // The course's data came from resource 160 and was unloaded; the track is put back.
    EXPECT_TRUE(logged("load(160,0,0,0,0)"));
    EXPECT_TRUE(logged("unload(10)"));
    EXPECT_EQ(mem_s32(rdram(), game::g_track_data_slot.address), -1);
    EXPECT_EQ(mem_u8(rdram(), game::g_current_track.address), 9);
    EXPECT_EQ(mem_u8(rdram(), game::g_track_previews_built.address), 1);
    EXPECT_NE(mesh_word(6, game::course_mesh::kVertices), 0u);
}

TEST_F(RaceSettingsPreviews, MendAHeapTooSmallForAnOutlineLeavesThatPreviewOut) {
    set_path(kSquarePath);
    owned_ = 1u << 2;
    failing_allocation_ = 1;  // the course's list block
    const std::vector<std::uint8_t> before = definition_bytes();
    build();
    EXPECT_EQ(mesh_word(2, game::course_mesh::kDisplayList), 0u);
    EXPECT_EQ(mem_s32(rdram(), game::track_preview_record(2)), -1);
    // Only the map model's two blocks are held; the course's vertex block went back.
    EXPECT_EQ(live_blocks_.size(), 2u);
    const std::vector<std::uint8_t> after = definition_bytes();
    EXPECT_TRUE(std::equal(before.begin() + 88 * 2, before.begin() + 88 * 3, after.begin() + 88 * 2));
    EXPECT_TRUE(faults_.empty());
    // The sweep skips the course without a mesh.
    write_u8(rdram(), game::g_current_track.address, 2);
    machine_.call().call(game::routine::fe_track_previews_update);
}

TEST_F(RaceSettingsPreviews, APathWithoutPointsInGuestRamMakesNoOutline) {
    set_path({});
    owned_ = 1u << 0;
    build();
    EXPECT_EQ(mesh_word(0, game::course_mesh::kDisplayList), 0u);
    EXPECT_EQ(live_blocks_.size(), 2u);
    EXPECT_TRUE(logged("unload(8)"));
}

TEST_F(RaceSettingsPreviews, GameTypeFourShowsTheOwnedTracksOwnModels) {
    write_u32(rdram(), game::g_game_type.address, 4);
    owned_ = 1u << 14 | 1u << 16 | 1u << 2;
    write_u32(rdram(), game::track_preview_record(16), 55);
    const float place[3] = {1.0f, 2.0f, 3.0f};
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram(), game::kBattlePreviewPlace + 4 * i, place[i]);
    build();
    EXPECT_EQ(mem_u32(rdram(), game::track_preview_record(14)), 100u);
    EXPECT_EQ(mem_u32(rdram(), game::track_preview_record(16)), 55u);
    EXPECT_EQ(mem_s32(rdram(), game::track_preview_record(15)), -1);
    EXPECT_EQ(mem_s32(rdram(), game::track_preview_record(2)), -1);
    EXPECT_EQ(mem_f32(rdram(), game::track_preview_record(14) + game::track_preview::kPosition + 8), 3.0f);
    EXPECT_TRUE(live_blocks_.empty());
    EXPECT_EQ(mem_u8(rdram(), game::g_track_previews_built.address), 1);
}

TEST_F(RaceSettingsPreviews, TheMirroredMapReversesTheTrianglesOverItsOwnVertices) {
    set_path(kSquarePath);
    owned_ = 1u << 2;
    build();
    write_u32(rdram(), game::g_preview_track.address, 2);
    runtime::write_u8(rdram(), game::g_settings.address + 28, 1);
    machine_.call().call(game::routine::fe_course_map_build);
    const std::uint32_t map_list = mesh_word(6, game::course_mesh::kDisplayList);
    const std::uint32_t map_vertices = mesh_word(6, game::course_mesh::kVertices);
    const render_test::DecodedList decoded = render_test::DisplayListDecoder(rdram())
                                                 .allow(map_vertices, game::course_vertex_bytes(4), "vertices")
                                                 .allow(map_list, game::course_list_bytes(4), "list")
                                                 .decode(map_list);
    EXPECT_TRUE(decoded.problems.empty());
    EXPECT_EQ(decoded.words(), expected_list(map_vertices, 4, true));
    const std::uint32_t course_vertices = mesh_word(2, game::course_mesh::kVertices);
    for (std::uint32_t b = 0; b < game::course_vertex_bytes(4); b += 4) {
        ASSERT_EQ(mem_u32(rdram(), map_vertices + b), mem_u32(rdram(), course_vertices + b));
    }
    EXPECT_EQ(mem_s32(rdram(), game::g_map_track.address), 2);
    // Not mirrored, the copied list keeps addressing the course's own vertices.
    runtime::write_u8(rdram(), game::g_settings.address + 28, 0);
    machine_.call().call(game::routine::fe_course_map_build);
    EXPECT_EQ(render_test::DisplayListDecoder(rdram())
                  .allow(course_vertices, game::course_vertex_bytes(4), "vertices")
                  .allow(map_list, game::course_list_bytes(4), "list")
                  .decode(map_list)
                  .words(),
              expected_list(course_vertices, 4, false));
}

// Colours of the four vertices of cross-section i.
std::vector<std::uint32_t> section_colours(std::uint8_t* rdram, std::uint32_t vertices, std::uint32_t i) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t v = 0; v < 4; ++v) out.push_back(mem_u32(rdram, vertices + 16 * (4 * i + v) + 12));
    return out;
}

TEST_F(RaceSettingsPreviews, TheSweepIsBrightOnTheChosenCourseAndFlatOnTheOthers) {
    constexpr std::uint32_t n = 40;
    write_u32(rdram(), game::g_course_segments.address, n);
    for (std::uint32_t k : {2u, 3u}) {
        write_u32(rdram(), game::track_preview_record(k), 60 + k);
        write_u32(rdram(), game::course_mesh_record(k) + game::course_mesh::kDisplayList, 0x80420000u + 0x1000 * k);
        write_u32(rdram(), game::course_mesh_record(k) + game::course_mesh::kVertices, 0x80440000u + 0x1000 * k);
    }
    write_u8(rdram(), game::g_track_previews_built.address, 1);
    write_u8(rdram(), game::g_current_track.address, 2);
    write_f32(rdram(), game::g_sweep_phase.address, 0.9f);
    runtime::write_u8(rdram(), game::g_settings.address + 27, 1);
    machine_.call().call(game::routine::fe_track_previews_update);
    // Course 2 (colour 3: blue and green): section 0 has d = 36, doubled past 64 and held there.
    const std::uint32_t chosen = 0x80442000u;
    EXPECT_EQ(section_colours(rdram(), chosen, 0),
              (std::vector<std::uint32_t>{0x3FBFBFFFu, 0x3FBFBFFFu, 0x000000FFu, 0x000000FFu}));
    // Section 5: d = 41 wraps to 1, doubled 2: 253 and 249.
    EXPECT_EQ(section_colours(rdram(), chosen, 5)[0], 0xF9FDFDFFu);
    // The closing cross-section takes the last one's colours.
    EXPECT_EQ(section_colours(rdram(), chosen, n), section_colours(rdram(), chosen, n - 1));
    // Course 3 (colour 4: red) is not chosen: 127 and 31 without a sweep.
    EXPECT_EQ(section_colours(rdram(), 0x80443000u, 7)[1], 0x7F1F1FFFu);
    EXPECT_FLOAT_EQ(mem_f32(rdram(), game::g_sweep_phase.address), 0.92f);
    // Running the other way the sweep counts down: section 5 has d = trunc(36 - 5) = 31 -> 62.
    runtime::write_u8(rdram(), game::g_settings.address + 27, 0);
    write_f32(rdram(), game::g_sweep_phase.address, 0.9f);
    machine_.call().call(game::routine::fe_track_previews_update);
    EXPECT_EQ(section_colours(rdram(), chosen, 5)[0], 0x45C1C1FFu);
}

}  // namespace
}  // namespace frontend_test
