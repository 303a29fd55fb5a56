#pragma once
// The records screen's test machine: a fresh guest machine with the screen's rows, recording
// fakes of every neighbour it calls (sounds, pak flags, save data, tables, scene nodes,
// matrices, box, group and the mode request), fabricated notes on the Controller Paks and the
// game data the screen reads (model names, layout and scene floats, enable tables), with guard
// words around the screen's globals.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace frontend_test {

inline constexpr std::uint32_t kRecordsBox = 0x80510000u;
inline constexpr std::uint32_t kRecordsGroup = 0x80520000u;
inline constexpr std::uint32_t kRecordsFirstNode = 200;
inline constexpr std::uint32_t kRecordsNotes = 0x80600000u;

class RecordsScreenTest : public ::testing::Test {
protected:
    RecordsScreenTest();

    std::uint8_t* rdram() { return machine_.rdram(); }
    // One frame of the screen with these button words, which are cleared afterwards.
    void frame(std::uint32_t pressed = 0, std::uint32_t repeat = 0, std::uint32_t held = 0);
    std::vector<std::string> logged(const std::string& name) const;

    // A note on `port` named `name`, appended to the open save entries; its cell.
    std::uint32_t add_note(std::int32_t port, const std::string& name);
    // Port p: controller present, and the pak flags +1, +5, +6.
    void set_port(std::int32_t p, bool controller, bool flag1 = true, bool flag5 = false, bool flag6 = false);

    std::int32_t word(std::uint32_t address) const;
    std::int32_t cursor() const;
    std::uint32_t selection() const;
    std::int32_t state() const;

    bool guards_intact() const;

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::uint32_t load_result_ = 1;
    std::uint32_t reset_result_ = 1;

private:
    std::uint32_t notes_ = 0;
    std::uint32_t next_node_ = kRecordsFirstNode;
    bool flag1_[4] = {true, true, true, true};
    bool flag5_[4] = {};
    bool flag6_[4] = {};
};

}  // namespace frontend_test
