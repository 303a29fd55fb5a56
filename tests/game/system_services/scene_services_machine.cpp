// The scene services' machine: the real routines of the layers below, an empty scene and a
// resource slot whose definitions the test writes; object_def_find is a fake that finds a name
// among those definitions by a plain search, so a test's handles are the entries it wrote.
#include "tests/game/system_services/scene_services_machine.h"

#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/string_search.h"
#include "game/core_services/vector_math.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/memory/pool_lists.h"
#include "game/system_services/scene/model_instances.h"
#include "game/system_services/scene/model_placement.h"
#include "game/system_services/scene/scene_node_relations.h"
#include "game/system_services/scene/transform_slots.h"
#include "game/system_services/scene/wheel_marks.h"

namespace system_services_test {

namespace {

using runtime::write_u16;
using runtime::write_u32;
namespace pk = game::part_kind;

// Rows in the object definition table: eight bytes each, the definitions' address first and their
// count at offset 4.
constexpr std::uint32_t kDefinitionSlots = 64;
// Sizes the instance pool and also bounds the walk in used_instances, so the two must stay equal.
constexpr std::uint32_t kInstanceCount = 130;

void write_text(std::uint8_t* rdram, std::uint32_t at, const std::string& text) {
    // The loop runs one step past the last character to store the terminating NUL, so "_R" takes
    // three bytes and an empty string one.
    for (std::size_t i = 0; i <= text.size(); ++i)
        runtime::write_u8(rdram, at + static_cast<std::uint32_t>(i), i < text.size() ? text[i] : 0);
}

}  // namespace

SceneServicesMachine::SceneServicesMachine() : object_def_find_(game::routine::object_def_find) {
    // Registration has to come before the pool initialisers below, because those run as guest
    // routines through the machine.
    for (auto rows : {game::scene_node_rows(), game::game_object_rows(), game::guest_list_rows(),
                      game::pool_list_rows(), game::vector_math_rows(), game::string_search_rows(),
                      game::game_string_rows(), game::transform_slot_rows(), game::scene_node_relation_rows(),
                      game::model_placement_rows(), game::model_instance_rows(), game::wheel_mark_rows()})
        test_support::GuestMachine::register_rows(rows);
    // The search reads the table and count from guest memory at each call, so definitions a test
    // adds later are found. With duplicate names the lowest entry wins; an unmatched name gives
    // -1.
    object_def_find_.on_call([](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        const std::uint32_t name = runtime::arg_u32(rdram, ctx, 0);
        const std::uint32_t count = runtime::mem_u32(rdram, game::g_object_def_tables.address + 4);
        for (std::uint32_t e = 0; e < count; ++e) {
            if (game::guest_strcmp(rdram, name, kObjectDefs + game::kObjectDefSize * e) == 0) {
                runtime::return_u32(ctx, e);
                return;
            }
        }
        runtime::return_s32(ctx, -1);
    });
    std::uint8_t* ram = rdram();
    write_u16(ram, game::g_scene_root.address, 0xFFFFu);
    write_u32(ram, game::g_scene_node_count.address, 0);
    write_u16(ram, game::g_track_first_node.address, 0xFFFFu);
    machine_.call().call(game::routine::game_object_pool_init);
    // The storage ends where kPlacementArray begins, 0x20000 bytes further on, so 130 instances
    // fit only while each takes at most 1008 bytes.
    machine_.call()
        .u32(game::g_model_instance_pool.address)
        .u32(kInstanceStorage)
        .u32(game::model_instance::kSize)
        .u32(kInstanceCount)
        .u32(0)
        .call(game::routine::pool_list_init);
    runtime::write_u8(ram, game::g_resource_slot_count.address, 1);
    write_u32(ram, game::g_object_def_tables.address, kObjectDefs);
    write_u32(ram, game::g_object_def_tables.address + 4, 0);
    // Slot 0 was emptied just above; the rest get a zero count too, and their address words are
    // left unwritten.
    for (std::uint32_t s = 1; s < kDefinitionSlots; ++s)
        write_u32(ram, game::g_object_def_tables.address + 8 * s + 4, 0);
    runtime::write_u8(ram, game::g_ram_expanded.address, 1);
    write_u32(ram, game::g_model_placements.address, kPlacementArray);
    write_u32(ram, game::g_box_transforms.address, kSceneData);
    const std::uint32_t never = text("~never~");
    // All kinds share one string. set_kind replaces a kind's pointer and leaves the text itself
    // alone, so the other kinds still match nothing.
    for (std::uint32_t k = 0; k < pk::kCount; ++k) write_u32(ram, game::kCoursePartTypes + pk::kSize * k, never);
    // The tags stand four bytes apart: two letters and the NUL use three, so no tag overwrites the
    // next.
    write_text(ram, game::kModelTagStrings, "_R");
    write_text(ram, game::kModelTagStrings + 4, "_M");
    write_text(ram, game::kModelTagStrings + 8, "_T");
}

std::uint32_t SceneServicesMachine::text(const std::string& value) {
    const std::uint32_t at = next_text_;
    write_text(rdram(), at, value);
    // Advances past the NUL, rounded up to a multiple of four: 3 characters take 4 bytes, 4 take
    // 8. Nothing is given back, and the strings must stay within the 0x10000 bytes before
    // kObjectDefs.
    next_text_ += (static_cast<std::uint32_t>(value.size()) + 4) & ~3u;
    return at;
}

// The radius sits at offset 0x10 and is written after the name, so a name may have at most 15
// characters before its NUL.
std::uint16_t SceneServicesMachine::define_object(std::uint32_t entry, const std::string& name, float radius) {
    const std::uint32_t def = kObjectDefs + game::kObjectDefSize * entry;
    write_text(rdram(), def, name);
    runtime::write_f32(rdram(), def + 0x10, radius);
    const std::uint32_t count = runtime::mem_u32(rdram(), game::g_object_def_tables.address + 4);
    // The count only grows: defining entry 2 first makes it 3, so entries 0 and 1 are searched as
    // well, and redefining an entry leaves it unchanged.
    if (entry + 1 > count) write_u32(rdram(), game::g_object_def_tables.address + 4, entry + 1);
    return static_cast<std::uint16_t>(entry);
}

void SceneServicesMachine::set_kind(std::uint32_t index, const Kind& kind) {
    const std::uint32_t e = game::kCoursePartTypes + pk::kSize * index;
    std::uint8_t* ram = rdram();
    write_u32(ram, e + pk::kPrefix, text(kind.prefix));
    write_u32(ram, e + pk::kObjectName, text(kind.object));
    write_u32(ram, e + pk::kSetup, kind.setup);
    write_u32(ram, e + pk::kUpdate, kind.update);
    write_u16(ram, e + pk::kGroup, static_cast<std::uint16_t>(kind.group));
    write_u16(ram, e + pk::kFlags, kind.flags);
    // The default of -1 is stored as 0xFFFF.
    write_u16(ram, e + pk::kHandleIndex, static_cast<std::uint16_t>(kind.handle_index));
    runtime::write_u8(ram, e + pk::kType, static_cast<std::uint8_t>(kind.type));
    runtime::write_u8(ram, e + pk::kMultiplier, static_cast<std::uint8_t>(kind.multiplier));
    runtime::write_f32(ram, e + pk::kRadius, kind.radius);
}

std::int32_t SceneServicesMachine::parent_of(std::int32_t node) {
    return game::guest_scene_node_parent_of(rdram(), node);
}

std::uint32_t SceneServicesMachine::used_instances() {
    std::uint32_t n = 0;
    // Each instance's first word links to the next, and zero ends the list. The bound on n stops a
    // looped list, which then counts as 130.
    for (std::uint32_t i = runtime::mem_u32(rdram(), game::g_model_instance_pool.address + game::pool_list::kFirstUsed);
         i != 0 && n < kInstanceCount; i = runtime::mem_u32(rdram(), i))
        ++n;
    return n;
}

}  // namespace system_services_test
