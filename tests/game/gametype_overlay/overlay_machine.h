#pragma once
// A guest machine for the game-type overlay's routines: the overlay's rows and the real core
// services (random numbers, pool lists, scene nodes, vector and float routines), recording fakes
// for the neighbours not built or not wanted, and helpers for the vehicle records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core_services/vehicle_records.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace gametype_overlay_test {

using Log = std::vector<std::string>;

struct Vec {
    float x, y, z;
};

class OverlayTest : public core_services_test::CoreServicesTest {
protected:
    OverlayTest();

    std::uint32_t vehicle(std::uint32_t i) const { return game::vehicle_record(i); }
    std::uint32_t race(std::uint32_t i) const { return game::vehicle_race_record(i); }
    // Sets `players` vehicles taking part, vehicle index i in record i, each on its own side.
    void set_players(std::int16_t players);
    void set_frame_seconds(float seconds);
    // Runs `vram` and returns the calls it made to the recorded neighbours.
    Log run(std::uint32_t vram);
    void set_vec(std::uint32_t at, Vec value);
    Vec get_vec(std::uint32_t at);
    // The items of a pool list in use.
    std::uint32_t pool_in_use(std::uint32_t pool);
    // Recording fakes of the scene-node routines the overlay's displays call: "add" (four
    // arguments; the nodes it makes are numbered from `first_node`), "free", "hide" and "show"
    // (set and clear flags, three arguments) and "colour" (the node and its colour word).
    void record_node_calls(std::uint32_t first_node);

    test_support::RecordedCalls calls_;
    std::uint32_t next_node_ = 0;
};

void expect_vec(Vec actual, Vec expected);

// A zero-ended string in guest memory, read and written.
std::string guest_text(const std::uint8_t* rdram, std::uint32_t at);
void put_text(std::uint8_t* rdram, std::uint32_t at, const std::string& text);

// A float as the text the call log shows of an argument register holding it.
std::string float_bits(float value);

}  // namespace gametype_overlay_test
