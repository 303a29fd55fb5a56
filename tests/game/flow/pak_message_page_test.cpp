// The message page as the real pak service shows it: a scan finds an unusable pak, the
// service calls its error callback, and the page runs its modal loop on the main thread,
// running the game's frame (a fake that presses the player's buttons) until the player
// answers; the answer goes back to the service, which acts on it. The drawing and sounds are
// recording fakes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/core_services/queue_lock.h"
#include "game/flow/controller_input.h"
#include "game/flow/controller_message_pages.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "tests/game/system_services/pak_service_machine.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using runtime::GuestCpuContext;
using runtime::mem_u32;
using runtime::mem_u8;

constexpr std::uint32_t kMainThreadId = 7;

class PakMessagePage : public ::testing::Test {
protected:
    PakMessagePage() {
        machine_.start_service();
        runtime::register_function(game::routine::control_message_run, game::control_message_run);
        test_support::GuestMachine::register_rows(game::controller_message_page_rows());
        test_support::GuestMachine::register_rows(game::controller_input_rows());
        game::create_queue_lock(rdram(), &machine_.ctx(), game::g_text_lock_queue.address,
                                game::g_text_lock_buffer.address);
        for (const auto& [name, vram] : std::initializer_list<std::pair<const char*, std::uint32_t>>{
                 {"font", game::routine::font_select},
                 {"colour", game::routine::text_set_color_index},
                 {"sprintf", game::routine::sprintf},
                 {"width", game::routine::text_width},
                 {"height", game::routine::text_line_height},
                 {"draw", game::routine::text_draw},
                 {"block", game::routine::text_draw_block},
                 {"move_sound", game::routine::menu_sound_move},
                 {"sound", game::routine::sound_play},
                 {"input_update", game::routine::players_input_update},
                 {"group", game::routine::sprite_desc_group_create},
                 {"group_free", game::routine::sprite_desc_group_free},
                 {"fog_get", game::routine::view_get_fog_color},
                 {"fog_set", game::routine::view_set_fog_color},
                 {"pak_check", game::routine::controller_pak_check},
             }) {
            calls_.add(name, vram);
        }
        calls_["group"].returns({0x80600000u});
        calls_.add("thread_id", game::routine::thread_get_id).returns({kMainThreadId});
        calls_.add("frame", game::routine::func_800C9AE0);
        calls_.on("frame", [this](std::uint8_t* rdram, GuestCpuContext*) {
            if (++frames_ > 20) throw std::runtime_error("the page is never answered");
            runtime::write_u32(rdram, game::g_menu_buttons_pressed.address,
                               frames_ <= presses_.size() ? presses_[frames_ - 1] : 0);
        });
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    pak_test::PakServiceMachine machine_;
    test_support::RecordedCalls calls_;
    std::vector<std::uint32_t> presses_;
    std::size_t frames_ = 0;
};

TEST_F(PakMessagePage, AnUnusablePakFoundByAScanIsAnsweredByThePlayersPresses) {
    test_support::pak_format::PakWriter writer;
    for (std::size_t block : {1, 3, 4, 6}) writer.break_id_block(block);
    machine_.plug(3, writer.bytes());
    machine_.set_port(3, true, 0x01);
    machine_.update_presence();
    // Next moves the three-way choice off its first line and back: first, second, third, first.
    presses_ = {0, 0x800, 0x800, 0x800, 0x2};
    machine_.scan();

    EXPECT_EQ(frames_, 5u) << "one game frame per pass until the confirm";
    EXPECT_EQ(mem_u8(rdram(), game::g_control_page_kind10_opened.address), 1u) << "the unusable-pak question";
    EXPECT_EQ(mem_u32(rdram(), game::control_page_record(3, 0) + game::control_page::kKind), 0u) << "answered";
    EXPECT_EQ(machine_.port_byte(3, game::port_field::kUnusable), 1) << "the first answer gives the pak up";
    EXPECT_EQ(machine_.port_byte(3, game::port_field::kOpen), 1);
    EXPECT_TRUE(machine_.controller_io_lock_free());
    EXPECT_EQ(calls_["group_free"].calls().size(), 1u);
}

}  // namespace
}  // namespace flow_test
