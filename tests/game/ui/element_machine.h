#pragma once
// The 2D element tests' machine: the rendering tests' guest machine with the core services'
// sprite routines, the real sprite slot allocator and the element library registered at their
// addresses, the descriptor table in its start-up order (every entry at its own record, none
// live), and a recording fake of the image lookup that answers for the images a test names.
// What the elements put on the screen is read back through the frame render and the tests'
// display-list decoder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/game/render/render_machine.h"
#include "tests/game/render/scene_world.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace ui_test {

// Image names and entries of the test's images.
inline constexpr std::uint32_t kImageNames = 0x80280000u;
inline constexpr std::uint32_t kImageEntries = 0x80281000u;
// Templates and other test data.
inline constexpr std::uint32_t kElementData = 0x80282000u;

class ElementTest : public render_test::RenderTest {
protected:
    ElementTest();

    // A named image of w x h: its name's address (the image id descriptors use). The fake
    // image lookup answers for it with its entry and the handle `slot` x 1024 + index.
    std::uint32_t add_image(const std::string& name, std::uint16_t w, std::uint16_t h);
    std::uint32_t image_entry(std::uint32_t name) const { return images_.at(name).entry; }
    std::uint16_t image_handle(std::uint32_t name) const { return images_.at(name).handle; }

    std::uint32_t desc_count();
    std::uint32_t table_entry(std::uint32_t index);
    std::uint32_t pool_record(std::uint32_t index) const;

    std::uint32_t alloc(std::uint32_t image, std::int16_t x, std::int16_t y);
    void free_group(std::uint32_t first);

    // The sprite table drawn by the frame render, read back through the decoder.
    render_test::DecodedList render_sprites();

    test_support::RecordedCalls calls_;
    render_test::SceneWorld world_;

private:
    struct Image {
        std::uint32_t entry;
        std::uint16_t handle;
    };
    std::map<std::uint32_t, Image> images_;
    std::uint32_t next_name_ = kImageNames;
};

// A descriptor template as the group creation reads it (image 0: the default image, drawn in
// the default sprite colour; a negative size: the image's).
struct Template {
    std::uint32_t image = 0;
    std::int16_t x = 0, y = 0, w = -1, h = -1;
    std::int16_t ranges[4] = {-1, -1, -1, -1};
    std::uint32_t depth = 0, alpha = 255, update = 0, flags = 0;
};
void write_template(std::uint8_t* rdram, std::uint32_t at, const Template& t);

// The element library's row lists, registered at their addresses.
void register_element_rows();
// The descriptor table in its start-up order (every entry at its own record, none live), no
// sprite slot in use, eight resource slots and no view.
void reset_element_tables(std::uint8_t* rdram);

}  // namespace ui_test
