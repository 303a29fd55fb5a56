#pragma once
// The progress screen tests' machine: the screen's rows on a fresh guest machine, the active
// player's save chain down to its progress record, and recording fakes of every neighbour the
// screen calls (sounds, the entrants, the code check, the pak ports, the level table, the scene
// nodes, the matrices, the sprite group and box, the mode request).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {

// The chain from player records to the save data (player p's at kSaveData + 0x1000 p).
inline constexpr std::uint32_t kEntryCells = 0x80600000u;
inline constexpr std::uint32_t kEntries = 0x80601000u;
inline constexpr std::uint32_t kDataCells = 0x80602000u;
inline constexpr std::uint32_t kSaveData = 0x80610000u;
inline constexpr std::uint32_t kHandleCells = 0x80603000u;
inline constexpr std::uint32_t kHandles = 0x80604000u;
inline constexpr std::uint32_t kCharset = 0x80605000u;
inline constexpr std::uint32_t kProgressGroup = 0x80500000u;
inline constexpr std::uint32_t kProgressBox = 0x80501000u;

// The game's buttons as the screen reads them.
inline constexpr std::uint32_t kQuick = 0x1, kAccept = 0x2, kBack = 0x4;
inline constexpr std::uint32_t kUp = 0x400, kDown = 0x800, kLower = 0x1000, kRaise = 0x2000;

// Guest address of the screen's model record `index`.
std::uint32_t progress_model(std::uint32_t index);

class ProgressMachine : public ::testing::Test {
protected:
    ProgressMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    std::uint32_t record(std::uint32_t player = 0) const;
    // The active player's record: game running, level reached, count completed; the total.
    void set_record(bool running, std::int8_t level, std::int8_t completed, std::int8_t total = 8);
    // Player p's note on port p (a Controller Pak) or not.
    void set_note(std::uint32_t player, bool on_pak);
    void set_players(std::int16_t count);
    // The levels some player row has opened.
    std::set<std::int32_t> open_levels_{0};
    std::int32_t changed_port_ = -1;
    std::uint32_t next_node_ = 100;

    // Calls logged under any of `names`, in order.
    std::vector<std::string> picked(const std::vector<std::string>& names) const;
    std::uint32_t call(std::uint32_t routine) { return machine_.call().call(routine); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

}  // namespace frontend_test
