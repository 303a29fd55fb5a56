#pragma once
// A guest machine for the save code: the save data, numbered settings and the race block's
// settings routines registered, recording fakes for the note service's queue and delete, the
// game's row defaults filled with hand-picked values, and one profile at fixed test addresses
// (its save context, profile, data cell and data) whose note handle the fakes expect.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/formats/save_data_format.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace flow_test {

inline constexpr std::uint32_t kContext = 0x80500000u;
inline constexpr std::uint32_t kProfile = 0x80500100u;
inline constexpr std::uint32_t kCell = 0x80500200u;
inline constexpr std::uint32_t kData = 0x80501000u;
inline constexpr std::uint32_t kHandle = 0x80600000u;

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;  // (offset in the data, bytes)

class SaveDataMachine : public ::testing::Test {
protected:
    SaveDataMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    // The rows' defaults as the test's game data gives them: columns 0..9 from the byte tables,
    // 10 and 11 from the floats (100 f - 75, truncated, low byte).
    static const std::array<std::array<std::int8_t, 12>, 13>& row_defaults();

    // The profile's data, its controls copy (+0x21, 11 bytes) set from it, and its note handle.
    void place(const test_support::save_format::SaveImage& image);
    test_support::save_format::SaveBytes data();
    std::vector<std::uint8_t> profile_controls();

    // The ranges queued for the profile's note (requests for other handles are dropped), and the
    // handles deleted.
    const Ranges& queued() const { return queued_; }
    void clear_queued() { queued_.clear(); }
    const std::vector<std::uint32_t>& deleted() const { return deleted_; }

    test_support::GuestMachine machine_;

private:
    test_support::FakeGuestFunction request_save_;
    test_support::FakeGuestFunction delete_;
    Ranges queued_;
    std::vector<std::uint32_t> deleted_;
};

}  // namespace flow_test
