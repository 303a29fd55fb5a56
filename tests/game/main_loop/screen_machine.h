#pragma once
// The results and records screens' machine: guest memory with both screens registered, recording
// fakes of the text library's routines that log every draw with the font, colour, alignment and
// depth in force and where it went, a text bank whose messages read "M<k>" and whose choice i of
// group g reads "G<g>.<i>" (each group holds kChoicesPerGroup), and the players named "P<p>".
// The fake measures a text as 6 pixels per character and gives lines 10 pixels high.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace main_loop_test {

inline constexpr std::int32_t kCharWidth = 6;
inline constexpr std::int32_t kLineHeight = 10;
inline constexpr std::uint32_t kChoicesPerGroup = 8;
inline constexpr std::uint32_t kGroups = 60;
inline constexpr std::uint32_t kMessages = 240;

inline void write_s8(std::uint8_t* rdram, std::uint32_t address, std::int32_t value) {
    runtime::write_u8(rdram, address, static_cast<std::uint8_t>(value));
}

class ScreenMachine {
public:
    ScreenMachine();

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    test_support::GuestMachine& machine() { return machine_; }

    // A string placed in the test's string area; its address.
    std::uint32_t text(const std::string& text);
    void place(std::uint32_t address, const std::string& text);
    void players(std::int16_t count);

    // Every draw since the last clear: "f<font> c<colour> h<align h> v<align v> d<depth> x,y 'text'".
    const std::vector<std::string>& draws() const { return draws_; }
    // Texts only: "x,y text".
    std::vector<std::string> placed() const;
    void clear();
    test_support::RecordedCalls& calls() { return calls_; }
    const std::vector<std::string>& blocks() const { return blocks_; }
    float depth() const { return depth_; }

private:
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    std::vector<std::string> draws_;
    std::vector<std::string> blocks_;
    std::uint32_t next_text_;
    std::int32_t font_ = -1;
    std::int32_t colour_ = -1;
    float depth_ = -1.0f;
};

}  // namespace main_loop_test
