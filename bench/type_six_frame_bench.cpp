// One race frame of game type 6's overlay with four players and every pool full: 24 projectiles
// of five kinds flying low over the synthetic track (each swept against the vehicles and traced
// against the track), 50 trails emitting into 150 segments, 30 casings falling, and four players
// holding fire with no projectile left to take; the two per-frame routines in the race frame's
// order, the view icons, and the overlay's HUD group (four hit-point bars with their frames and
// the uses-left text) run by the descriptor table's runner with the real text library. Trails
// outnumber the projectiles that own them, so the 36 trails beyond the projectiles' are asked to
// emit every frame here, as an owner asks: the figure is for every trail of the pool live. The
// state is made through the game's own set-up (state reset, pools, HUD set-up, trail creation, a
// warm-up of frames), then put back before every timed frame so each one does the same work;
// putting it back is not timed. The goal is at most 2 % of a 60 Hz frame on one core.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/race_hud_machine.h"
#include "bench/support/frame_budget.h"
#include "bench/support/ratio_report.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/vehicle_records.h"
#include "game/core_services/view_records.h"
#include "game/gametype_overlay/event_display.h"
#include "game/gametype_overlay/ground_marks.h"
#include "game/gametype_overlay/hud_display.h"
#include "game/gametype_overlay/item_aim.h"
#include "game/gametype_overlay/item_display.h"
#include "game/gametype_overlay/item_use.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_frame_update.h"
#include "game/gametype_overlay/overlay_pools.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/projectile_flight.h"
#include "game/gametype_overlay/projectile_hits.h"
#include "game/gametype_overlay/projectile_parts.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/gametype_overlay/projectile_trails.h"
#include "game/gametype_overlay/score_events.h"
#include "game/gametype_overlay/vehicle_damage.h"
#include "game/gametype_overlay/vehicle_effects.h"
#include "game/gametype_overlay/view_icons.h"
#include "game/render/texture_records.h"
#include "game/render/trigonometry.h"
#include "game/render/viewport_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/system_services/memory/pool_lists.h"
#include "game/system_services/scene/ui_element_creation.h"
#include "game/system_services/track/segment_trace.h"
#include "game/system_services/track/track_data_binding.h"
#include "game/system_services/track/track_frame_math.h"
#include "game/system_services/track/track_list_decoders.h"
#include "game/system_services/track/track_regions.h"
#include "game/system_services/track/track_section_contact.h"
#include "game/system_services/views/geometry_transforms.h"
#include "game/ui/sprite_descriptors.h"
#include "game/world/image_lookup.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/synthetic_game/track_geometry_writer.h"

namespace {

using bench_race_hud::kViews;
using runtime::mem_u32;
using runtime::write_f32;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using ui_test::Template;
namespace ov = game::overlay_vehicle;
namespace pr = game::projectile;

// The number of items in use that counts as full for each pool. projectiles() and casings() take
// exactly this many, trails() tops its pool up to its number, and warm_up() refuses to go on
// unless these four pools match.
constexpr std::uint32_t kProjectiles = 24;
constexpr std::uint32_t kTrails = 50;
constexpr std::uint32_t kSegments = 150;
constexpr std::uint32_t kCasings = 30;
constexpr std::uint32_t kHudTemplates = 10;
// Written to the guest as the length of a frame, so the simulated step agrees with the 60 Hz frame
// that the time is compared with.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr std::uint32_t kTrackBlock = 0x80400000u;
// One object definition and one image stand for every name the overlay looks up.
constexpr std::uint32_t kResourceSlot = 3;
// Fixed guest addresses for data this benchmark makes itself. The tables lie 0x1000 bytes apart,
// and the four control records of 0x40 bytes end at 0x80262100; anything added here has to keep
// clear of them and of the track block.
constexpr std::uint32_t kObjectTable = 0x80260000u;
constexpr std::uint32_t kImageTable = 0x80261000u;
constexpr std::uint32_t kControls = 0x80262000u;  // a control record per player
constexpr std::uint32_t kFireButton = 0x8000u;
// Projectile k gets kind k % 5 of this list, so 24 projectiles make five each of kinds 0, 1, 2 and
// 4 and four of kind 6. Kinds 2, 4 and 6 get trails, 14 in all, which leaves 36 of the 50 trails
// without a projectile.
constexpr std::uint8_t kKinds[] = {0, 1, 2, 4, 6};
constexpr float kLowFlight = 2.5f;  // above the track in the timed frame

// Counts a pool's used list by following the link in the first word of each item until it is zero;
// an empty list gives 0. The limit of 1000 ends the walk if the links ever form a loop, and lies
// well above the full size of the pools counted here.
std::uint32_t pool_in_use(const std::uint8_t* rdram, std::uint32_t pool) {
    std::uint32_t n = 0;
    for (std::uint32_t item = mem_u32(rdram, pool + game::pool_list::kFirstUsed); item != 0 && n < 1000;
         item = mem_u32(rdram, item))
        ++n;
    return n;
}

// The whole benchmark state: the guest machine, the set-up that fills it, the frame that is timed
// and the means to rewind it. The constructor does all the set-up and throws if the state is not
// the one wanted, so an object that exists is ready for put_back() followed by frame().
struct TypeSixFrame {
    // Has to stay ahead of `rdram` and `ctx`: members are initialised in the order they are
    // declared, and both of those are read from the machine.
    bench_race_hud::RaceHudMachine m{10};
    std::uint8_t* rdram = m.rdram();
    runtime::GuestCpuContext* ctx = m.ctx();
    test_support::TrackGeometry track = test_support::synthetic_track(20261218);
    // A full copy of guest memory, taken once in take_start(). `restored` holds byte offsets into
    // both this copy and guest memory, not guest addresses.
    std::vector<std::uint8_t> start;       // guest memory as every timed frame starts
    std::vector<std::uint32_t> restored;   // the 256-byte blocks a frame changes
    std::vector<std::uint32_t> ownerless;  // trails without a projectile
    static constexpr std::uint32_t kBlock = 256;

    // The order matters. Routine rows are registered before the first guest call, and the tables,
    // track and players are in memory before the resets run. Pools are initialised before anything
    // is taken from them, projectiles make their trails before trails() fills up the rest, and the
    // start is recorded last, once the warm-up has settled the pools.
    TypeSixFrame() {
        for (runtime::GuestFunctionRows rows : {game::event_display_rows(),      game::ground_mark_rows(),
                                                game::hud_display_rows(),        game::item_aim_rows(),
                                                game::item_display_rows(),       game::item_use_rows(),
                                                game::marker_cycle_rows(),       game::overlay_frame_update_rows(),
                                                game::overlay_pools_rows(),      game::overlay_state_rows(),
                                                game::projectile_flight_rows(),  game::projectile_hit_rows(),
                                                game::projectile_part_rows(),    game::projectile_trail_rows(),
                                                game::score_event_rows(),        game::vehicle_damage_rows(),
                                                game::vehicle_effect_rows(),     game::view_icon_rows(),
                                                game::geometry_transform_rows(), game::trigonometry_rows(),
                                                game::pool_list_rows(),          game::ui_element_creation_rows(),
                                                game::image_lookup_rows(),       game::track_data_binding_rows(),
                                                game::track_region_rows(),       game::track_list_decoder_rows(),
                                                game::track_frame_math_rows(),   game::track_section_contact_rows(),
                                                game::segment_trace_rows()}) {
            test_support::GuestMachine::register_rows(rows);
        }
        race();
        views();
        resources();
        overlay_data();
        bind_track();
        players();
        m.call().call(game::routine::overlay_b_state_reset);
        for (std::uint32_t v = 0; v < kViews; ++v) m.call().u32(v).call(game::routine::overlay_b_vehicle_reset);
        m.call().call(game::routine::overlay_b_pools_init);
        hud();
        projectiles();
        trails();
        casings();
        warm_up();
        take_start();
    }

    void race() {
        write_u32(rdram, game::g_game_mode.address, 0x400000u);
        write_u32(rdram, game::g_game_type.address, 6);
        write_u32(rdram, game::g_race_state.address, 0);
        write_u16(rdram, game::g_race_vehicle_count.address, kViews);
        write_f32(rdram, game::g_frame_seconds.address, kFrameSeconds);
        write_f32(rdram, game::g_gravity.address, 10.0f);
        write_f32(rdram, game::g_display_spin_angle.address, 0.5f);
        write_u16(rdram, game::g_scene_root.address, 0xFFFF);
    }

    // Four views in quarters, each camera looking down its own axis.
    void views() {
        // Nine floats form a 3 x 3 matrix; the indexes divisible by 4, which are 0, 4 and 8, are
        // its diagonal, so this writes the identity. The same test fills the other matrices in
        // this struct.
        for (std::uint32_t v = 0; v < kViews; ++v) {
            const std::uint32_t r = game::view_record(v);
            for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, r + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
            const std::uint32_t viewport = game::viewport_record(v);
            write_f32(rdram, viewport + game::viewport::kFactorX, 0.5f);
            write_f32(rdram, viewport + game::viewport::kFactorY, 0.5f);
            write_f32(rdram, viewport + game::viewport::kWidth, 160.0f);
            write_f32(rdram, viewport + game::viewport::kHeight, 120.0f);
            // One bit per view: views 0 to 3 get the masks 1, 2, 4 and 8.
            write_u32(rdram, game::kOverlayBViewMasks + 4 * v, 1u << v);
        }
    }

    // A ready resource slot with an object definition and an image named "ITEM", which every name
    // table of the overlay names.
    void resources() {
        // `name` is the guest address of the string, and the name tables below are filled with
        // that address. The two resource tables instead hold a copy of the letters at their start,
        // so a lookup by name finds a match there.
        const std::uint32_t name = m.text("ITEM");
        // Five bytes are the four letters and the closing zero; the "%d" below is copied as three
        // bytes for the same reason.
        runtime::copy_to_guest(rdram, kObjectTable, reinterpret_cast<const std::uint8_t*>("ITEM"), 5);
        runtime::copy_to_guest(rdram, kImageTable, reinterpret_cast<const std::uint8_t*>("ITEM"), 5);
        write_u16(rdram, kImageTable + game::image_entry::kWidth, 16);
        write_u16(rdram, kImageTable + game::image_entry::kHeight, 16);
        // Entries of these tables are 8 bytes for each slot, the table's address followed by a
        // word set to 1 here, so slot 3 starts 24 bytes in.
        write_u32(rdram, game::g_object_def_tables.address + 8 * kResourceSlot, kObjectTable);
        write_u32(rdram, game::g_object_def_tables.address + 8 * kResourceSlot + 4, 1);
        write_u32(rdram, game::g_texture_tables.address + 8 * kResourceSlot, kImageTable);
        write_u32(rdram, game::g_texture_tables.address + 8 * kResourceSlot + 4, 1);
        const std::uint32_t slot = game::resource_slot_address(kResourceSlot);
        write_u32(rdram, slot + game::resource_slot::kData, kObjectTable);
        write_u8(rdram, slot + game::resource_slot::kLinked, 1);
        write_u8(rdram, slot + game::resource_slot::kHasChunks, 1);
        for (std::uint32_t k = 0; k < 10; ++k) write_u32(rdram, game::kOverlayBObjectNamesA + 4 * k, name);
        for (std::uint32_t k = 0; k < 7; ++k) write_u32(rdram, game::kOverlayBObjectNamesB + 4 * k, name);
        for (std::uint32_t k = 0; k < 5; ++k) {
            write_u32(rdram, game::kOverlayBImageNamesA + 4 * k, name);
            write_u32(rdram, game::kOverlayBImageNamesB + 4 * k, name);
        }
        for (std::uint32_t k = 0; k < 3; ++k) write_u32(rdram, game::kOverlayBFlagIconNames + 4 * k, name);
        for (std::uint32_t k = 0; k < 4; ++k) write_u32(rdram, game::kOverlayBSideIconNames + 4 * k, name);
        runtime::copy_to_guest(rdram, game::kOverlayBFlashImageName, reinterpret_cast<const std::uint8_t*>("ITEM"), 5);
        runtime::copy_to_guest(rdram, game::kOverlayBMarkImageName, reinterpret_cast<const std::uint8_t*>("ITEM"), 5);
        runtime::copy_to_guest(rdram, game::kOverlayBUsesFormat, reinterpret_cast<const std::uint8_t*>("%d"), 3);
    }

    // The overlay's data the frame reads: flight, trail, icon and bar values.
    void overlay_data() {
        // These values decide how the pools behave as well as how they look: the trail interval,
        // for example, bears on how quickly segments fill their pool. After changing one, expect
        // the checks in warm_up() and take_start() to tell whether the state still holds.
        const std::pair<std::uint32_t, float> data[] = {
            {game::kOverlayBAfterBlast, 0.25f},
            {game::kOverlayBAfterImpact, 0.125f},
            {game::kOverlayBKind3Bounce, 0.25f},
            {game::kOverlayBKind2Bounce, 0.5f},
            {game::kOverlayBRaisedDamage, 1.25f},
            {game::kOverlayBGrowthAge, 1.0f},
            {game::kOverlayBGrowthStep, 0.75f},
            {game::kOverlayBKind3Drag, 0.5f},
            {game::kOverlayBHomeYawRight, 0.05f},
            {game::kOverlayBHomeYawLeft, -0.05f},
            {game::kOverlayBHomePitchUp, 0.05f},
            {game::kOverlayBHomePitchDown, -0.05f},
            {game::kOverlayBTrailFadeStep, 0.05f},
            {game::kOverlayBTrailFadeStart, 0.3f},
            {game::kOverlayBTrailInterval, 0.05f},
            {game::kOverlayBTrailIntervalMany, 0.1f},
            {game::kOverlayBTrailHeightKind2, 0.4f},
            {game::kOverlayBTrailHeightKind3, 0.3f},
            {game::kOverlayBTrailLifeKind3, 2.0f},
            {game::kOverlayBTrailFirstDelay, 0.02f},
            {game::kOverlayBTrailStartHeightKind2, 0.2f},
            {game::kOverlayBTrailStartHeightKind3, 0.2f},
            {game::kOverlayBPartStretchLong, 1.5f},
            {game::kOverlayBPartStretchShort, 0.75f},
            {game::kOverlayBPartTilt, 0.25f},
            {game::kOverlayBSweepMovement, 1.0f},
            {game::kOverlayBFrontHitCone, 0.7f},
            {game::kOverlayBAimYawDown, -0.02f},
            {game::kOverlayBAimYawUp, 0.02f},
            {game::kOverlayBAimPitchStep, 0.01f},
            {game::kOverlayBFlagIconScale, 0.2f},
            {game::kOverlayBItemIconScale, 0.2f},
            {game::kOverlayBItemIconScaleKind7, 0.3f},
            {game::kOverlayBSideIconScale, 0.2f},
            {game::kOverlayBSideIconTilt, 0.3f},
            {game::kOverlayBSideIconScaleMany, 0.15f},
            {game::kOverlayBCooldown, 0.25f},
        };
        for (const auto& [address, value] : data) write_f32(rdram, address, value);
        const float thresholds[4] = {0.8f, 0.6f, 0.4f, 0.2f};
        for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram, game::kOverlayBBarThresholds + 4 * k, thresholds[k]);
        for (std::uint32_t k = 0; k < 4; ++k) write_u32(rdram, game::kOverlayBTrailColours + 4 * k, 0xFFC08080u);
        // Each n selects a row with room for four players, and every row gets the same places. Bar
        // and score rows are 32 bytes, two words per player; icon rows are 16 bytes, two
        // half-words per player. For p = 3, x is 200 and y is 140, so the bar goes to (240, 140),
        // the score to (200, 220), the item icon to (200, 160) and the flag icon to (220, 160).
        for (std::uint32_t n = 0; n < kViews; ++n) {
            for (std::uint32_t p = 0; p < kViews; ++p) {
                const std::uint32_t x = 40 + 160 * (p % 2);
                const std::uint32_t y = 20 + 120 * (p / 2);
                write_u32(rdram, game::kOverlayBBarPlaces + 32 * n + 8 * p, x + 40);
                write_u32(rdram, game::kOverlayBBarPlaces + 32 * n + 8 * p + 4, y);
                write_u32(rdram, game::kOverlayBScorePlaces + 32 * n + 8 * p, x);
                write_u32(rdram, game::kOverlayBScorePlaces + 32 * n + 8 * p + 4, y + 80);
                write_u16(rdram, game::kOverlayBItemIconPoints + 16 * n + 4 * p, static_cast<std::uint16_t>(x));
                write_u16(rdram, game::kOverlayBItemIconPoints + 16 * n + 4 * p + 2,
                          static_cast<std::uint16_t>(y + 20));
                write_u16(rdram, game::kOverlayBFlagIconPoints + 16 * n + 4 * p, static_cast<std::uint16_t>(x + 20));
                write_u16(rdram, game::kOverlayBFlagIconPoints + 16 * n + 4 * p + 2,
                          static_cast<std::uint16_t>(y + 20));
            }
        }
    }

    void bind_track() {
        // The track data and the pointer to it have to be in guest memory before the bind routine
        // is called, since it is given no arguments and can find the track only through memory.
        test_support::place_track(rdram, kTrackBlock, track, game::g_track_data_ptr.address);
        write_f32(rdram, game::kTrackMinArcDistance, 0.01f);
        m.call().call(game::routine::track_data_bind);
    }

    // A point `height` above a seeded upward-facing polygon of the track.
    std::array<float, 3> over_track(std::mt19937& rng, float height) const {
        // Draws polygons until one has rows[4] of at least 0.9, so a track without such a polygon
        // would loop for ever. The number of draws varies, but a given seed yields the same points
        // each time. The height is added to the polygon's own origin, which keeps the point
        // directly above it.
        const test_support::TrackPolygonValues* p = nullptr;
        while (p == nullptr || p->rows[4] < 0.9) p = &track.polygons[rng() % track.polygons.size()];
        return {static_cast<float>(p->origin[0]), static_cast<float>(p->origin[1]) + height,
                static_cast<float>(p->origin[2])};
    }

    static void set_vec(std::uint8_t* rdram, std::uint32_t at, const std::array<float, 3>& v) {
        for (std::uint32_t k = 0; k < 3; ++k) write_f32(rdram, at + 4 * k, v[k]);
    }

    // Four players on their own sides over the track, each holding fire with an item that aims;
    // their hit points spread over the bar's colours.
    void players() {
        write_u16(rdram, game::g_player_count.address, kViews);
        std::mt19937 rng(50);
        const std::uint8_t items[kViews] = {0, 1, 6, 8};
        for (std::uint32_t i = 0; i < kViews; ++i) {
            const std::uint32_t v = game::vehicle_record(i);
            write_u8(rdram, v + ov::kIndex, static_cast<std::uint8_t>(i));
            write_u8(rdram, v + ov::kTakingPart, 1);
            // Each player is alone on a side, so none of the four shares a side with another.
            write_u8(rdram, game::kVehicleSides + i, static_cast<std::uint8_t>(i));
            write_u16(rdram, game::vehicle_race_record(i) + game::race::kVehicleNumber, static_cast<std::uint16_t>(i));
            for (std::uint32_t k = 0; k < 9; ++k)
                write_f32(rdram, v + ov::kOrientation + 4 * k, k % 4 == 0 ? 1.0f : 0.0f);
            set_vec(rdram, v + ov::kPosition, over_track(rng, 1.0f));
            const std::uint32_t control = kControls + 0x40 * i;
            // Both words of the control record carry the button, and nothing here clears them, so
            // the players hold fire in every frame. The record is 0x40 bytes and 0x3C is its last
            // word, so neighbouring records do not overlap.
            write_u32(rdram, control + 0x04, kFireButton);
            write_u32(rdram, control + 0x3C, kFireButton);
            write_u32(rdram, v + ov::kControl, control);
            write_u8(rdram, v + ov::kItemKind, items[i]);
        }
    }

    // The HUD's ten templates in the overlay's data: each player's bar frame and bar, the
    // uses-left text and one more frame; then the game's own set-up makes the group.
    void hud() {
        std::vector<Template> templates;
        for (std::uint32_t p = 0; p < kViews; ++p) {
            for (std::uint32_t part = 0; part < 2; ++part) {
                Template t;
                t.w = 64;
                t.h = 8;
                t.update = game::routine::overlay_b_health_bar_update;
                // Packs the player and the part into one word: the shift is applied before the or,
                // so part 1 of player 2 is 2 << 4 | 1 = 0x21.
                t.flags = p << 4 | part;
                templates.push_back(t);
            }
        }
        Template uses;
        uses.update = game::routine::overlay_b_item_uses_draw;
        templates.push_back(uses);
        Template plain;
        plain.w = 16;
        plain.h = 16;
        templates.push_back(plain);
        // Two templates for each of four players, the text and the plain frame make the ten that
        // kHudTemplates states. The loop indexes the vector by that constant, so both have to
        // change together.
        for (std::uint32_t k = 0; k < kHudTemplates; ++k) {
            ui_test::write_template(rdram, game::kOverlayBHudTemplatesTypeSix + game::sprite_template::kBytes * k,
                                    templates[k]);
        }
        // Set-up makes descriptors from the templates just written, so it runs after them. A count
        // other than ten means that part of the group was not made, and the frame would then be
        // timed with the wrong amount of HUD work.
        m.call().call(game::routine::overlay_b_display_setup);
        if (m.live_descriptors() != kHudTemplates) throw std::runtime_error("The overlay's HUD group is not whole.");
        // The hit points become 800, 610, 420 and 230. They are written here rather than in
        // players() because the vehicle resets have run by now and cannot overwrite them.
        for (std::uint32_t i = 0; i < kViews; ++i) {
            write_u16(rdram, game::vehicle_record(i) + ov::kHitPoints, static_cast<std::uint16_t>(800 - 190 * i));
        }
    }

    // Every projectile of the pool in flight, high over the track and out of the vehicles' reach,
    // the kinds that leave trails with theirs made by the game's trail creation.
    void projectiles() {
        std::mt19937 rng(24);
        for (std::uint32_t k = 0; k < kProjectiles; ++k) {
            // pool_take returns the address of the item it moved to the used list, or 0 when none
            // is free. Taking all 24 leaves the firing players nothing to take, which keeps the
            // number of projectiles constant.
            const std::uint32_t p = m.call().u32(game::g_overlay_b_pool_104.address).call(game::routine::pool_take);
            if (p == 0) throw std::runtime_error("The projectile pool is short.");
            // Clearing starts at byte 4 because the first word is the link of the used list;
            // zeroing it would cut off the items behind this one.
            for (std::uint32_t b = 4; b < pr::kSize; b += 4) write_u32(rdram, p + b, 0);
            const std::uint8_t kind = kKinds[k % std::size(kKinds)];
            write_u8(rdram, p + pr::kOwner, static_cast<std::uint8_t>(k % kViews));
            write_u8(rdram, p + pr::kKind, kind);
            write_f32(rdram, p + pr::kTimer, 30.0f);
            write_f32(rdram, p + pr::kAge, 0.5f);
            write_f32(rdram, p + pr::kRadius, kind == 2 ? 15.0f : 1.0f);
            write_f32(rdram, p + pr::kSpeed, 100.0f);
            const std::array<float, 3> at = over_track(rng, 200.0f);
            // Position and previous position start out equal, so the first movement is measured
            // from here and not from the zeros written by the clearing above.
            set_vec(rdram, p + pr::kPosition, at);
            set_vec(rdram, p + pr::kPrevious, at);
            set_vec(rdram, p + pr::kVelocity, {30.0f, kind == 2 ? 20.0f : 0.0f, 40.0f});
            for (std::uint32_t b = 0; b < 9; ++b) write_f32(rdram, p + pr::kMatrix + 4 * b, b % 4 == 0 ? 1.0f : 0.0f);
            // Kind 2 gets trail type 1, kind 4 type 0 and kind 6 type 2. For kinds 0 and 1 the
            // trail field keeps the zero from the clearing above. The routine is passed the guest
            // address of the position, so the position has to be set first.
            if (kind == 2 || kind == 4 || kind == 6) {
                const std::int32_t type = kind == 2 ? 1 : kind == 4 ? 0 : 2;
                write_u32(rdram, p + pr::kTrail,
                          m.call().s32(type).u32(p + pr::kPosition).call(game::routine::overlay_b_trail_create));
            }
        }
    }

    // The rest of the trail pool: trails of kind 3 over the track. Their owners are played here:
    // an owner asks its trail to emit every frame, as a projectile does.
    void trails() {
        std::mt19937 rng(49);
        // Twelve zero bytes of guest memory serve as a buffer for one vector of three floats; each
        // pass overwrites it with the next trail's position.
        const std::uint32_t at = m.text(std::string(12, '\0'));
        // Counts the pool again on each pass instead of assuming how many trails the projectiles
        // made. With 14 of them in use it runs 36 times, and a failed creation throws, so it
        // cannot spin without progress.
        while (pool_in_use(rdram, game::g_overlay_b_trail_pool.address) < kTrails) {
            set_vec(rdram, at, over_track(rng, 5.0f));
            const std::uint32_t t = m.call().s32(3).u32(at).call(game::routine::overlay_b_trail_create);
            if (t == 0) throw std::runtime_error("The trail pool is short.");
            ownerless.push_back(t);
        }
    }

    void ask_ownerless_trails_to_emit() {
        for (std::uint32_t t : ownerless) {
            // Sets the emit bit by reading the flags and writing them back, so the trail's other
            // flags survive.
            write_u32(rdram, t + game::trail::kFlags, mem_u32(rdram, t + game::trail::kFlags) | game::trail::kFlagEmit);
        }
    }

    // Every casing of the pool falling with its node, as the rapid item throws them.
    void casings() {
        std::mt19937 rng(30);
        // The object handle is read from guest memory, and nothing in this struct writes it
        // directly, so it has to come from the set-up routines; casings() therefore belongs after
        // them.
        const std::uint32_t handle = mem_u32(rdram, game::g_overlay_b_object_defs_a.address);
        for (std::uint32_t k = 0; k < kCasings; ++k) {
            const std::uint32_t d = m.call().u32(game::g_overlay_b_pool_72.address).call(game::routine::pool_take);
            if (d == 0) throw std::runtime_error("The casing pool is short.");
            for (std::uint32_t b = 0; b < 9; ++b)
                write_f32(rdram, d + game::casing::kMatrix + 4 * b, b % 4 == 0 ? 1.0f : 0.0f);
            set_vec(rdram, d + game::casing::kPosition, over_track(rng, 3.0f));
            set_vec(rdram, d + game::casing::kVelocity, {1.0f, 6.0f, -2.0f});
            write_f32(rdram, d + game::casing::kTimer, 20.0f);
            // The node is given the address of the matrix inside the casing's record, so the
            // matrix and position are filled in before the node is added. The node returned is
            // stored in the record, tying the two together.
            write_u32(
                rdram, d + game::casing::kNode,
                m.call().u32(handle).u32(d + game::casing::kMatrix).s32(-1).u32(0).call(game::routine::scene_node_add));
        }
    }

    // The unit of work that is timed, also used for the warm-up and for finding the changed
    // blocks, so a step added here is covered by the restore as well. The trails are asked to emit
    // before the two update routines run, the HUD is drawn after them, and the descriptors come
    // last, once the frame's values are settled.
    void frame() {
        m.open_frame();
        ask_ownerless_trails_to_emit();
        m.call().call(game::routine::overlay_b_func_8038FCE0);
        m.call().call(game::routine::overlay_b_frame_update);
        m.call().call(game::routine::overlay_b_hud_draw);
        m.run_descriptors();
        m.next_library_list();
    }

    // Frames until the segment pool is full and every projectile has its part and trail.
    void warm_up() {
        // Stops as soon as all 150 segments are in use, or after 120 frames, which is two seconds
        // of game time. The limit keeps a state that never fills from hanging the program; the
        // check below then throws.
        for (int k = 0; k < 120 && pool_in_use(rdram, game::g_overlay_b_segment_pool.address) < kSegments; ++k) frame();
        frame();
        const std::uint32_t counts[] = {pool_in_use(rdram, game::g_overlay_b_pool_104.address),
                                        pool_in_use(rdram, game::g_overlay_b_pool_60.address),
                                        pool_in_use(rdram, game::g_overlay_b_trail_pool.address),
                                        pool_in_use(rdram, game::g_overlay_b_segment_pool.address),
                                        pool_in_use(rdram, game::g_overlay_b_pool_72.address)};
        std::fprintf(stderr, "type 6: %u projectiles, %u parts, %u trails, %u segments, %u casings, %u descriptors\n",
                     counts[0], counts[1], counts[2], counts[3], counts[4], m.live_descriptors());
        // The number of parts, counts[1], is printed but not checked; the other four pools must be
        // exactly full.
        if (counts[0] != kProjectiles || counts[2] != kTrails || counts[3] != kSegments || counts[4] != kCasings) {
            throw std::runtime_error("The pools are not full after the warm-up.");
        }
        // The projectiles come down to fly low over the track, where the trace has polygons near.
        std::mt19937 rng(2);
        // Moving the projectiles only now keeps them clear of the track and the vehicles during
        // the warm-up. The previous position is moved too; otherwise the next frame would sweep
        // the whole drop from about 200 units up as one movement.
        overlay_b_walk(game::g_overlay_b_pool_104.address, [&](std::uint32_t p) {
            const std::array<float, 3> at = over_track(rng, kLowFlight);
            set_vec(rdram, p + pr::kPosition, at);
            set_vec(rdram, p + pr::kPrevious, at);
        });
    }

    template <typename Step>
    void overlay_b_walk(std::uint32_t pool, Step step) {
        // The link is read before `step` runs, so the step may change or release the item it is
        // given. As in pool_in_use(), 1000 items is the limit if the links form a loop.
        std::uint32_t n = 0;
        for (std::uint32_t item = mem_u32(rdram, pool + game::pool_list::kFirstUsed); item != 0 && n < 1000; ++n) {
            const std::uint32_t next = mem_u32(rdram, item);
            step(item);
            item = next;
        }
    }

    // Guest memory as it stands, and the blocks one frame changes; the frame is checked to do the
    // same from the same start.
    void take_start() {
        // The copy is taken before the frame runs, since the changed blocks are found by comparing
        // memory after the frame with it. A block that is written but ends with the same bytes is
        // not listed and needs no restoring.
        start.assign(rdram, rdram + runtime::kGuestRamSize);
        frame();
        for (std::uint32_t b = 0; b < runtime::kGuestRamSize; b += kBlock) {
            if (std::memcmp(rdram + b, start.data() + b, kBlock) != 0) restored.push_back(b);
        }
        // A projectile that hit something or a segment that ran out would leave the frame with
        // less to do than the label claims, so the set-up fails instead of timing it.
        if (pool_in_use(rdram, game::g_overlay_b_pool_104.address) != kProjectiles ||
            pool_in_use(rdram, game::g_overlay_b_segment_pool.address) != kSegments) {
            throw std::runtime_error("A projectile or a segment ended in the timed frame.");
        }
        // Running the frame again from the restored start has to give the same memory byte for
        // byte. This proves that the block list is complete enough, and, as put_back() restores
        // guest memory alone, it also exposes a result that depends on state kept outside it.
        const std::vector<std::uint8_t> after(rdram, rdram + runtime::kGuestRamSize);
        put_back();
        frame();
        if (std::memcmp(after.data(), rdram, runtime::kGuestRamSize) != 0) {
            throw std::runtime_error("The frame does not repeat from the same start.");
        }
        std::fprintf(stderr, "type 6: a frame changes %zu blocks of %u bytes\n", restored.size(), kBlock);
    }

    void put_back() {
        // Copies back only the listed blocks, far less than all of guest memory. That is enough
        // because the frame repeats exactly from the same start and so changes the same blocks
        // each time.
        for (std::uint32_t b : restored) std::memcpy(rdram + b, start.data() + b, kBlock);
    }
};

// Google Benchmark may call the benchmark function several times while it settles on an iteration
// count; the static object makes the costly set-up happen once, on the first call. It is fetched
// before the timing loop, so the set-up is never part of the figure.
TypeSixFrame& type_six_frame() {
    static TypeSixFrame f;
    return f;
}

void BM_TypeSixFrame(benchmark::State& state) {
    TypeSixFrame& f = type_six_frame();
    for (auto _ : state) {
        // The restore comes before the frame, not after it, because take_start() leaves memory as
        // it stands after a frame; the first iteration needs it as much as the later ones.
        state.PauseTiming();
        f.put_back();
        state.ResumeTiming();
        f.frame();
        benchmark::DoNotOptimize(f.rdram);
    }
}
// The iteration count is settled on wall-clock time, the same figure the report compares. Google
// Benchmark adds "/real_time" to the printed name, but report.ours takes only the function name
// and arguments.
BENCHMARK(BM_TypeSixFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The guest state is not built here but on the benchmark's first call, so a command-line filter
// that leaves BM_TypeSixFrame out also skips the set-up and its checks.
int main(int argc, char** argv) {
    bench_support::register_frame_budget_60hz(benchmark::kMicrosecond);
    bench_support::RatioReport report;
    report.label =
        "game type 6 frame, four players, every projectile, trail, segment and casing pool full / a 60 Hz frame";
    report.ours = "BM_TypeSixFrame";
    report.reference = bench_support::kFrameBudget60Hz;
    report.figure = bench_support::Figure::real_time;
    // The ratio is our time over the frame's, so 0.02 allows about 333 microseconds of the 16.7
    // ms.
    report.goal = 0.02;
    return bench_support::run_with_ratios(argc, argv, {report});
}
