// The vehicle set-up screen builds a good deal on its first frame (resources, views, a camera,
// two scene nodes and a panel scene per player, frame boxes, a descriptor group) and reads
// every player's item values from the save profile, repairing saved values the validity tables
// refuse. Every way out releases all of it, deciding which resources to unload on the same flags
// the set-up loaded them by, so the next screen starts from what this one found.
#include "game/frontend/vehicle_setup_lifetime.h"

#include "game/core_services/player_records.h"
#include "game/core_services/scene_nodes.h"
#include "game/frontend/panel_entry_records.h"
#include "game/frontend/vehicle_setup_items.h"
#include "game/frontend/vehicle_setup_panel.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kCommonResource = 62;
constexpr std::int32_t kExpandedResourceA = 80;
constexpr std::int32_t kExpandedResourceB = 61;
constexpr std::int32_t kEarlyTrackResource = 81;
constexpr std::int32_t kFirstLateTrack = 6;
constexpr std::uint32_t kTransformSlots = 48;
constexpr float kFieldOfView = 90.0f;
constexpr std::uint32_t kBoxStyle = 192;
constexpr std::uint32_t kFirstNodeFlags = 0x40000;
// 36 bytes are nine four-byte floats, the size of a 3x3 matrix. set_up_player copies a matrix to
// the start of a transform and writes three position floats from this offset on.
constexpr std::uint32_t kTransformTranslation = 36;
constexpr std::uint32_t kPanelEntries = 44;
// 2816 bytes divided among kPanelEntries leaves 64 bytes an entry. The teardown steps through the
// entries by panel_entry::kBytes, so the stride, the entry count and this size have to agree.
constexpr std::uint32_t kPanelSceneBytes = 2816;
constexpr std::uint32_t kPreviewNodeRecords = 11;
constexpr std::uint32_t kPreviewNodeBytes = 52;
// Room for thirteen entries of twelve bytes, one per vehicle. A longer vehicle list would make
// fill_carousel write into the next player's entries.
constexpr std::uint32_t kCarouselBytes = 156;
constexpr std::uint32_t kCarouselEntryBytes = 12;
constexpr std::uint32_t kSetupTemplates = 38;

// Clamped to 0..kMaxPlayers because the loops here use it to index per-player tables. set_views
// reads the raw count instead, since it wants a number of views and not an index limit.
std::int32_t player_count(const std::uint8_t* rdram) {
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    return players < 0 ? 0 : players > kMaxPlayers ? kMaxPlayers : players;
}
bool expanded(const std::uint8_t* rdram) { return mem_u8(rdram, g_ram_expanded.address) != 0; }
std::uint32_t profile_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u32(rdram, player_record(player) + player_field::kSaveContext);
}

// The resources the screen needs beside 62: both expanded-memory sets, or the early or late
// tracks' one. The teardown unloads by the same rule.
void track_resources(const std::uint8_t* rdram, std::int32_t ids[2], int* count) {
    *count = 0;
    // ids needs room for two. Without expanded memory, track 5 gives 81 and track 6 gives 80; the
    // track is a signed byte, so a negative one counts as early. The choice is worked out afresh
    // on each call and not remembered, so the flag and the track must read the same at set-up and
    // teardown for the unloads to match the loads.
    if (expanded(rdram)) {
        ids[(*count)++] = kExpandedResourceA;
        ids[(*count)++] = kExpandedResourceB;
    } else if (runtime::mem_s8(rdram, g_current_track.address) < kFirstLateTrack) {
        ids[(*count)++] = kEarlyTrackResource;
    } else {
        ids[(*count)++] = kExpandedResourceA;
    }
}

void load_resource(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t id) {
    GuestCall(rdram, ctx).s32(id).u32(0).u32(0).u32(0).u32(0).call(routine::resource_load);
}

std::uint32_t transform(std::uint32_t player, std::uint32_t which) {
    return g_fe_player_transforms.address + 96 * player + kTransformBytes * which;
}
// Two words of four bytes per player: player 2's second node is at offset 20. The words hold node
// numbers, with -1 as the empty mark that free_node_word tests.
std::uint32_t player_node(std::uint32_t player, std::uint32_t which) {
    return g_fe_player_nodes.address + 8 * player + 4 * which;
}

// The slot count less one, narrowed to a signed byte and sign-extended: a count of 5 gives 4, a
// count of 0 gives 0xFFFFFFFF. It is read at the time of the call, so a resource loaded in between
// changes the slot searched.
std::uint32_t last_resource_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(static_cast<std::int8_t>(mem_u8(rdram, g_resource_slot_count.address) - 1));
}

// Finds the definition by name in the last resource slot, hangs a node on the player's transform
// and keeps its number for the teardown. The transform's matrix has to be filled before this call.
void create_player_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t which,
                        std::uint32_t name, std::uint32_t flags) {
    const std::uint32_t definition =
        GuestCall(rdram, ctx).u32(name).u32(0).u32(last_resource_slot(rdram)).u32(1).call(routine::object_def_find);
    const std::uint32_t node = GuestCall(rdram, ctx)
                                   .u32(definition)
                                   .u32(transform(player, which))
                                   .s32(-1)
                                   .u32(flags)
                                   .call(routine::scene_node_add);
    write_u32(rdram, player_node(player, which), node);
    // The set call names all views and the clear call then takes some back, so their order
    // matters. Player 2 gets mask 4, his own view; in a time trial the mask is all views, so no
    // single player's view is singled out.
    const std::uint32_t mask = game_type(rdram) == kGameTypeTimeTrial ? kAllViews : 1u << player;
    GuestCall(rdram, ctx).u32(node).u32(1).u32(kAllViews).call(routine::scene_node_set_flags);
    GuestCall(rdram, ctx).u32(node).u32(0).u32(mask).call(routine::scene_node_clear_flags);
}

// Returns the whole result register. Callers narrow it themselves: to a signed byte where the
// value is compared, to a plain byte where it is just copied.
std::int32_t saved_option(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t vehicle,
                          std::uint32_t option) {
    return static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                         .u32(profile_of(rdram, player))
                                         .u32(vehicle)
                                         .u32(option)
                                         .call(routine::save_table_byte_get));
}

// A saved value the validity table refuses is lowered until accepted, 0 at the lowest, and the
// repaired value goes back to the profile.
void load_checked_option(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t vehicle,
                         std::uint32_t option, std::uint32_t table, std::uint32_t test) {
    // Read as a signed byte, so a saved 0xFF becomes -1, skips the loop and ends as 0. The sign is
    // tested before the table is asked, which keeps negative columns away from the test routine.
    // With 3 and 2 refused and 1 accepted, a saved 3 becomes 1.
    std::int32_t value = static_cast<std::int8_t>(saved_option(rdram, ctx, player, vehicle, option));
    while (value >= 0 && GuestCall(rdram, ctx).u32(player).s32(value).call(test) == 0) --value;
    // Reached with a negative value when nothing down to 0 was accepted; 0 is then used although
    // the table refused it too.
    if (value < 0) value = 0;
    // Row 0 holds the defaults, so player 1's value for vehicle 4 is at offset 13 * 2 + 4 = 30.
    // The profile write below happens even when the value did not change.
    write_u8(rdram, item_byte_at(table, player, vehicle), static_cast<std::uint8_t>(value));
    GuestCall(rdram, ctx)
        .u32(profile_of(rdram, player))
        .u32(vehicle)
        .u32(option)
        .s32(value)
        .call(routine::save_table_byte_set);
}

// Fills the player's row in the value tables for all thirteen vehicles, not just the chosen one,
// so switching vehicle needs no further read of the profile for these values. Needs the player's
// save context to be in place.
void load_item_values(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    const bool tuning = mem_u8(rdram, g_tuning_items_enabled.address) != 0;
    for (std::uint32_t v = 0; v < static_cast<std::uint32_t>(kVehicleSetupVehicles); ++v) {
        // Copies an option as it stands, with no validity test and no write back. It captures v by
        // reference and so belongs inside the loop.
        auto plain = [&](std::uint32_t table, std::uint32_t option) {
            write_u8(rdram, item_byte_at(table, player, v),
                     static_cast<std::uint8_t>(saved_option(rdram, ctx, player, v, option)));
        };
        plain(kRowDefaultsColumn0, 0);
        load_checked_option(rdram, ctx, player, v, 1, kRowDefaultsColumn1, routine::grid_byte_get_w9);
        load_checked_option(rdram, ctx, player, v, 2, kRowDefaultsColumn2, routine::grid_byte_get_w5);
        load_checked_option(rdram, ctx, player, v, 3, kRowDefaultsColumn3, routine::grid_byte_get_w6);
        // Outside the events game type a value of 2 or more is held as 1: a saved 3 becomes 1
        // there and stays 3 in events. The profile is not rewritten, so the saved choice survives
        // for an events game.
        std::int32_t sixth = static_cast<std::int8_t>(saved_option(rdram, ctx, player, v, 4));
        if (game_type(rdram) != kGameTypeEvents && sixth >= 2) sixth = 1;
        write_u8(rdram, item_byte_at(kRowDefaultsColumn4, player, v), static_cast<std::uint8_t>(sixth));
        plain(kRowDefaultsColumn5, 5);
        plain(kRowDefaultsColumn6, 6);
        plain(kRowDefaultsColumn7, 7);
        plain(kRowDefaultsColumn8, 8);
        plain(kRowDefaultsColumn9, 9);
        const std::uint32_t tables[2] = {kFrontScales, kRearScales};
        for (std::uint32_t k = 0; k < 2; ++k) {
            // Starts from the defaults row of the same table, which is what the player gets while
            // tuning is off.
            float scale = mem_f32(rdram, tables[k] + 4 * v);
            if (tuning) {
                const std::int32_t option = saved_option(rdram, ctx, player, v, 10 + k);
                // Options 10 and 11 are the front and rear scales in hundredths above 0.75: 0
                // gives 0.75, 25 gives 1.0 and 50 gives 1.25.
                scale = 0.75f + static_cast<float>(option) / 100.0f;
            }
            write_f32(rdram, item_float_at(tables[k], player, v), scale);
        }
    }
}

// Settles the player's vehicle and its place in the vehicle list. The list and its length must be
// filled first, as fe_vehicle_setup_init does, and fill_carousel relies on the position stored
// here.
void choose_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    std::int32_t vehicle = static_cast<std::int32_t>(
        GuestCall(rdram, ctx).u32(profile_of(rdram, player)).call(routine::save_type_setting1_get) & 0xFF);
    // Lowered (12 after 0) until the table accepts one; after a whole round the saved one stays.
    const std::int32_t saved = vehicle;
    bool accepted = false;
    // Thirteen tries cover each vehicle once: from a saved 1 the order is 1, 0, 12, 11 and so on
    // down to 2.
    for (std::int32_t tries = 0; tries < kVehicleSetupVehicles && !accepted; ++tries) {
        accepted = GuestCall(rdram, ctx).u32(player).s32(vehicle).call(routine::grid_byte_get_w13) != 0;
        if (!accepted) vehicle = vehicle == 0 ? kVehicleSetupVehicles - 1 : vehicle - 1;
    }
    // For a saved number from 0 to 12, thirteen steps down have already come round to it. The
    // reset matters for a byte above 12: 20 would otherwise end as 7.
    if (!accepted) vehicle = saved;
    const std::uint32_t list = g_fe_vehicle_lists.address + 13 * player;
    const std::int32_t length = mem_s16(rdram, g_fe_vehicle_list_len.address + 2 * player);
    std::int32_t position = -1;
    for (std::int32_t k = 0; k < length && position < 0; ++k) {
        if (mem_u8(rdram, list + static_cast<std::uint32_t>(k)) == vehicle) position = k;
    }
    // A vehicle that is not in the list is replaced by the entry at player + 1, so two players
    // falling back get different places in it. Just this fallback hands the new number on with the
    // profile; a vehicle lowered above and found in the list is not passed on here.
    if (position < 0) {
        position = static_cast<std::int32_t>(player) + 1;
        vehicle = mem_u8(rdram, list + static_cast<std::uint32_t>(position));
        GuestCall(rdram, ctx).u32(profile_of(rdram, player)).s32(vehicle).call(routine::func_800CCA04);
    }
    write_u8(rdram, g_fe_vehicle_choice.address + player, static_cast<std::uint8_t>(vehicle));
    write_u8(rdram, g_fe_vehicle_pos.address + player, static_cast<std::uint8_t>(position));
}

// Lays out one entry per listed vehicle, numbered by its distance round the ring from the chosen
// one. Runs after choose_vehicle, whose position it reads.
void fill_carousel(std::uint8_t* rdram, std::uint32_t player) {
    const std::int32_t length = mem_s16(rdram, g_fe_vehicle_list_len.address + 2 * player);
    const std::int32_t position = mem_u8(rdram, g_fe_vehicle_pos.address + player);
    const float start = mem_f32(rdram, kFeCarouselStart);
    for (std::int32_t k = 0; k < length; ++k) {
        const std::uint32_t entry =
            g_fe_carousel.address + kCarouselBytes * player + kCarouselEntryBytes * static_cast<std::uint32_t>(k);
        // With 13 vehicles and position 4, entry 4 gets 0, entry 5 gets 1, and entry 3 gets -1 +
        // 13 = 12.
        std::int32_t offset = k - position;
        if (offset < 0) offset += length;
        write_u8(rdram, entry + 8, static_cast<std::uint8_t>(offset));
        // One number covers both player and vehicle: player 1 with vehicle 4 gives 13 + 4 = 17.
        write_u8(rdram, entry + 9,
                 static_cast<std::uint8_t>(13 * player + mem_u8(rdram, g_fe_vehicle_lists.address + 13 * player +
                                                                           static_cast<std::uint32_t>(k))));
        write_f32(rdram, entry + 4, start);
    }
}

// The item-1 byte: 6 in the sides game type, else the profile's, lowered by 2 while refused.
// Below 0 the table has no column: when nothing down to there is accepted the saved value stays.
void choose_item_one(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    std::int32_t value = kGameTypeSides;
    if (game_type(rdram) != kGameTypeSides) {
        // The signed read makes a saved 0xFF -1, which skips the table and is kept. Steps of 2
        // keep odd values odd and even ones even: 5 can become 3 or 1, and 4 can become 2 or 0.
        // The profile itself is left alone.
        const std::int32_t saved = static_cast<std::int8_t>(
            GuestCall(rdram, ctx).u32(profile_of(rdram, player)).call(routine::save_type_setting2_get) & 0xFF);
        value = saved;
        while (value >= 0 && GuestCall(rdram, ctx).u32(player).s32(value).call(routine::grid_byte_get_w8) == 0)
            value -= 2;
        if (value < 0) value = saved;
    }
    // Stored in the player record and under all thirteen vehicles, so this item reads the same
    // whichever vehicle is picked.
    write_u8(rdram, player_record(player) + player_field::kByte42, static_cast<std::uint8_t>(value));
    for (std::uint32_t v = 0; v < static_cast<std::uint32_t>(kVehicleSetupVehicles); ++v)
        write_u8(rdram, item_byte_at(kItemOneValues, player, v), static_cast<std::uint8_t>(value));
}

// The order carries data from step to step: matrices before the nodes that use them, item values
// and the vehicle choice before the item list is built, and the vehicle's position before the
// carousel.
void set_up_player(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p) {
    for (std::uint32_t which = 0; which < 2; ++which)
        GuestCall(rdram, ctx).u32(kIdentityMatrix).u32(transform(p, which)).call(routine::mat3_copy);
    create_player_node(rdram, ctx, p, 0, kFePlayerNodeNameA, kFirstNodeFlags);
    create_player_node(rdram, ctx, p, 1, kFePlayerNodeNameB, 0);
    for (std::uint32_t which = 0; which < 2; ++which) {
        const std::uint32_t at = transform(p, which) + kTransformTranslation;
        // Both transforms start at the same place, (0, 2, 15). The writes come after the matrix
        // copy, on the floats that follow the matrix.
        write_f32(rdram, at, 0.0f);
        write_f32(rdram, at + 4, 2.0f);
        write_f32(rdram, at + 8, 15.0f);
    }
    vehicle_setup_panel_create(rdram, ctx, p);
    load_item_values(rdram, ctx, p);
    choose_vehicle(rdram, ctx, p);
    write_u16(rdram, g_fe_saved_vehicle.address + 2 * p, 0xFFFF);
    vehicle_setup_items_build(rdram, ctx, p);
    fill_carousel(rdram, p);
    choose_item_one(rdram, ctx, p);
}

// Stores the view count that set_layout reads, so it has to run first. Three players get four
// views. A time trial ignores the player count and takes one view more than its record slots: 3
// and 4 with expanded memory, 1 and 2 without.
void set_views(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::int32_t views = mem_s16(rdram, g_player_count.address);
    if (views == 3) views = 4;
    if (game_type(rdram) == kGameTypeTimeTrial) {
        write_u8(rdram, g_fe_record_slot_count.address, 3);
        views = 4;
        if (!expanded(rdram)) {
            write_u8(rdram, g_fe_record_slot_count.address, 1);
            views = 2;
        }
    }
    write_u16(rdram, g_view_count.address, static_cast<std::uint16_t>(views));
    GuestCall(rdram, ctx).s32(views).call(routine::menu_view_layout_setup);
}

// Fills eight floats, five fixed and three from the table picked by view count. The table's three
// values land at offsets 4, 16 and 20, not side by side.
void set_layout(std::uint8_t* rdram) {
    const std::uint32_t layout = g_fe_panel_layout.address;
    const std::uint32_t chosen =
        mem_s16(rdram, g_view_count.address) == 1 ? kFePanelLayoutOneView : kFePanelLayoutViews;
    write_f32(rdram, layout + 0, 1.0f);
    write_f32(rdram, layout + 4, mem_f32(rdram, chosen));
    write_f32(rdram, layout + 8, 40.0f);
    write_f32(rdram, layout + 12, 0.0f);
    write_f32(rdram, layout + 16, mem_f32(rdram, chosen + 4));
    write_f32(rdram, layout + 20, mem_f32(rdram, chosen + 8));
    write_f32(rdram, layout + 24, 15.0f);
    write_f32(rdram, layout + 28, 11.25f);
}

// Frees the node a word names and marks the word empty with -1, so a second call on it does
// nothing. The full word is tested, but just its low half, sign-extended, goes to the free
// routine.
void free_node_word(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word) {
    const std::int32_t node = mem_s32(rdram, word);
    if (node == -1) return;
    GuestCall(rdram, ctx).s32(static_cast<std::int16_t>(node)).call(routine::scene_node_free_single);
    write_u32(rdram, word, 0xFFFFFFFFu);
}

}  // namespace

// Builds the screen in dependency order: resources, then per-player state and vehicle lists, then
// camera and views, then models and boxes, and last the players' scenes, which draw on what came
// before. What it stores in global words is what fe_vehicle_setup_teardown later frees.
void fe_vehicle_setup_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::fe_record_slots_default);
    std::int32_t ids[2];
    int count = 0;
    track_resources(rdram, ids, &count);
    load_resource(rdram, ctx, kCommonResource);
    for (int i = 0; i < count; ++i) load_resource(rdram, ctx, ids[i]);

    const std::int32_t players = player_count(rdram);
    write_u8(rdram, g_fe_all_ready.address, 0);
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p) {
        // Cursor 0 and window 1 are the starting place in the item list. The preview sound word
        // starts at -1, and the teardown passes whatever it then holds to sound_stop.
        write_u32(rdram, g_fe_item_cursor.address + 4 * p, 0);
        write_u32(rdram, g_fe_item_window.address + 4 * p, 1);
        write_u8(rdram, g_fe_player_ready.address + p, 0);
        write_u32(rdram, g_fe_preview_sounds.address + 4 * p, 0xFFFFFFFFu);
        GuestCall(rdram, ctx).u32(p).call(routine::fe_player_stats_compute);
    }
    // Gives each player his own copy of the shared vehicle order. It must be done before
    // set_up_player, because choose_vehicle searches this list and fill_carousel walks it.
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p) {
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(kVehicleSetupVehicles); ++k)
            write_u8(rdram, g_fe_vehicle_lists.address + 13 * p + k, mem_u8(rdram, kFeVehicleOrder + k));
        write_u16(rdram, g_fe_vehicle_list_len.address + 2 * p, static_cast<std::uint16_t>(kVehicleSetupVehicles));
    }
    for (std::uint32_t i = 0; i < kTransformSlots; ++i)
        write_u32(rdram, g_fe_transform_slots.address + 4 * i,
                  GuestCall(rdram, ctx).call(routine::transform_slot_alloc));

    GuestCall(rdram, ctx).call(routine::init_state_begin);
    write_u32(rdram, g_player_options.address, 0);
    // Written before camera_projection_setup so that the projection is set up with this angle; the
    // teardown keeps the same order.
    write_f32(rdram, g_camera_fov.address, kFieldOfView);
    GuestCall(rdram, ctx).call(routine::camera_projection_setup);
    set_views(rdram, ctx);
    set_layout(rdram);

    GuestCall(rdram, ctx).u32(1).call(routine::vehicle_models_load);
    GuestCall(rdram, ctx).u32(1).call(routine::course_objects_load);
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    // Four boxes are made whatever the player count, and the teardown walks four as well. A word
    // of 0 there means no box.
    for (std::uint32_t b = 0; b < 4; ++b) {
        const std::uint32_t box = GuestCall(rdram, ctx)
                                      .s32(-20)
                                      .s32(0)
                                      .s32(-10)
                                      .s32(10)
                                      .u32(kBoxStyle)
                                      .u32(0)
                                      .u32(0)
                                      .u32(0)
                                      .call(routine::ui_box_create);
        write_u32(rdram, g_fe_player_boxes.address + 4 * b, box);
    }
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p) set_up_player(rdram, ctx, p);

    const std::uint32_t group = GuestCall(rdram, ctx)
                                    .u32(0)
                                    .u32(0)
                                    .u32(kFeSetupTemplates)
                                    .u32(kSetupTemplates)
                                    .call(routine::sprite_desc_group_create);
    write_u32(rdram, g_fe_setup_group.address, group);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
    GuestCall(rdram, ctx).call(routine::views_update);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    // Raised after all the building is done; the teardown lowers it as its own last step.
    write_u8(rdram, g_fe_setup_done.address, 1);
}

// Resources go first, then boxes, nodes and the descriptor group, then the camera and sounds. Box,
// node and group words are reset once freed, so those frees are skipped if the words are already
// empty; the resource unloads and the helper release have no such test.
void fe_vehicle_setup_teardown(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::int32_t ids[2];
    int count = 0;
    track_resources(rdram, ids, &count);
    GuestCall(rdram, ctx).s32(kCommonResource).call(routine::resource_unload_id);
    for (int i = 0; i < count; ++i) GuestCall(rdram, ctx).s32(ids[i]).call(routine::resource_unload_id);

    for (std::uint32_t b = 0; b < 4; ++b) {
        const std::uint32_t at = g_fe_player_boxes.address + 4 * b;
        const std::uint32_t box = mem_u32(rdram, at);
        if (box == 0) continue;
        GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
        write_u32(rdram, at, 0);
    }
    const std::int32_t players = player_count(rdram);
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p) {
        for (std::uint32_t e = 0; e < kPanelEntries; ++e)
            free_node_word(
                rdram, ctx,
                g_fe_panel_scenes.address + kPanelSceneBytes * p + panel_entry::kBytes * e + panel_entry::kNode);
        write_u32(rdram, g_fe_panel_active.address + 4 * p, 0);
        free_node_word(rdram, ctx, player_node(p, 0));
        free_node_word(rdram, ctx, player_node(p, 1));
        // The preview nodes and the part anchor node belong to the screen, not to a player, so
        // they are freed once, in player 0's pass. With a player count of 0 that pass does not
        // happen.
        if (p != 0) continue;
        for (std::uint32_t r = 0; r < kPreviewNodeRecords; ++r) {
            const std::uint32_t record = g_fe_preview_nodes.address + kPreviewNodeBytes * r;
            // The node number here is the halfword at the start of the record, unlike the full
            // words free_node_word handles, hence the separate loop. Writing -1 over the whole
            // word makes that halfword read as empty.
            const std::int16_t node = mem_s16(rdram, record);
            if (node != -1) GuestCall(rdram, ctx).s32(node).call(routine::scene_node_free_single);
            write_u32(rdram, record, 0xFFFFFFFFu);
        }
        free_node_word(rdram, ctx, g_fe_part_anchor_node.address);
    }
    const std::uint32_t group = mem_u32(rdram, g_fe_setup_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_fe_setup_group.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    // The angle and the single view are put back before the projection is set up again, so the
    // next screen does not inherit the split view.
    write_f32(rdram, g_camera_fov.address, kFieldOfView);
    write_u16(rdram, g_view_count.address, 1);
    GuestCall(rdram, ctx).call(routine::camera_projection_setup);
    GuestCall(rdram, ctx).call(routine::camera_reset);
    for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(players); ++p)
        GuestCall(rdram, ctx).u32(mem_u32(rdram, g_fe_preview_sounds.address + 4 * p)).call(routine::sound_stop);
    write_u8(rdram, g_fe_setup_done.address, 0);
}

}  // namespace game
