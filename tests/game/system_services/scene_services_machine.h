#pragma once
// A guest machine for the scene services: the real scene nodes, game objects, pools, matrix
// copies, string routines and this layer's transform, relation, placement, instance and mark
// routines registered; an empty scene; one loaded resource slot whose object definitions the test names;
// the part-kind table filled with prefixes that match nothing until a test sets a kind.
#include <cstdint>
#include <string>

#include "game/symbols/main_section_globals.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_services_test {

// Where the fixture keeps its data (below the harness's stack).
inline constexpr std::uint32_t kSceneStrings = 0x80400000u;
inline constexpr std::uint32_t kObjectDefs = 0x80410000u;
inline constexpr std::uint32_t kInstanceStorage = 0x80420000u;
inline constexpr std::uint32_t kPlacementArray = 0x80440000u;
inline constexpr std::uint32_t kSceneData = 0x80460000u;

class SceneServicesMachine {
public:
    SceneServicesMachine();
    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCall call() { return machine_.call(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }

    // A NUL-terminated copy of `text` in guest memory.
    std::uint32_t text(const std::string& text);
    // Object definition `entry` of slot 0, named `name` with radius `radius`; its handle.
    std::uint16_t define_object(std::uint32_t entry, const std::string& name, float radius);

    struct Kind {
        std::string prefix;
        std::uint16_t flags = 0x0002;
        std::int16_t group = 0;
        std::int8_t type = 0;
        std::int8_t multiplier = 0;
        float radius = 10.0f;
        std::int16_t handle_index = -1;
        std::uint32_t setup = 0;
        std::uint32_t update = 0;
        std::string object = "OBJ";
    };
    void set_kind(std::uint32_t index, const Kind& kind);

    // The node of a scene node's parent (through the first-child and sibling links), -1 at the root.
    std::int32_t parent_of(std::int32_t node);
    std::uint32_t used_instances();

private:
    test_support::GuestMachine machine_;
    std::uint32_t next_text_ = kSceneStrings;
    test_support::FakeGuestFunction object_def_find_;
};

}  // namespace system_services_test
