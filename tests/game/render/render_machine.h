#pragma once
// A guest machine for the rendering tests: the section-0 test constants in place, a 320 x 240
// screen, the library list ready to open in its first buffer, and the words appended to a
// list read back through the tests' own display-list decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/float_conversion.h"
#include "tests/game/render/display_list_decoder.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace render_test {

// Test data (images, palettes, colours, the synthetic scenes) lives here.
inline constexpr std::uint32_t kScratch = 0x80200000u;
inline constexpr std::uint32_t kScratchBytes = 0x200000u;

// Test values of the game's data constants the scene's math reads (the oracle program under
// oracle/ uses the same).
struct SceneConstants {
    static constexpr float kArcSmall = 2.44140625e-4f;
    static constexpr float kArcAtOne = 1.57079632679489661923f;
    static constexpr float kArcNumerator[5] = {-0.69674573447350646411f, 10.152522233806463645f,
                                               -39.688862997404877339f, 57.208227877891731407f,
                                               -27.368494524164255994f};
    static constexpr float kArcDenominator[5] = {-23.823859153670238830f, 150.95270841030604719f,
                                                 -381.86303361750149284f, 417.14430248260412556f,
                                                 -164.21096714498560795f};
    static constexpr float kArcOffsetsA[2] = {0.0f, 0.78539816339744830962f};
    static constexpr float kArcOffsetsB[2] = {1.57079632679489661923f, 0.78539816339744830962f};
    static constexpr float kLookLowest[2] = {1.0e-6f, 1.0f};
    static constexpr float kBillboardLowest = 1.0e-6f;
    static constexpr float kBand[2] = {-1.0e-6f, 1.0e-6f};
    static constexpr float kReflectionScale = 651.8986469f;  // 4096 / (2 pi)
    static constexpr float kFieldOfViewFactor = 1.0f;
    static constexpr float kRollAngle = 0.25f;
};
void write_scene_constants(std::uint8_t* rdram);

class RenderTest : public ::testing::Test {
protected:
    RenderTest();
    ~RenderTest() override { runtime::set_guest_rounding_mode(runtime::GuestRoundingMode::Nearest); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    runtime::GuestCpuContext& ctx() { return machine_.ctx(); }
    runtime::GuestCall call() { return machine_.call(); }

    void set_screen(std::int32_t width, std::int32_t height);
    // The render-state reset that opens the next library list.
    void open_library_list();
    std::uint32_t library_pointer();

    // The decoder with the lists, the frame memory, the vertex buffers, the view records and
    // the test's scratch memory allowed, and what the test allowed besides.
    DisplayListDecoder decoder();
    void allow_in_lists(std::uint32_t begin, std::uint32_t bytes, std::string name);
    // The commands from `mark` up to the list's write pointer (`pointer_word`), read by the
    // decoder from the list's `start` with a G_ENDDL placed after them; fails the test on a
    // problem the decoder reports.
    std::vector<std::string> words_since(std::uint32_t pointer_word, std::uint32_t start, std::uint32_t mark);
    std::vector<std::string> library_words_since(std::uint32_t mark);

    test_support::GuestMachine machine_;

private:
    struct AllowedRange {
        std::uint32_t begin;
        std::uint32_t bytes;
        std::string name;
    };
    std::vector<AllowedRange> allowed_;
};

}  // namespace render_test
