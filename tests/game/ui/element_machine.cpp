// The 2D element tests' machine.
#include "tests/game/ui/element_machine.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/sprite_slots.h"
#include "game/render/display_list.h"
#include "game/render/frame_render.h"
#include "game/render/texture_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/scene/sprite_slot_allocation.h"
#include "game/ui/frame_boxes.h"
#include "game/ui/frame_callbacks.h"
#include "game/ui/menu_sounds.h"
#include "game/ui/race_countdown.h"
#include "game/ui/settings_sync.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/views.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/core_services/core_services_machine.h"

namespace ui_test {

namespace {

using runtime::mem_u32;
using runtime::write_u16;
using runtime::write_u32;

// The resource slot the test images claim to live in, carried in their handles above the low ten
// bits. It must stay below the slot count that reset_element_tables writes.
constexpr std::uint32_t kImageSlot = 3;

}  // namespace

void register_element_rows() {
    for (runtime::GuestFunctionRows rows :
         {game::sprite_slot_allocation_rows(), game::sprite_descriptor_rows(), game::frame_box_rows(),
          game::view_rows(), game::race_countdown_rows(), game::menu_sound_rows(), game::frame_callback_rows(),
          game::settings_sync_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
}

// The signed fields are stored as 16-bit two's complement, so the default width of -1 reaches
// guest memory as 0xFFFF.
void write_template(std::uint8_t* rdram, std::uint32_t at, const Template& t) {
    write_u32(rdram, at + game::sprite_template::kImage, t.image);
    write_u16(rdram, at + game::sprite_template::kX, static_cast<std::uint16_t>(t.x));
    write_u16(rdram, at + game::sprite_template::kY, static_cast<std::uint16_t>(t.y));
    write_u16(rdram, at + game::sprite_template::kWidth, static_cast<std::uint16_t>(t.w));
    write_u16(rdram, at + game::sprite_template::kHeight, static_cast<std::uint16_t>(t.h));
    for (std::uint32_t k = 0; k < 4; ++k)
        write_u16(rdram, at + game::sprite_template::kRanges + 2 * k, static_cast<std::uint16_t>(t.ranges[k]));
    write_u32(rdram, at + game::sprite_template::kDepth, t.depth);
    write_u32(rdram, at + game::sprite_template::kAlpha, t.alpha);
    write_u32(rdram, at + game::sprite_template::kUpdate, t.update);
    write_u32(rdram, at + game::sprite_template::kFlags, t.flags);
}

void reset_element_tables(std::uint8_t* rdram) {
    // Entry i points at record i. Tests can then compare table_entry, which reads the table as it
    // now stands, with pool_record, which computes a record's fixed address.
    for (std::uint32_t i = 0; i < game::kSpriteDescCapacity; ++i) {
        write_u32(rdram, game::g_sprite_desc_table.address + 4 * i,
                  game::g_sprite_desc_records.address + game::kSpriteDescRecordBytes * i);
    }
    write_u32(rdram, game::g_sprite_desc_count.address, 0);
    write_u32(rdram, game::g_sprite_slot_count.address, 0);
    write_u32(rdram, game::g_sprite_high.address, 0);
    runtime::write_u8(rdram, game::g_resource_slot_count.address, 8);
    runtime::write_u8(rdram, game::g_viewport_count.address, 0);
}

// The base class must be built first, since world_ takes its guest memory. The fake captures this
// and searches images_ when it is called, so images added later in a test are found too.
ElementTest::ElementTest() : world_(rdram()) {
    core_services_test::register_core_service_rows();
    core_services_test::register_runtime_entries();
    core_services_test::write_game_constants(rdram());
    render_test::write_scene_constants(rdram());
    register_element_rows();
    reset_element_tables(rdram());

    calls_.add("image_asset_find", game::routine::image_asset_find, 4);
    calls_.on("image_asset_find", [this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The key is the address of the name and not its text, so one name added twice makes two
        // images. An unknown address returns 0 and leaves the caller's handle unwritten.
        const auto found = images_.find(runtime::arg_u32(rdram, ctx, 0));
        if (found == images_.end()) {
            runtime::return_u32(ctx, 0);
            return;
        }
        write_u16(rdram, runtime::arg_u32(rdram, ctx, 1), found->second.handle);
        runtime::return_u32(ctx, found->second.entry);
    });
}

std::uint32_t ElementTest::add_image(const std::string& name, std::uint16_t w, std::uint16_t h) {
    const std::uint32_t address = next_name_;
    // The extra byte copies the terminating zero.
    runtime::copy_to_guest(rdram(), address, reinterpret_cast<const std::uint8_t*>(name.c_str()), name.size() + 1);
    // Rounds the length plus its zero up to a multiple of four: a 3-letter name takes 4 bytes and
    // a 4-letter name 8. Names have 0x1000 bytes before they would run into the image entries.
    next_name_ += (static_cast<std::uint32_t>(name.size()) + 4) & ~3u;
    // The index is read before the image is inserted, so entries are consecutive from 0 and the
    // first two handles are 3072 and 3073.
    const auto index = static_cast<std::uint32_t>(images_.size());
    const std::uint32_t entry = kImageEntries + game::image_entry::kBytes * index;
    write_u16(rdram(), entry + game::image_entry::kWidth, w);
    write_u16(rdram(), entry + game::image_entry::kHeight, h);
    images_[address] = {entry, static_cast<std::uint16_t>(kImageSlot * 1024 + index)};
    return address;
}

std::uint32_t ElementTest::desc_count() { return mem_u32(rdram(), game::g_sprite_desc_count.address); }

std::uint32_t ElementTest::table_entry(std::uint32_t index) {
    return mem_u32(rdram(), game::g_sprite_desc_table.address + 4 * index);
}

std::uint32_t ElementTest::pool_record(std::uint32_t index) const {
    return game::g_sprite_desc_records.address + game::kSpriteDescRecordBytes * index;
}

std::uint32_t ElementTest::alloc(std::uint32_t image, std::int16_t x, std::int16_t y) {
    return call().u32(image).s32(x).s32(y).call(game::routine::sprite_desc_alloc);
}

void ElementTest::free_group(std::uint32_t first) { call().u32(first).call(game::routine::sprite_desc_group_free); }

// The frame has to be opened before the render call, which writes the commands that are decoded
// here.
render_test::DecodedList ElementTest::render_sprites() {
    world_.open_frame();
    call().u32(0).call(game::gfx_frame_render);
    const std::uint32_t end = mem_u32(rdram(), game::g_gfx_dl_ptr.address);
    // Ends the list at the current write position, so that the decoder stops there; the game's own
    // pointer is not advanced.
    write_u32(rdram(), end, 0xDF000000u);
    write_u32(rdram(), end + 4, 0);
    render_test::DecodedList list =
        decoder().decode(game::library_list_start(mem_u32(rdram(), game::g_gfx_list_index.address)));
    EXPECT_TRUE(list.ended);
    // The message is evaluated only when the expectation fails, so front() is never reached on an
    // empty list.
    EXPECT_TRUE(list.problems.empty()) << list.problems.front();
    return list;
}

}  // namespace ui_test
