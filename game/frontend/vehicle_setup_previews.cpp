// Every frame of the vehicle set-up screen decides which vehicle models are drawn where: the
// carousel of each player's list, where only the selected vehicle is faded in while the others
// fade out over a fifth of a second, its turn (spinning while browsing, swinging to show a side
// while the tyres item is under the cursor, settling over ten frames once the player is ready),
// and the transforms the player's panel scene reads. The models themselves are loaded, created
// and released by the preview model slots, so a vehicle only costs memory while it is visible.
#include "game/frontend/vehicle_setup_previews.h"
#include "game/frontend/vehicle_setup_items.h"

#include <array>

#include "game/core_services/game_objects.h"
#include "game/core_services/scene_nodes.h"
#include "game/frontend/preview_model_slots.h"
#include "game/frontend/scene_calls.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// One view's row is 13 entries of 12 bytes. An entry starts with two floats, the fade and the
// angle, and has its model number in the byte at offset 9.
constexpr std::uint32_t kCarouselBytes = 156;
constexpr std::uint32_t kEntryBytes = 12;
constexpr std::uint32_t kEntryFade = 0;
constexpr std::uint32_t kEntryAngle = 4;
constexpr std::uint32_t kEntryModel = 9;
constexpr std::uint32_t kPlayerTransformBytes = 96;
constexpr std::uint32_t kTyreItem = 11;
constexpr std::uint32_t kTallVehicle = 10;
// Added to a player's model number to get the model number of the second, fainter drawing of the
// same vehicle.
constexpr std::uint32_t kCopyModelOffset = 26;
constexpr float kFadeRate = 5.0f;
constexpr float kPreviewScale = 2.5f;
constexpr float kPreviewDepth = 40.5f;
constexpr float kCopyScale = 1.2f;
constexpr float kCopyAlphaDivisor = 1.5f;
constexpr float kCopyDropTall = 4.0f;
constexpr float kCopyDrop = 2.5f;
constexpr float kPlayerScale = 1.3f;
constexpr float kPlayerDepth = 45.0f;
// The two counts belong together: turned stops settling at frame 9, just before kReadySettleFrames
// - frames would become zero.
constexpr std::int32_t kReadyFrames = 10;
constexpr std::int32_t kReadySettleFrames = 9;

// The motion constants, by their offset from kFePreviewMotion.
namespace motion {
constexpr std::uint32_t kLow = 0x00;
constexpr std::uint32_t kHigh = 0x04;
constexpr std::uint32_t kSpan = 0x08;
constexpr std::uint32_t kReadyEnd = 0x0C;
constexpr std::uint32_t kReadyStep = 0x10;
constexpr std::uint32_t kReadyAdd = 0x14;
constexpr std::uint32_t kTyreStep = 0x18;
constexpr std::uint32_t kTyreHigh = 0x1C;
constexpr std::uint32_t kHighSlow = 0x20;
constexpr std::uint32_t kHighFast = 0x24;
constexpr std::uint32_t kTyreLow = 0x28;
constexpr std::uint32_t kLowSlow = 0x2C;
constexpr std::uint32_t kLowFast = 0x30;
constexpr std::uint32_t kDownSlow = 0x34;
constexpr std::uint32_t kDownFast = 0x38;
constexpr std::uint32_t kUpSlow = 0x3C;
constexpr std::uint32_t kUpFast = 0x40;
constexpr std::uint32_t kTyreAdd = 0x44;
constexpr std::uint32_t kSpin = 0x48;
constexpr std::uint32_t kTilt = 0x4C;
constexpr std::uint32_t kTallHeightOneView = 0x50;
constexpr std::uint32_t kTallHeightViews = 0x54;
constexpr std::uint32_t kHeightOneView = 0x58;
constexpr std::uint32_t kHeightViews = 0x5C;
constexpr std::uint32_t kCopyTurn = 0x60;
constexpr std::uint32_t kCopyPlace = 0x64;
constexpr std::uint32_t kPlayerTilt = 0x68;
constexpr std::uint32_t kPlayerTiltSecond = 0x6C;
constexpr std::uint32_t kPlayerYOneView = 0x70;
constexpr std::uint32_t kPlayerYViews = 0x74;
}  // namespace motion

float constant(const std::uint8_t* rdram, std::uint32_t offset) { return mem_f32(rdram, kFePreviewMotion + offset); }

// Rows 0 and up are the players' own; with one or two players, rows 2 and 3 hold the copies. View
// 2, position 3 is 156 * 2 + 12 * 3 = 348 bytes in. Neither index is checked here.
std::uint32_t entry_address(std::uint32_t view, std::uint32_t position) {
    return g_fe_carousel.address + kCarouselBytes * view + kEntryBytes * position;
}

// Forces the stored count into 0 to kMaxPlayers, because the caller uses each number below it as
// an index into the per-player tables.
std::int32_t player_count(const std::uint8_t* rdram) {
    const std::int32_t players = mem_s16(rdram, g_player_count.address);
    return players < 0 ? 0 : players > kMaxPlayers ? kMaxPlayers : players;
}

// Adds or takes off a single span, so it can bring back an angle that is at most one span outside.
// An angle equal to the low end is moved up, while one equal to the high end stays.
float wrapped(const std::uint8_t* rdram, float angle) {
    if (angle <= constant(rdram, motion::kLow)) return angle + constant(rdram, motion::kSpan);
    if (angle > constant(rdram, motion::kHigh)) return angle - constant(rdram, motion::kSpan);
    return angle;
}

// One step towards `rest`: the fast rate while more than four slow steps away.
float towards(float angle, float rest, float slow, float fast, float dt) {
    const float slow_step = slow * dt;
    const float distance = angle > rest ? angle - rest : rest - angle;
    const float step = distance > 4.0f * slow_step ? fast * dt : slow_step;
    if (angle > rest) return angle - step < rest ? rest : angle - step;
    return angle + step > rest ? rest : angle + step;
}

// Gives the new angle from the old one and keeps no state of its own. Ready comes before the tyres
// item, so a player who gets ready with the cursor there settles instead of swinging.
float turned(const std::uint8_t* rdram, float angle, bool ready, bool tyre_item, float dt) {
    using namespace motion;
    if (ready) {
        const std::int32_t frames = mem_s32(rdram, g_fe_ready_frames.address);
        // Holds for frames of 9 and above and returns the final angle. It also guards the division
        // below, whose divisor is 9 - 8 = 1 at the least for a rising count.
        if (kReadyFrames - frames < 2) return constant(rdram, kReadyEnd);
        angle = wrapped(rdram, angle - constant(rdram, kReadyStep));
        // Takes off an equal share for each frame that is left. Apart from the constant shifts
        // around it, an angle of 90 loses 90 / 9 = 10 at frame 0, then 80 / 8 = 10 at frame 1, and
        // at frame 8 the whole rest goes.
        angle -= angle / static_cast<float>(kReadySettleFrames - frames);
        return angle + constant(rdram, kReadyAdd);
    }
    if (tyre_item) {
        // The angle is shifted for the comparisons and shifted again on return. In between, its
        // sector picks the rest position: the upper end, the lower end or the middle at 0, with a
        // slow and fast rate of its own for each side.
        angle = wrapped(rdram, angle - constant(rdram, kTyreStep));
        const float high = constant(rdram, kHigh);
        if (angle > constant(rdram, kTyreHigh)) {
            angle = towards(angle, high, constant(rdram, kHighSlow), constant(rdram, kHighFast), dt);
        } else if (angle < constant(rdram, kTyreLow)) {
            angle = towards(angle, -high, constant(rdram, kLowSlow), constant(rdram, kLowFast), dt);
        } else if (angle > 0.0f) {
            angle = towards(angle, 0.0f, constant(rdram, kDownSlow), constant(rdram, kDownFast), dt);
        } else {
            angle = towards(angle, 0.0f, constant(rdram, kUpSlow), constant(rdram, kUpFast), dt);
        }
        return angle + constant(rdram, kTyreAdd);
    }
    // Plain browsing: a steady turn scaled by the frame time. One subtraction keeps the angle
    // below the span as long as one frame turns less than a whole span.
    angle += constant(rdram, kSpin) * dt;
    if (angle >= constant(rdram, kSpan)) angle -= constant(rdram, kSpan);
    return angle;
}

void identity_scaled(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t matrix, float scale) {
    scene_calls::identity(rdram, ctx, matrix);
    scene_calls::scale(rdram, ctx, matrix, scale);
}
void rotate(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t routine_address, std::uint32_t matrix,
            float angle) {
    GuestCall(rdram, ctx).f32(angle).u32(matrix).call(routine_address);
}

// Drops the fraction, so 127.5 becomes 127. Callers pass 0 to 255, which the narrowing keeps as it
// is.
std::uint8_t truncated_byte(float value) {
    return static_cast<std::uint8_t>(
        runtime::guest_convert_to_s32(static_cast<double>(value), runtime::GuestRoundingMode::TowardZero));
}

struct Colours {
    std::uint8_t c[3];
};

// In a sides game without own colours, all three parts get the one colour of the player's side.
// Otherwise each part has its own table with a row per player, and p + 1 means that player 0 reads
// the second row; the first is not used here.
Colours colours_of(const std::uint8_t* rdram, std::uint32_t p, std::uint32_t vehicle) {
    if (mem_s32(rdram, g_game_type.address) == kGameTypeSides && mem_u16(rdram, g_own_colours_in_sides.address) == 0) {
        const std::uint8_t side = mem_u8(rdram, kVehicleSides + p);
        const std::uint8_t colour = mem_u8(rdram, kSideColourTable + side);
        return {{colour, colour, colour}};
    }
    const std::uint32_t cell = kPreviewVehicles * (p + 1) + vehicle;
    return {{mem_u8(rdram, kRowDefaultsColumn5 + cell), mem_u8(rdram, kRowDefaultsColumn6 + cell),
             mem_u8(rdram, kRowDefaultsColumn7 + cell)}};
}

// Matrix and position go over as guest addresses, so both must be filled in before the call. The
// argument order is that of the guest routine.
void draw(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t model, std::uint32_t view, const Colours& colours,
          std::int16_t parts, std::uint32_t position, std::uint32_t matrix, std::uint8_t alpha) {
    GuestCall(rdram, ctx)
        .u32(model)
        .u32(view)
        .u32(colours.c[0])
        .u32(colours.c[1])
        .u32(colours.c[2])
        .s32(parts)
        .u32(position)
        .u32(matrix)
        .u32(alpha)
        .call(routine::fe_preview_model_update);
}

// Called for the selected vehicle alone, so a player's pair is written at most once a frame. The
// first transform turns with the vehicle's angle; the second gets a fixed tilt and no turn. Both
// share one position.
void player_transforms(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, float angle, bool one_view) {
    const std::uint32_t first = g_fe_player_transforms.address + kPlayerTransformBytes * p;
    const std::uint32_t second = first + kTransformBytes;
    identity_scaled(rdram, ctx, first, kPlayerScale);
    rotate(rdram, ctx, routine::mat3_rotate_x, first, constant(rdram, motion::kPlayerTilt));
    rotate(rdram, ctx, routine::mat3_rotate_y, first, angle);
    identity_scaled(rdram, ctx, second, kPlayerScale);
    rotate(rdram, ctx, routine::mat3_rotate_x, second, constant(rdram, motion::kPlayerTiltSecond));
    const float y = constant(rdram, one_view ? motion::kPlayerYOneView : motion::kPlayerYViews);
    for (std::uint32_t t : {first, second}) {
        write_f32(rdram, t + kTransformPosition, 0.0f);
        write_f32(rdram, t + kTransformPosition + 4, y);
        write_f32(rdram, t + kTransformPosition + 8, kPlayerDepth);
    }
}

// Goes through the player's whole list each frame, not just the selected entry, since the others
// may still be fading out. If the selected position lies beyond the list, all entries fade out and
// the player transforms keep their last values.
void player_previews(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t p, std::int32_t players) {
    std::int32_t length = mem_s16(rdram, g_fe_vehicle_list_len.address + 2 * p);
    // The list length comes from guest memory; the cap keeps the loop from going past the vehicles
    // that a carousel row is used for.
    if (length > static_cast<std::int32_t>(kPreviewVehicles)) length = static_cast<std::int32_t>(kPreviewVehicles);
    const std::uint32_t selected = mem_u8(rdram, g_fe_vehicle_pos.address + p);
    const bool ready = mem_u8(rdram, g_fe_player_ready.address + p) != 0;
    const bool tyre_item = vehicle_setup_item_under_cursor(rdram, p) == kTyreItem;
    const float dt = mem_f32(rdram, g_frame_seconds.address);
    const bool one_view = mem_s16(rdram, g_view_count.address) == 1;
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    const auto parts = static_cast<std::int16_t>(mem_s16(rdram, g_fe_part_choice.address + 2 * p));
    // Room for two matrices of nine floats (36 bytes) and two positions of three floats (12
    // bytes), 96 bytes in all: matrix at 0, position at 36, copy matrix at 48, copy position at
    // 84. Each pass of the loop reuses them.
    runtime::GuestStackFrame frame(ctx, 2 * (36 + 12));
    const std::uint32_t matrix = frame.address();
    const std::uint32_t position = frame.address(36);
    const std::uint32_t copy_matrix = frame.address(48);
    const std::uint32_t copy_position = frame.address(84);
    for (std::int32_t k = 0; k < length; ++k) {
        const std::uint32_t entry = entry_address(p, static_cast<std::uint32_t>(k));
        const bool is_selected = static_cast<std::uint32_t>(k) == selected;
        float fade = mem_f32(rdram, entry + kEntryFade);
        if (is_selected) {
            // At 60 frames a second the step is 5 / 60, so a full fade takes about 12 frames. The
            // old and new selection move in the same frame and so cross over; a change halfway
            // carries on from the current value.
            fade += kFadeRate * dt;
            if (fade > 1.0f) fade = 1.0f;
        } else {
            fade -= kFadeRate * dt;
            if (fade < 0.0f) fade = 0.0f;
        }
        write_f32(rdram, entry + kEntryFade, fade);
        // Entries that are faded out are turned as well, so a vehicle coming into view joins the
        // motion instead of starting from an old angle.
        const float angle = turned(rdram, mem_f32(rdram, entry + kEntryAngle), ready, tyre_item, dt);
        write_f32(rdram, entry + kEntryAngle, angle);

        const std::uint32_t model = mem_u8(rdram, entry + kEntryModel);
        // Model numbers repeat the vehicles in blocks of kPreviewVehicles, so the remainder is the
        // vehicle whichever block the model is from. Colours and height go by this number, the
        // drawing by the model number.
        const std::uint32_t vehicle = model % kPreviewVehicles;
        const bool tall = vehicle == kTallVehicle;
        identity_scaled(rdram, ctx, matrix, kPreviewScale);
        rotate(rdram, ctx, routine::mat3_rotate_x, matrix, constant(rdram, motion::kTilt));
        rotate(rdram, ctx, routine::mat3_rotate_y, matrix, angle);
        const float height = constant(rdram, tall ? (one_view ? motion::kTallHeightOneView : motion::kTallHeightViews)
                                                  : (one_view ? motion::kHeightOneView : motion::kHeightViews));
        write_f32(rdram, position, 0.0f);
        write_f32(rdram, position + 4, height);
        write_f32(rdram, position + 8, kPreviewDepth);
        const std::uint8_t alpha = truncated_byte(fade * 255.0f);
        const Colours colours = colours_of(rdram, p, vehicle);
        // Also called with alpha 0, so the slot code hears of every listed vehicle every frame,
        // including those that have just become invisible.
        draw(rdram, ctx, model, p, colours, parts, position, matrix, alpha);

        // The copy is drawn in view p + 2, that is view 2 for player 0 and view 3 for player 1.
        // With three or more players, view 2 would belong to a player, so there are no copies.
        if (players < 3 && game_type != kGameTypeTimeTrial) {
            const std::uint32_t view = p + 2;
            const std::uint32_t copy_model = model + kCopyModelOffset;
            // Just the model byte of the copy's entry is written. It has no fade or angle of its
            // own, as both follow from the player's entry.
            write_u8(rdram, entry_address(view, static_cast<std::uint32_t>(k)) + kEntryModel,
                     static_cast<std::uint8_t>(copy_model));
            // Starts from the finished matrix of the main drawing, so the copy has the same tilt
            // and turn at 1.2 times the size. The main matrix is left as the source and must be
            // complete by now.
            GuestCall(rdram, ctx).u32(matrix).u32(copy_matrix).f32(kCopyScale).call(routine::mat3_scale);
            rotate(rdram, ctx, routine::mat3_rotate_z, copy_matrix, constant(rdram, motion::kCopyTurn));
            const float place = constant(rdram, motion::kCopyPlace);
            write_f32(rdram, copy_position, mem_f32(rdram, position) * place);
            // The drop comes off after the scaling, so it is 2.5 units, or 4 for the tall vehicle,
            // whatever the place constant is.
            write_f32(rdram, copy_position + 4,
                      mem_f32(rdram, position + 4) * place - (tall ? kCopyDropTall : kCopyDrop));
            write_f32(rdram, copy_position + 8, mem_f32(rdram, position + 8) * place);
            // Taken from the main alpha, so both fade together: 255 / 1.5 gives 170 at full
            // strength.
            const std::uint8_t copy_alpha = truncated_byte(static_cast<float>(alpha) / kCopyAlphaDivisor);
            draw(rdram, ctx, copy_model, view, colours, parts, copy_position, copy_matrix, copy_alpha);
        }
        if (is_selected) player_transforms(rdram, ctx, p, angle, one_view);
    }
}

}  // namespace

// Handles the players in order and passes over those with an empty list. The extra work for a lone
// player follows that player's previews, and is done even when the list is empty.
void fe_vehicle_previews_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t players = player_count(rdram);
    const std::int32_t game_type = mem_s32(rdram, g_game_type.address);
    for (std::int32_t p = 0; p < players; ++p) {
        if (mem_s16(rdram, g_fe_vehicle_list_len.address + 2 * static_cast<std::uint32_t>(p)) > 0) {
            player_previews(rdram, ctx, static_cast<std::uint32_t>(p), players);
        }
        if (p != 0 || players != 1 || game_type == kGameTypeTimeTrial) continue;
        const std::uint32_t item = vehicle_setup_item_under_cursor(rdram, 0);
        // Once the player is ready the flag is 0 whatever item the cursor is on, so the choice
        // model goes to its second colour.
        const bool part_item = mem_u8(rdram, g_fe_player_ready.address) == 0 && vehicle_setup_is_part_item(item);
        GuestCall(rdram, ctx).u32(part_item ? 1 : 0).call(routine::fe_choice_model_colour);
        // The routine called next takes its input in s6, a register that its callers expect to
        // keep, so the old value is put back afterwards.
        const std::uint64_t saved = ctx->r[runtime::kS6];
        ctx->r[runtime::kS6] = 0;
        GuestCall(rdram, ctx).call(routine::overlay_a_func_8039E444);
        ctx->r[runtime::kS6] = saved;
    }
}

// The argument must be exactly 1 for the first colour word; any other value picks the second, 4
// bytes on. What is handed to the scene routine is the word's address, not the colour.
void fe_choice_model_colour(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t colour = kFeChoiceColours + (runtime::arg_u32(rdram, ctx, 0) == 1 ? 0u : 4u);
    const std::uint32_t choice = mem_u8(rdram, g_fe_vehicle_choice.address);
    // The choice is a byte from guest memory and is checked before it is used as a slot number. A
    // slot whose first word is zero is left alone as well.
    if (choice >= kPreviewModelSlots) return;
    const std::uint32_t record = model_record(static_cast<std::int32_t>(choice));
    if (mem_u32(rdram, record) == 0) return;
    // The offsets of seven signed 16-bit node numbers in the slot's record; all of them get the
    // same colour.
    for (std::uint32_t offset : {2u, 18u, 22u, 30u, 34u, 38u, 42u}) {
        GuestCall(rdram, ctx).s32(mem_s16(rdram, record + offset)).u32(colour).call(routine::scene_node_set_colour);
    }
}

namespace {
// Ties each routine address to its function here. fe_vehicle_previews_update itself calls
// fe_choice_model_colour by address, so that row is needed within this code too.
constexpr std::array<runtime::GuestFunctionRow, 2> kRows{{
    {routine::fe_choice_model_colour, fe_choice_model_colour, 0},
    {routine::fe_vehicle_previews_update, fe_vehicle_previews_update, 0},
}};
}  // namespace

runtime::GuestFunctionRows vehicle_setup_preview_rows() { return kRows; }

}  // namespace game
