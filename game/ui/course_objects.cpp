// The names come from four tables of name addresses in the game's data; entry 79 takes another
// name while either of two cheat switches is on, the entries after it are the same either way.
// Each entry holds the object definition's handle (slot * 1024 + entry) found in any loaded
// slot, or -1 for a name no loaded resource holds; a missing name does not stop the lookups.
#include "game/ui/course_objects.h"

#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kFirstOfB = 60;
constexpr std::uint32_t kFirstOfC = 67;
constexpr std::uint32_t kCheatEntry = 79;

std::uint32_t object_name(const std::uint8_t* rdram, std::uint32_t e) {
    if (e < kFirstOfB) return mem_u32(rdram, kCourseObjectNamesA + 4 * e);
    if (e < kFirstOfC) return mem_u32(rdram, kCourseObjectNamesB + 4 * (e - kFirstOfB));
    if (e < kCheatEntry) return mem_u32(rdram, kCourseObjectNamesC + 4 * (e - kFirstOfC));
    if (e == kCheatEntry && (runtime::mem_u8(rdram, g_cheat_switch_1.address) != 0 ||
                             runtime::mem_u8(rdram, g_cheat_switch_2.address) != 0)) {
        return kCourseObjectCheatName;
    }
    return mem_u32(rdram, kCourseObjectNamesD + 4 * (e - kCheatEntry));
}

}  // namespace

void course_assets_load(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t last = runtime::mem_u8(rdram, g_resource_slot_count.address) - 1u;
    for (std::uint32_t e = 0; e < kCourseObjectCount; ++e) {
        const std::uint32_t handle = runtime::GuestCall(rdram, ctx)
                                         .u32(object_name(rdram, e))
                                         .u32(0)
                                         .u32(last)
                                         .u32(0)
                                         .call(routine::object_def_find);
        runtime::write_u16(rdram, kCourseObjectDefs + 2 * e, static_cast<std::uint16_t>(handle));
    }
    runtime::GuestCall(rdram, ctx).call(routine::course_instances_setup);
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kCourseObjectRows[] = {
    {routine::course_assets_load, course_assets_load, 0},
};

}  // namespace

runtime::GuestFunctionRows course_object_rows() { return kCourseObjectRows; }

}  // namespace game
