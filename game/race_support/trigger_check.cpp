// Course objects that react to vehicles (gates, switches, pick-ups) are found through a
// quadtree over the ground plane, so each frame tests a vehicle only against the objects of
// the leaf it stands in. Each object's kind names a test routine (one of six in the game's
// data) and an optional callback, both reached through the function table. In game type 6
// a list of pending trigger items is tested first; a fired pending item leaves the list.
//
// The tree, the key array and the objects come from the track's data: the descent is bounded
// by a depth no real tree reaches, a pending list by its pool's item count, and every address
// taken from the data is checked against RAM. A kind's test index outside the table calls
// nothing, on the pending list as in the tree.
#include "game/race_support/trigger_check.h"

#include <array>
#include <cstdio>

#include "game/core_services/guest_span.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace tree_node {
constexpr std::uint32_t kSize = 28;
constexpr std::uint32_t kFlags = 0x03;  // bit 0: internal
constexpr std::uint32_t kXMin = 0x04;
constexpr std::uint32_t kXMax = 0x08;
constexpr std::uint32_t kZMin = 0x0C;
constexpr std::uint32_t kZMax = 0x10;
constexpr std::uint32_t kUpperZLowerX = 0x14;  // leaf: object count
constexpr std::uint32_t kUpperBoth = 0x16;     // leaf: first key index
constexpr std::uint32_t kLowerBoth = 0x18;     // its x max and z max are the split
constexpr std::uint32_t kUpperXLowerZ = 0x1A;
}  // namespace tree_node

namespace course_object {
constexpr std::uint32_t kFlags = 0x04;  // byte
constexpr std::uint32_t kKind = 0x10;   // s16
constexpr std::uint32_t kFirstParameters = 0x44;
constexpr std::uint32_t kSecondParameters = 0x54;
constexpr std::uint32_t kFiredBy = 0x5C;  // byte
constexpr std::uint8_t kTestable = 0x2 | 0x8;
constexpr std::uint8_t kFired = 0x4;
constexpr std::uint32_t kEnd = 0x60;
}  // namespace course_object

constexpr std::uint32_t kKindSize = 48;
constexpr std::uint32_t kKindCallback = 0x08;  // word
constexpr std::uint32_t kKindTest = 0x10;      // s16
constexpr std::int32_t kTests = 6;
constexpr std::int32_t kFirstFormTests = 3;
constexpr std::uint32_t kPoolCount = 0x04;
constexpr std::uint32_t kPoolFirstUsed = 0x10;
constexpr std::uint32_t kItemNext = 0x00;
constexpr std::uint32_t kItemObject = 0x04;
constexpr std::uint32_t kGameModeDemo = 0x8;
constexpr std::int32_t kPendingGameType = 6;
constexpr int kMaxTreeDepth = 64;
constexpr std::uint32_t kMaxPendingItems = 1024;

class TriggerCheck {
public:
    TriggerCheck(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int16_t vehicle)
        : rdram_(rdram), ctx_(ctx), vehicle_(vehicle), cell_(ctx, 8) {
        runtime::write_u16(rdram, cell_.address(), static_cast<std::uint16_t>(vehicle));
    }

    void pending_list() {
        const std::uint32_t pool = g_pending_triggers.address;
        std::uint32_t item = mem_u32(rdram_, pool + kPoolFirstUsed);
        std::uint32_t limit = mem_u32(rdram_, pool + kPoolCount);
        if (limit > kMaxPendingItems) limit = kMaxPendingItems;
        for (std::uint32_t n = 0; item != 0; ++n) {
            if (n == limit || !ram_.holds(item, 8)) {
                std::printf("COURSE_DATA_BOUNDED: pending trigger list runs past its pool at 0x%08X\n", item);
                return;
            }
            const std::uint32_t next = mem_u32(rdram_, item + kItemNext);
            const std::uint32_t object = mem_u32(rdram_, item + kItemObject);
            if (ram_.holds(object, course_object::kEnd) && test(object, true)) {
                runtime::GuestCall(rdram_, ctx_).u32(pool).u32(item).call(routine::pool_list_remove);
            }
            item = next;
        }
    }

    void course_tree(float x, float z) {
        const std::uint32_t tree = mem_u32(rdram_, g_course_tree.address);
        std::uint32_t node = tree;
        for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
            if (!ram_.holds(node, tree_node::kSize)) return;
            if (x < mem_f32(rdram_, node + tree_node::kXMin) || x >= mem_f32(rdram_, node + tree_node::kXMax) ||
                z < mem_f32(rdram_, node + tree_node::kZMin) || z >= mem_f32(rdram_, node + tree_node::kZMax)) {
                return;
            }
            if ((mem_u8(rdram_, node + tree_node::kFlags) & 1) == 0) {
                leaf(node);
                return;
            }
            const std::uint32_t split = child(tree, node, tree_node::kLowerBoth);
            if (!ram_.holds(split, tree_node::kSize)) return;
            std::uint32_t next;
            if (z >= mem_f32(rdram_, split + tree_node::kZMax)) {
                next = x < mem_f32(rdram_, split + tree_node::kXMax) ? tree_node::kUpperZLowerX : tree_node::kUpperBoth;
            } else {
                next =
                    x >= mem_f32(rdram_, split + tree_node::kXMax) ? tree_node::kUpperXLowerZ : tree_node::kLowerBoth;
            }
            node = child(tree, node, next);
        }
        std::printf("COURSE_DATA_BOUNDED: course tree deeper than %d levels\n", kMaxTreeDepth);
    }

private:
    std::uint32_t child(std::uint32_t tree, std::uint32_t node, std::uint32_t field) const {
        return tree + tree_node::kSize * mem_u16(rdram_, node + field);
    }

    void leaf(std::uint32_t node) {
        const std::uint32_t count = mem_u16(rdram_, node + tree_node::kUpperZLowerX);
        const std::uint32_t keys = mem_u32(rdram_, g_course_object_keys.address) +
                                   4 * std::uint32_t{mem_u16(rdram_, node + tree_node::kUpperBoth)};
        if (count != 0 && !ram_.holds(keys, 4 * std::uint64_t{count})) {
            std::printf("COURSE_DATA_BOUNDED: leaf keys at 0x%08X lie outside RAM\n", keys);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t object = mem_u32(rdram_, keys + 4 * i);
            if (object == 0 || !ram_.holds(object, course_object::kEnd)) continue;
            if ((mem_u8(rdram_, object + course_object::kFlags) & course_object::kTestable) !=
                course_object::kTestable) {
                continue;
            }
            test(object, false);
        }
    }

    // Runs the kind's test; on a firing marks the object and runs the kind's callback.
    bool test(std::uint32_t object, bool pending) {
        const std::uint32_t kind =
            kCoursePartTypes + kKindSize * static_cast<std::uint32_t>(mem_s16(rdram_, object + course_object::kKind));
        if (!ram_.holds(kind, kKindSize)) return false;
        const std::int32_t index = mem_s16(rdram_, kind + kKindTest);
        if (index < 0 || index >= kTests) return false;
        const std::uint32_t routine = mem_u32(rdram_, kTriggerTests + 4 * static_cast<std::uint32_t>(index));
        runtime::GuestCall call(rdram_, ctx_);
        if (pending || index < kFirstFormTests) {
            call.u32(cell_.address())
                .u32(object + course_object::kFirstParameters)
                .u32(object + course_object::kSecondParameters)
                .u32(0);
        } else {
            call.u32(object).u32(cell_.address()).u32(0).u32(0);
        }
        if (call.call(routine) == 0) return false;
        runtime::write_u8(rdram_, object + course_object::kFlags,
                          mem_u8(rdram_, object + course_object::kFlags) | course_object::kFired);
        runtime::write_u8(rdram_, object + course_object::kFiredBy, static_cast<std::uint8_t>(vehicle_));
        const std::uint32_t callback = mem_u32(rdram_, kind + kKindCallback);
        if (callback != 0) runtime::GuestCall(rdram_, ctx_).u32(object).call(callback);
        return true;
    }

    std::uint8_t* rdram_;
    runtime::GuestCpuContext* ctx_;
    std::int16_t vehicle_;
    runtime::GuestStackFrame cell_;  // the 16-bit vehicle index the tests read
    GuestSpan ram_ = guest_ram_span();
};

}  // namespace

void race_setup_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto vehicle = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    if ((mem_u32(rdram, g_game_mode.address) & kGameModeDemo) != 0 && mem_u8(rdram, g_ram_expanded.address) == 0) {
        return;
    }
    TriggerCheck check(rdram, ctx, vehicle);
    if (runtime::mem_s32(rdram, g_game_type.address) == kPendingGameType) check.pending_list();
    if (vehicle < 0 || vehicle >= static_cast<std::int16_t>(kVehicleCount)) return;
    const std::uint32_t record = vehicle_record(static_cast<std::uint32_t>(vehicle));
    check.course_tree(mem_f32(rdram, record + vehicle::kPosition), mem_f32(rdram, record + vehicle::kPosition + 8));
}

void sound_state_query(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t handle = runtime::arg_u32(rdram, ctx, 0);
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t instance = resolve_sound_handle(rdram, handle);
    std::uint32_t answer = 0;
    if (instance != 0) {
        const auto state = runtime::mem_s32(rdram, instance + sound_instance::kState);
        if (state == kSoundAskedFor || state == kSoundWaiting) {
            answer = 1;
        } else if (state == kSoundVoiced) {
            answer = runtime::GuestCall(rdram, ctx)
                         .u32(mem_u32(rdram, instance + sound_instance::kChannel))
                         .call(routine::sound_channel_is_playing);
        }
    }
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    runtime::return_u32(ctx, answer);
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 2> kTriggerCheckRows{{
    {routine::race_setup_2, race_setup_2, 0},
    {routine::sound_state_query, sound_state_query, 0},
}};

}  // namespace

runtime::GuestFunctionRows trigger_check_rows() { return kTriggerCheckRows; }

}  // namespace game
