#pragma once
// The guest machine the race display benchmarks share: the core services, the real text library
// with the synthetic game's font installed under the numbers a benchmark asks for, the real
// sprite descriptors and slots (the descriptor table as the game resets it), the descriptor
// table's runner and the frame clock, a 320 x 240 screen with four views, and an open frame.
// A benchmark builds its descriptor groups from templates through the game's own group
// creation, so each descriptor is bound to a sprite slot as in a race.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/base/guest_calling_convention.h"
#include "tests/game/render/scene_world.h"
#include "tests/game/ui/element_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace bench_race_hud {

inline constexpr std::uint32_t kViews = 4;

class RaceHudMachine {
public:
    explicit RaceHudMachine(std::initializer_list<std::int32_t> fonts);

    std::uint8_t* rdram() { return rdram_; }
    runtime::GuestCpuContext* ctx() { return ctx_; }
    test_support::GuestMachine& machine() { return machine_; }
    runtime::GuestCall call() { return runtime::GuestCall(rdram_, ctx_); }

    // A zero-ended string in the machine's string area; its address.
    std::uint32_t text(const std::string& value);
    // The templates written to the template area and made into one group at (0, 0) through the
    // game's group creation; the group's first descriptor. Throws when not all were made.
    std::uint32_t group(const std::vector<ui_test::Template>& templates);
    // The number of live descriptors.
    std::uint32_t live_descriptors() const;

    // The frame start: frame memory, frame list and a fresh library list opened (one left open
    // is closed first, as the frame's end closes it).
    void open_frame();
    // Closes the library list and opens the next one, as the frame render does when one fills.
    void next_library_list();
    // The commands appended to the library list since `mark` (a list address).
    std::uint32_t library_list_mark() const;
    std::uint32_t commands_since(std::uint32_t mark) const;
    void run_descriptors();

private:
    test_support::GuestMachine machine_;
    std::uint8_t* rdram_ = machine_.rdram();
    runtime::GuestCpuContext* ctx_ = &machine_.ctx();
    render_test::SceneWorld world_{rdram_};
    std::uint32_t next_string_;
    std::uint32_t next_template_;
};

}  // namespace bench_race_hud
