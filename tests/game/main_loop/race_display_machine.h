#pragma once
// A race display under test: guest memory with the view count, layout tables whose entries are
// worked out from the view count and view (x = 100 v + 10 i + table, y = 20 n + i), vehicles and
// their race records, the recording text library, and recording fakes of sprite_set (logging the
// descriptor's fields as published) and vehicle_ready_test (answering from ready()).
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game/main_loop/text_library_fake.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test {

inline constexpr std::uint32_t kDescriptor = 0x80200000u;

class RaceDisplayMachine {
public:
    RaceDisplayMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    test_support::GuestMachine& machine() { return machine_; }
    TextLibraryFake& text() { return text_; }
    test_support::RecordedCalls& calls() { return calls_; }

    void views(std::int16_t count);
    void mode(std::uint32_t bits);
    // A per-view table: entry (n, i) = {offset + 100 n + 10 i, 20 n + i}.
    void per_view_table(std::uint32_t base, std::int32_t offset);
    // A per-screen table: entry n = {offset + 100 n, 20 n}.
    void per_screen_table(std::uint32_t base, std::int32_t offset);
    void finished(std::uint32_t vehicle, bool finished);
    void ready(std::uint32_t vehicle, bool ready) { ready_[vehicle] = ready; }
    // vec3_transform_mat3 (vector, out, matrix) answered as the game's routine does it: the rows
    // of the matrix dotted with the vector, in single precision.
    void transform_as_the_game_does();
    // The descriptor at kDescriptor cleared, with its routine word and parameter.
    void descriptor(std::uint32_t routine, std::uint32_t parameter);
    // Runs the routine of the descriptor with a0 = it; v0.
    std::uint32_t run(std::uint32_t routine);
    // "set x,y wxh a<alpha> h<hidden>" per sprite_set since the last clear.
    std::vector<std::string> published() const;
    // The drawn texts as "x,y:text/colour".
    std::vector<std::string> texts() const;
    void clear();

private:
    test_support::GuestMachine machine_;
    TextLibraryFake text_;
    test_support::RecordedCalls calls_;
    bool ready_[6] = {true, true, true, true, true, true};
};

}  // namespace main_loop_test
