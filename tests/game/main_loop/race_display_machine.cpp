// The race display routines read many tables and records at fixed guest addresses; this machine
// fills them with values from which every position can be worked out by hand.
#include "tests/game/main_loop/race_display_machine.h"

#include "game/core_services/sprite_desc_records.h"
#include "game/core_services/vehicle_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace main_loop_test {

// The descriptor's fields are turned into text at the moment of the call, so changes made to the
// descriptor later do not alter what was logged.
RaceDisplayMachine::RaceDisplayMachine() : text_(machine_) {
    calls_.add("set", game::routine::sprite_set, [](std::uint8_t* r, runtime::GuestCpuContext* c) {
        const std::uint32_t d = runtime::arg_u32(r, c, 0);
        using namespace game::sprite_desc;
        return "set " + std::to_string(runtime::mem_s16(r, d + kX)) + "," +
               std::to_string(runtime::mem_s16(r, d + kY)) + " " + std::to_string(runtime::mem_s16(r, d + kWidth)) +
               "x" + std::to_string(runtime::mem_s16(r, d + kHeight)) + " a" +
               std::to_string(runtime::mem_u8(r, d + kAlpha)) + " h" + std::to_string(runtime::mem_u8(r, d + kHidden));
    });
    calls_.add("ready", game::routine::vehicle_ready_test, 1);
    // The answer is read from ready_ at each call, so a test can change it between runs. The
    // lambda keeps this pointer, so the machine must stay where it was built. A number outside 0
    // to 5, such as -1, is answered with 0 instead of indexing past the array.
    calls_.on("ready", [this](std::uint8_t* r, runtime::GuestCpuContext* c) {
        const auto v = static_cast<std::int16_t>(runtime::arg_u32(r, c, 0));
        runtime::return_u32(c, v >= 0 && v < 6 && ready_[v] ? 1 : 0);
    });
    // Race record i starts out naming vehicle i, so record and vehicle numbers agree until a test
    // writes something else.
    for (std::uint32_t i = 0; i < 6; ++i) {
        runtime::write_u16(rdram(), game::vehicle_race_record(i) + game::race::kVehicleNumber,
                           static_cast<std::uint16_t>(i));
    }
    views(1);
}

void RaceDisplayMachine::views(std::int16_t count) {
    runtime::write_u16(rdram(), game::g_view_count.address, static_cast<std::uint16_t>(count));
}

void RaceDisplayMachine::mode(std::uint32_t bits) { runtime::write_u32(rdram(), game::g_game_mode.address, bits); }

// Tables hold 32 bytes per view count and 8 per view. With offset 0, two views and view 1, the
// entry is at base + 40 and holds x = 210, y = 41. The hundreds give the view count and the tens
// the view, so a wrong index shows in the result. All four view slots are filled, even those
// beyond the view count.
void RaceDisplayMachine::per_view_table(std::uint32_t base, std::int32_t offset) {
    for (std::int32_t n = 1; n <= 4; ++n) {
        for (std::int32_t i = 0; i < 4; ++i) {
            const std::uint32_t entry =
                base + 32 * static_cast<std::uint32_t>(n - 1) + 8 * static_cast<std::uint32_t>(i);
            runtime::write_u32(rdram(), entry, static_cast<std::uint32_t>(offset + 100 * n + 10 * i));
            runtime::write_u32(rdram(), entry + 4, static_cast<std::uint32_t>(20 * n + i));
        }
    }
}

// Has one entry per view count: with offset 5 and three views, the entry at base + 16 holds x =
// 305, y = 60.
void RaceDisplayMachine::per_screen_table(std::uint32_t base, std::int32_t offset) {
    for (std::int32_t n = 1; n <= 4; ++n) {
        const std::uint32_t entry = base + 8 * static_cast<std::uint32_t>(n - 1);
        runtime::write_u32(rdram(), entry, static_cast<std::uint32_t>(offset + 100 * n));
        runtime::write_u32(rdram(), entry + 4, static_cast<std::uint32_t>(20 * n));
    }
}

void RaceDisplayMachine::finished(std::uint32_t vehicle, bool finished) {
    runtime::write_u8(rdram(), game::vehicle_record(vehicle) + game::vehicle::kFinished, finished ? 1 : 0);
}

// Zeroes the whole record first, so sizes, alpha or positions that a test needs must be written
// after this call.
void RaceDisplayMachine::descriptor(std::uint32_t routine, std::uint32_t parameter) {
    for (std::uint32_t k = 0; k < game::kSpriteDescRecordBytes; k += 4) runtime::write_u32(rdram(), kDescriptor + k, 0);
    runtime::write_u32(rdram(), kDescriptor + game::sprite_desc::kUpdate, routine);
    runtime::write_u32(rdram(), kDescriptor + game::sprite_desc::kParameter, parameter);
}

// Calls the routine passed in, not the one stored in the descriptor, so the stored word can be
// read afterwards to see whether the routine cleared it.
std::uint32_t RaceDisplayMachine::run(std::uint32_t routine) { return machine_.call().u32(kDescriptor).call(routine); }

// Keeps only the sprite_set lines, in call order; the log also holds the readiness questions and
// any transforms.
std::vector<std::string> RaceDisplayMachine::published() const {
    std::vector<std::string> sets;
    for (const std::string& call : calls_.log()) {
        if (call.rfind("set ", 0) == 0) sets.push_back(call);
    }
    return sets;
}

std::vector<std::string> RaceDisplayMachine::texts() const {
    std::vector<std::string> texts;
    for (const DrawnText& d : text_.drawn()) {
        texts.push_back(std::to_string(d.x) + "," + std::to_string(d.y) + ":" + d.text + "/" +
                        std::to_string(d.colour));
    }
    return texts;
}

// Has to be asked for by the test. Each output is one matrix row times the vector: (1, 2, 3) with
// a row of (4, 5, 6) gives 4 + 10 + 18 = 32. Outputs are written row by row while the vector is
// still being read, so the two must not overlap.
void RaceDisplayMachine::transform_as_the_game_does() {
    calls_.add("transform", game::routine::vec3_transform_mat3);
    calls_.on("transform", [](std::uint8_t* r, runtime::GuestCpuContext* c) {
        const std::uint32_t v = runtime::arg_u32(r, c, 0);
        const std::uint32_t out = runtime::arg_u32(r, c, 1);
        const std::uint32_t m = runtime::arg_u32(r, c, 2);
        for (std::uint32_t i = 0; i < 3; ++i) {
            float dot = 0.0f;
            for (std::uint32_t k = 0; k < 3; ++k)
                dot += runtime::mem_f32(r, v + 4 * k) * runtime::mem_f32(r, m + 12 * i + 4 * k);
            runtime::write_f32(r, out + 4 * i, dot);
        }
    });
}

// Empties the two recordings only; guest memory and the ready answers carry over to the next run.
void RaceDisplayMachine::clear() {
    text_.clear();
    calls_.clear();
}

}  // namespace main_loop_test
