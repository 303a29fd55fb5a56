// The shared machine of the game-type overlay's tests.
#include "tests/game/gametype_overlay/overlay_machine.h"

#include <cstdio>
#include <cstring>

#include "game/core_services/guest_lists.h"
#include "game/gametype_overlay/ground_marks.h"
#include "game/gametype_overlay/marker_cycles.h"
#include "game/gametype_overlay/overlay_frame_update.h"
#include "game/gametype_overlay/overlay_pools.h"
#include "game/gametype_overlay/overlay_state.h"
#include "game/gametype_overlay/overlay_vehicle_fields.h"
#include "game/gametype_overlay/vehicle_damage.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/geometry_transforms.h"

namespace gametype_overlay_test {

// Registers the overlay's real routines, so calling one by its guest address reaches the code
// under test. The rows go in directly here, without loading the overlay. Derived fixtures then add
// their recorded fakes in their own constructors.
OverlayTest::OverlayTest() {
    for (runtime::GuestFunctionRows rows :
         {game::ground_mark_rows(), game::marker_cycle_rows(), game::overlay_frame_update_rows(),
          game::overlay_pools_rows(), game::overlay_state_rows(), game::vehicle_damage_rows(),
          game::geometry_transform_rows()})
        test_support::GuestMachine::register_rows(rows);
}

// Sets the player count and the race vehicle count to the same number. Records past `players` are
// not touched, so lowering the number leaves their old contents, and 0 changes just the two
// counts.
void OverlayTest::set_players(std::int16_t players) {
    runtime::write_u16(rdram(), game::g_player_count.address, static_cast<std::uint16_t>(players));
    runtime::write_u16(rdram(), game::g_race_vehicle_count.address, static_cast<std::uint16_t>(players));
    for (std::int16_t i = 0; i < players; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        runtime::write_u8(rdram(), vehicle(n) + game::overlay_vehicle::kIndex, static_cast<std::uint8_t>(i));
        runtime::write_u8(rdram(), vehicle(n) + game::overlay_vehicle::kTakingPart, 1);
        // Sides live in a separate byte table indexed by vehicle, not in the vehicle record.
        runtime::write_u8(rdram(), game::kVehicleSides + n, static_cast<std::uint8_t>(i));
        runtime::write_u16(rdram(), vehicle(n) + game::overlay_vehicle::kHitPoints, 800);
    }
}

void OverlayTest::set_frame_seconds(float seconds) {
    runtime::write_f32(rdram(), game::g_frame_seconds.address, seconds);
}

// The log is emptied first, so calls made during set-up do not appear in the result. No arguments
// are passed; a routine that needs them has to be started through call().
Log OverlayTest::run(std::uint32_t vram) {
    calls_.clear();
    call().call(vram);
    return calls_.log();
}

// A guest vector is three consecutive 4-byte floats in x, y, z order.
void OverlayTest::set_vec(std::uint32_t at, Vec value) {
    runtime::write_f32(rdram(), at, value.x);
    runtime::write_f32(rdram(), at + 4, value.y);
    runtime::write_f32(rdram(), at + 8, value.z);
}

Vec OverlayTest::get_vec(std::uint32_t at) {
    return {runtime::mem_f32(rdram(), at), runtime::mem_f32(rdram(), at + 4), runtime::mem_f32(rdram(), at + 8)};
}

// Follows the used list from the header; the first word of each item links to the next, and 0 ends
// it. The limit stops the walk if the links form a ring, in which case the result is 1000.
std::uint32_t OverlayTest::pool_in_use(std::uint32_t pool) {
    std::uint32_t n = 0;
    for (std::uint32_t item = runtime::mem_u32(rdram(), pool + game::pool_list::kFirstUsed); item != 0 && n < 1000;
         item = runtime::mem_u32(rdram(), item))
        ++n;
    return n;
}

void OverlayTest::record_node_calls(std::uint32_t first_node) {
    // Calling this again restarts the numbering, so pick a first number that cannot be mistaken
    // for a node already in use.
    next_node_ = first_node;
    calls_.add("add", game::routine::scene_node_add, 4);
    // The new node goes back in the guest's result register, and each call gives the next number,
    // so the log can tell later nodes apart.
    calls_.on("add", [this](std::uint8_t*, runtime::GuestCpuContext* ctx) { ctx->r[runtime::kV0] = next_node_++; });
    calls_.add("free", game::routine::scene_node_free_single, 1);
    calls_.add("hide", game::routine::scene_node_set_flags, 3);
    calls_.add("show", game::routine::scene_node_clear_flags, 3);
    // The second argument is a pointer to the colour. The log shows the word it points at, because
    // the address would say nothing about the colour chosen.
    calls_.add("colour", game::routine::scene_node_set_colour, [](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        // The longest text is 7 + 11 + 1 + 8 + 1 = 28 characters plus the closing zero, so 40 is
        // enough.
        char text[40];
        std::snprintf(text, sizeof(text), "colour(%d,%08X)", runtime::arg_s32(rdram, ctx, 0),
                      runtime::mem_u32(rdram, runtime::arg_u32(rdram, ctx, 1)));
        return std::string(text);
    });
}

// Compares exactly, without a tolerance; a mismatch in one part does not hide the others.
void expect_vec(Vec actual, Vec expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// Stops at the zero byte or after 200 characters, so text without an end cannot run on through
// memory.
std::string guest_text(const std::uint8_t* rdram, std::uint32_t at) {
    std::string text;
    for (char c = 0; (c = static_cast<char>(runtime::mem_u8(rdram, at))) != 0 && text.size() < 200; ++at) text += c;
    return text;
}

void put_text(std::uint8_t* rdram, std::uint32_t at, const std::string& text) {
    // Runs one step past the text to write the closing zero; an empty string writes that single
    // byte.
    for (std::size_t i = 0; i <= text.size(); ++i)
        runtime::write_u8(rdram, at + static_cast<std::uint32_t>(i),
                          i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Gives the bit pattern as a signed decimal, not the value: 1.0f is 0x3F800000 and becomes
// "1065353216". Copying the bytes avoids reading a float through an integer pointer.
std::string float_bits(float value) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return std::to_string(bits);
}

}  // namespace gametype_overlay_test
