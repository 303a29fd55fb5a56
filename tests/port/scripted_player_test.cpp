// The scripted player against files of its own, no program: the test writes the "output" the
// player reads and watches the scripted-input lines ("serial buttons x y duration") it writes.
#include "tests/port/scripted_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace test_support {
namespace {

struct InputLine {
    unsigned long long serial = 0;
    unsigned buttons = 0;
    float x = 0, y = 0;
    unsigned duration = 0;
};

std::optional<InputLine> read_input(const std::filesystem::path& file) {
    std::ifstream in(file);
    InputLine line;
    if (in >> line.serial >> line.buttons >> line.x >> line.y >> line.duration) return line;
    return std::nullopt;
}

// What a paced run prints as it starts the runtime, where a lockstep run has told so before.
constexpr const char* kPacedStart = "Starting integrated runtime with keyboard input and SDL audio output.\n";

void append(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text << std::flush;
}

// Every line the player writes after serial `after` until `done` holds of the lines so far (or
// five seconds pass).
template <typename Done>
std::vector<InputLine> watch_input(const std::filesystem::path& file, unsigned long long after, Done done) {
    std::vector<InputLine> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(seen) && std::chrono::steady_clock::now() < deadline) {
        const std::optional<InputLine> line = read_input(file);
        if (line && line->serial > (seen.empty() ? after : seen.back().serial)) seen.push_back(*line);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen;
}

// A step holding the stick presses it with its buttons once its record has appeared; a driving
// step then holds whatever it answers, each answer a new press, until it answers nothing, and the
// step after it waits for its own record.
TEST(ScriptedPlayerTest, AStepHoldsTheStickAndADrivingStepHoldsItsAnswersUntilItAnswersNothing) {
    ScratchFolder scratch;
    const std::filesystem::path output = scratch / "stdout.txt";
    const std::filesystem::path input = scratch / "input.txt";
    append(output, kPacedStart);

    ScriptedStep stick{"ON", raw_button::kB, 40, 0, {}};
    stick.stick_x = -0.5f;
    stick.stick_y = 0.75f;
    ScriptedStep driving{"GO", 0, 300, 0, {}};
    std::atomic<int> asked{0};
    driving.drive = [&asked](const std::string& so_far) -> std::optional<HeldControls> {
        if (so_far.find("STOP") != std::string::npos) return std::nullopt;
        ++asked;
        return HeldControls{raw_button::kA, 0.25f, -1.0f};
    };
    ScriptedPlayer player(output, input, {stick, driving, {"NEXT", raw_button::kStart, 40, 0, {}}});

    append(output, "ON\n");
    std::vector<InputLine> lines = watch_input(input, 0, [](const auto& seen) { return !seen.empty(); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].buttons, raw_button::kB);
    EXPECT_EQ(lines[0].x, -0.5f);
    EXPECT_EQ(lines[0].y, 0.75f);
    EXPECT_EQ(lines[0].duration, 40u);

    append(output, "GO\n");
    lines = watch_input(input, lines.back().serial, [](const auto& seen) { return seen.size() >= 3; });
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].buttons, raw_button::kA);
        EXPECT_EQ(lines[k].x, 0.25f);
        EXPECT_EQ(lines[k].y, -1.0f);
        EXPECT_EQ(lines[k].duration, 300u);
    }
    EXPECT_EQ(player.steps_taken(), 1u) << "the driving step ended before it answered nothing";

    append(output, "STOP\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(player.steps_taken(), 2u);
    const int answers = asked.load();
    const std::optional<InputLine> last_answer = read_input(input);
    ASSERT_TRUE(last_answer.has_value());
    EXPECT_EQ(last_answer->buttons, raw_button::kA) << "the next step pressed before its record";

    append(output, "NEXT\n");
    lines = watch_input(input, last_answer->serial, [](const auto& seen) { return !seen.empty(); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().buttons, raw_button::kStart);
    EXPECT_EQ(lines.back().x, 0.0f);
    EXPECT_EQ(lines.back().y, 0.0f);
    EXPECT_EQ(asked.load(), answers) << "the driving step was asked again after it answered nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    player.stop();
    EXPECT_EQ(player.steps_taken(), 3u);
}

// A step with a second player's press writes port 1's line under port 0's, with the same serial
// and hold and the port named; the next step without one writes port 0's line alone.
TEST(ScriptedPlayerTest, AStepWithASecondPlayersPressWritesPortOnesLineToo) {
    ScratchFolder scratch;
    const std::filesystem::path output = scratch / "stdout.txt";
    const std::filesystem::path input = scratch / "input.txt";
    append(output, kPacedStart);
    ScriptedStep both{"BOTH", raw_button::kA, 40, 0, {}};
    both.port_one = HeldControls{raw_button::kL, 1.0f, -0.5f};
    ScriptedPlayer player(output, input, {both, {"ONE", raw_button::kStart, 40, 0, {}}});
    const auto lines_of = [&input] {
        std::ifstream in(input);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };

    append(output, "BOTH\n");
    std::vector<InputLine> seen = watch_input(input, 0, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    const std::string serial = std::to_string(seen[0].serial);
    EXPECT_EQ(lines_of(), (std::vector<std::string>{serial + " 32768 0 0 40", serial + " 32 1 -0.5 40 1"}));

    append(output, "ONE\n");
    seen = watch_input(input, seen[0].serial, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(lines_of(), (std::vector<std::string>{std::to_string(seen[0].serial) + " 4096 0 0 40"}));
    player.stop();
}

// Where the program reports the buttons the game's frames take, a press stays held past its hold
// until a report shows them changed, then is let go until a report shows them changed again, and
// only then is the step taken; a step where only port 1 presses waits for port 1's reports.
TEST(ScriptedPlayerTest, WhereFramesReportTheirButtonsAPressHoldsUntilTakenAndItsReleaseUntilTaken) {
    ScratchFolder scratch;
    const std::filesystem::path output = scratch / "stdout.txt";
    const std::filesystem::path input = scratch / "input.txt";
    append(output, std::string(kPacedStart) +
                       "GUEST_INPUT_HELD: port=0 held=0x00000000 frame=1\nGUEST_INPUT_HELD: port=1 held=0x00000000 "
                       "frame=1\n");
    ScriptedStep second{"TWO", 0, 40, 0, {}};
    second.port_one = HeldControls{raw_button::kL};
    ScriptedPlayer player(output, input, {{"ONE", raw_button::kA, 40, 0, {}}, second});

    append(output, "ONE\n");
    std::vector<InputLine> seen = watch_input(input, 0, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].buttons, raw_button::kA);
    EXPECT_GT(seen[0].duration, 40u) << "held past its hold, for the program to let go only if the player stops";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(read_input(input)->serial, seen[0].serial) << "let go before a frame took the press";
    append(output, "GUEST_INPUT_HELD: port=1 held=0x00000020 frame=4\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_input(input)->serial, seen[0].serial) << "another port's report taken for port 0's";
    append(output, "GUEST_INPUT_HELD: port=0 held=0x00008000 frame=5\n");
    const std::vector<InputLine> release =
        watch_input(input, seen[0].serial, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].buttons, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(player.steps_taken(), 0u) << "taken before a frame took the release";
    append(output, "GUEST_INPUT_HELD: port=0 held=0x00000000 frame=6\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(player.steps_taken(), 1u);

    append(output, "TWO\n");
    seen = watch_input(input, release[0].serial, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(seen.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(read_input(input)->serial, seen[0].serial) << "port 1's press let go before port 1 reported it";
    append(output, "GUEST_INPUT_HELD: port=0 held=0x00000004 frame=7\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read_input(input)->serial, seen[0].serial) << "port 0's report taken for port 1's";
    append(output, "GUEST_INPUT_HELD: port=1 held=0x00000120 frame=8\n");
    const std::vector<InputLine> second_release =
        watch_input(input, seen[0].serial, [](const auto& so_far) { return !so_far.empty(); });
    ASSERT_EQ(second_release.size(), 1u);
    append(output, "GUEST_INPUT_HELD: port=1 held=0x00000020 frame=9\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(player.steps_taken(), 2u);
    player.stop();
}

}  // namespace
}  // namespace test_support
