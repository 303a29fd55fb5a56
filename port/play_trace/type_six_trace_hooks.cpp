// The trace records of a race of game type 6. Everything is read from the overlay's projectile
// pool and the vehicle records after the frame, on the main loop's thread; nothing allocates.
#include "port/play_trace/type_six_trace_hooks.h"

#include <algorithm>
#include <cstdio>

#include "game/core_services/game_objects.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/pool_walk.h"
#include "game/gametype_overlay/projectile_record.h"
#include "game/gametype_overlay/score_events.h"
#include "game/main_loop/course_part_records.h"
#include "game/main_loop/mine_object.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_globals.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/world/present_players.h"
#include "game/world/race_start_phases.h"
#include "game/world/save_chain.h"
#include "game/world/saved_records.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

constexpr std::int32_t kItemsAndHitPoints = 6;

// What a vehicle's record line shows; a line is printed when it differs from the one before.
struct VehicleLine {
    std::int16_t hit_points = 0;
    std::int16_t last_damage = 0;
    std::uint8_t item = 0;
    std::int8_t uses = 0;
    std::int8_t counter = 0;
    std::uint8_t out = 0;
    std::int8_t score = 0;
    bool operator==(const VehicleLine&) const = default;
};

// Where a player's hit-point bar is drawn: the descriptor's left edge and top, the first and last
// column of its image it shows, and the first colour of the colour record its image points at.
struct BarLine {
    std::int16_t x = 0, y = 0, first = 0, last = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const BarLine&) const = default;
};

// What a score event's line shows: its ring slot's flying message.
struct ScoreEventLine {
    std::uint8_t active = 0, progress = 0;
    std::int8_t owner = 0, source = 0, value = 0;
    bool operator==(const ScoreEventLine&) const = default;
};

// The lines last printed; the main loop's frames run on one guest thread.
VehicleLine g_shown[game::kOverlayBVehicles];
ScoreEventLine g_events_shown[game::score_event::kCount];
BarLine g_bars_shown[game::kOverlayBVehicles];
bool g_racing = false;
bool g_after_results = false;

double float_field(const std::uint8_t* rdram, std::uint32_t at) {
    return static_cast<double>(runtime::mem_f32(rdram, at));
}

VehicleLine vehicle_line(const std::uint8_t* rdram, std::uint32_t v) {
    namespace ov = game::overlay_vehicle;
    const std::uint32_t record = game::vehicle_record(v);
    VehicleLine line;
    line.hit_points = runtime::mem_s16(rdram, record + ov::kHitPoints);
    line.last_damage = runtime::mem_s16(rdram, record + ov::kLastDamage);
    line.item = runtime::mem_u8(rdram, record + ov::kItemKind);
    line.uses = runtime::mem_s8(rdram, record + ov::kItemUses);
    line.counter = runtime::mem_s8(rdram, record + ov::kCountdown);
    line.out = runtime::mem_u8(rdram, game::vehicle_race_record(v) + game::overlay_race::kOutOfPlay);
    line.score = runtime::mem_s8(rdram, record + ov::kScore);
    return line;
}

void trace_vehicles(const std::uint8_t* rdram, bool starts) {
    const std::int32_t count = std::clamp<std::int32_t>(runtime::mem_s16(rdram, game::g_race_vehicle_count.address), 0,
                                                        game::kOverlayBVehicles);
    for (std::uint32_t v = 0; v < static_cast<std::uint32_t>(count); ++v) {
        const VehicleLine line = vehicle_line(rdram, v);
        if (!starts && line == g_shown[v]) continue;
        g_shown[v] = line;
        std::printf(
            "GUEST_TYPE_SIX_VEHICLE: vehicle=%u hit_points=%d last_damage=%d item=%u uses=%d counter=%d out=%u "
            "score=%d\n",
            v, line.hit_points, line.last_damage, static_cast<unsigned>(line.item), line.uses, line.counter,
            static_cast<unsigned>(line.out), line.score);
    }
}

// The bars of the HUD group: its descriptors whose callback sizes a hit-point bar, the bar itself
// (part 1 of the parameter) rather than its frame (part 0). The group's chain is bounded by the
// descriptor count.
void trace_bars(const std::uint8_t* rdram, bool starts) {
    namespace sd = game::sprite_desc;
    std::uint32_t d = runtime::mem_u32(rdram, game::g_overlay_b_hud_group.address);
    for (std::uint32_t n = 0; d != 0 && n < game::kSpriteDescCapacity;
         ++n, d = runtime::mem_u32(rdram, d + sd::kNext)) {
        if (runtime::mem_u32(rdram, d + sd::kUpdate) != game::routine::overlay_b_health_bar_update) continue;
        const std::uint32_t parameter = runtime::mem_u32(rdram, d + sd::kParameter);
        const std::uint32_t player = (parameter >> 4) & 0xF;
        if ((parameter & 0xF) == 0 || player >= game::kOverlayBVehicles) continue;
        BarLine line{runtime::mem_s16(rdram, d + sd::kX), runtime::mem_s16(rdram, d + sd::kY),
                     runtime::mem_s16(rdram, d + sd::kFirstColumn), runtime::mem_s16(rdram, d + sd::kLastColumn)};
        // The drawing takes the bar's colour from the record the descriptor's image points at.
        const std::uint32_t image = runtime::mem_u32(rdram, d + sd::kWord04);
        if (runtime::guest_ram_bytes_from(image) > game::palette_entry::kData + 4) {
            const std::uint32_t colours = runtime::mem_u32(rdram, image + game::palette_entry::kData);
            if (runtime::guest_ram_bytes_from(colours) >= 3) {
                line.red = runtime::mem_u8(rdram, colours);
                line.green = runtime::mem_u8(rdram, colours + 1);
                line.blue = runtime::mem_u8(rdram, colours + 2);
            }
        }
        if (!starts && line == g_bars_shown[player]) continue;
        g_bars_shown[player] = line;
        std::printf("GUEST_TYPE_SIX_BAR: player=%u x=%d y=%d first=%d last=%d colour=%u,%u,%u\n", player, line.x,
                    line.y, line.first, line.last, static_cast<unsigned>(line.red), static_cast<unsigned>(line.green),
                    static_cast<unsigned>(line.blue));
    }
}

// The score events' ring: a line for each slot whose message starts, moves or is booked.
void trace_score_events(const std::uint8_t* rdram, bool starts) {
    namespace se = game::score_event;
    for (std::uint32_t slot = 0; slot < se::kCount; ++slot) {
        const std::uint32_t e = game::g_overlay_b_score_events.address + se::kSize * slot;
        const ScoreEventLine line{runtime::mem_u8(rdram, e + se::kActive), runtime::mem_u8(rdram, e + se::kProgress),
                                  runtime::mem_s8(rdram, e + se::kOwner), runtime::mem_s8(rdram, e + se::kSource),
                                  runtime::mem_s8(rdram, e + se::kValue)};
        if (line == g_events_shown[slot] && !(starts && line.active != 0)) continue;
        g_events_shown[slot] = line;
        std::printf(
            "GUEST_TYPE_SIX_SCORE_EVENT: slot=%u active=%u progress=%u owner=%d source=%d value=%d x=%.1f,%.1f "
            "to=%.1f,%.1f\n",
            slot, static_cast<unsigned>(line.active), static_cast<unsigned>(line.progress), line.owner, line.source,
            line.value, float_field(rdram, e + se::kStartX), float_field(rdram, e + se::kStartY),
            float_field(rdram, e + se::kEndX), float_field(rdram, e + se::kEndY));
    }
}

void trace_projectiles(const std::uint8_t* rdram) {
    namespace pr = game::projectile;
    game::overlay_b_for_each_used(rdram, game::g_overlay_b_pool_104.address, [rdram](std::uint32_t p) {
        const std::uint32_t direction = p + pr::kMatrix + 24;
        std::printf(
            "GUEST_TYPE_SIX_PROJECTILE: item=%u owner=%d kind=%d age=%.6f timer=%.6f x=%.3f y=%.3f z=%.3f "
            "direction=%.4f,%.4f,%.4f\n",
            (p - game::g_overlay_b_pool_104_items.address) / pr::kSize, runtime::mem_s8(rdram, p + pr::kOwner),
            runtime::mem_s8(rdram, p + pr::kKind), float_field(rdram, p + pr::kAge), float_field(rdram, p + pr::kTimer),
            float_field(rdram, p + pr::kPosition), float_field(rdram, p + pr::kPosition + 4),
            float_field(rdram, p + pr::kPosition + 8), float_field(rdram, direction), float_field(rdram, direction + 4),
            float_field(rdram, direction + 8));
    });
}

// The course parts whose game objects run a pickup's or a mine's routine, in the object list's
// order (bounded by the object count). A mine's ring step lies in its data block, read only where
// the block lies in RAM.
void trace_course_parts(const std::uint8_t* rdram) {
    namespace cp = game::course_part;
    namespace go = game::game_object;
    std::uint32_t object = runtime::mem_u32(rdram, game::g_object_list.address);
    for (std::uint32_t n = 0;
         object != 0 && n < game::kGameObjectCapacity && runtime::guest_ram_bytes_from(object) >= game::kGameObjectSize;
         ++n, object = runtime::mem_u32(rdram, object + go::kNext)) {
        const std::uint32_t routine = runtime::mem_u32(rdram, object + go::kRoutine);
        const bool mine = routine == game::routine::mine_object_update;
        if (!mine && routine != game::routine::func_8010D680) continue;
        const std::uint32_t p = runtime::mem_u32(rdram, object + go::kWord);
        if (runtime::guest_ram_bytes_from(p) < cp::kSize) continue;
        const std::uint32_t data = runtime::mem_u32(rdram, p + cp::kData);
        const int ring = mine && runtime::guest_ram_bytes_from(data) > game::mine::kRingSteps
                             ? runtime::mem_s8(rdram, data + game::mine::kRingSteps)
                             : -1;
        std::printf(
            "GUEST_COURSE_PART: part=0x%08X row=%d flags=0x%02X x=%.1f y=%.1f z=%.1f age=%.3f heading=%.4f,%.4f "
            "ring=%d toucher=%d\n",
            p, runtime::mem_s16(rdram, p + cp::kTypeRow), static_cast<unsigned>(runtime::mem_u8(rdram, p + cp::kFlags)),
            float_field(rdram, p + cp::kCentre), float_field(rdram, p + cp::kCentre + 4),
            float_field(rdram, p + cp::kCentre + 8), float_field(rdram, p + cp::kAge),
            float_field(rdram, p + cp::kOrientation), float_field(rdram, p + cp::kOrientation + 8), ring,
            runtime::mem_s8(rdram, p + cp::kToucher));
    }
}

void print_versus_record(const std::uint8_t* rdram, std::uint32_t record) {
    namespace vr = game::versus_record;
    std::printf("matches=%u wins=%u for=%u against=%u\n", runtime::mem_u16(rdram, record + vr::kMatches),
                runtime::mem_u16(rdram, record + vr::kWins), runtime::mem_u16(rdram, record + vr::kScoreFor),
                runtime::mem_u16(rdram, record + vr::kScoreAgainst));
}

// The match's score bytes and its arena's versus records, each player's save copy (for players
// whose save data is loaded) and then the totals copy. Off the arenas, nothing.
void trace_versus_records(const std::uint8_t* rdram) {
    const std::int32_t arena = runtime::mem_s8(rdram, game::g_current_track.address) - game::kVersusFirstTrack;
    if (arena < 0 || arena >= static_cast<std::int32_t>(game::kVersusCount)) return;
    const std::uint32_t offset = game::kVersusSize * static_cast<std::uint32_t>(arena);
    for (std::uint32_t row = 0; row < game::kPlayerRecordCount; ++row) {
        const std::uint32_t at = game::g_player_score_bytes.address + 4 * row;
        std::printf("GUEST_TYPE_SIX_SCORES: row=%u bytes=%d,%d,%d,%d\n", row, runtime::mem_s8(rdram, at),
                    runtime::mem_s8(rdram, at + 1), runtime::mem_s8(rdram, at + 2), runtime::mem_s8(rdram, at + 3));
    }
    for (std::uint32_t p = 0; p < game::present_players(rdram); ++p) {
        const std::uint32_t profile = game::checked_profile(rdram, game::player_own_save_cell(rdram, p));
        const std::uint32_t data = game::checked_profile_data(rdram, profile);
        if (data == 0) continue;
        std::printf("GUEST_TYPE_SIX_VERSUS: player=%u on_pak=%u ", p, game::profile_on_pak(rdram, profile) ? 1u : 0u);
        print_versus_record(rdram, data + game::kSavedVersus + offset);
    }
    std::printf("GUEST_TYPE_SIX_VERSUS: totals ");
    print_versus_record(rdram, game::kTotalsVersus + offset);
}

}  // namespace

void trace_type_six_frame(const std::uint8_t* rdram, std::uint32_t after) {
    const bool racing = after == game::race_phase::kRacing &&
                        runtime::mem_s32(rdram, game::g_game_type.address) == kItemsAndHitPoints &&
                        runtime::mem_u8(rdram, game::g_overlay_b_loaded.address) != 0;
    const bool starts = racing && !g_racing;
    g_racing = racing;
    const bool after_results = after == game::race_phase::kAfterResults &&
                               runtime::mem_s32(rdram, game::g_game_type.address) == kItemsAndHitPoints;
    if (after_results && !g_after_results) {
        trace_versus_records(rdram);
        std::fflush(stdout);
    }
    g_after_results = after_results;
    if (!racing) return;
    trace_vehicles(rdram, starts);
    trace_bars(rdram, starts);
    trace_score_events(rdram, starts);
    trace_projectiles(rdram);
    trace_course_parts(rdram);
    std::fflush(stdout);
}

}  // namespace velkor
