// The scripted player against files of its own, no program: the test writes the "output" the
// player reads and watches the scripted-input lines it writes ("serial buttons x y duration" in a
// paced run; "retrace R N buttons x y [port]" and "until R" in a lockstep one).
#include "tests/play/scripted_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/guest_harness/scratch_folder.h"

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

// Whether the player has taken `count` steps within a minute.
bool eventually_taken(const ScriptedPlayer& player, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (player.steps_taken() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return player.steps_taken() >= count;
}

// What a lockstep run prints before it starts the runtime, and where it holds.
constexpr const char* kLockstepStart =
    "LOCKSTEP_RUN: retraces wait for the machine; the scripted input's \"until\" holds the run\n";
std::string held_at(std::uint64_t retrace) { return "LOCKSTEP_HELD: retrace=" + std::to_string(retrace) + "\n"; }

std::string read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lockstep player writes once each time the run holds (and once more after its last step):
// the file's next content after `before`, or `before` if a minute passes without one.
std::string next_input(const std::filesystem::path& file, const std::string& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string now = read_whole(file);
    while (now == before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        now = read_whole(file);
    }
    return now;
}

// A lockstep run as the player sees it: its output so far, where it holds, and the player's file.
class LockstepRunFiles {
public:
    LockstepRunFiles() { append(output, std::string(kLockstepStart) + kPacedStart); }

    // The run prints `text`; returns what the player writes next.
    std::string prints(const std::string& text) {
        append(output, text);
        last_ = next_input(input, last_);
        return last_;
    }
    // The run prints `text` and then holds at `retrace`.
    std::string hold_at(std::uint64_t retrace, const std::string& text = "") { return prints(text + held_at(retrace)); }
    void player_wrote(const std::string& content) { last_ = content; }

    ScratchFolder scratch;
    const std::filesystem::path output = scratch / "stdout.txt";
    const std::filesystem::path input = scratch / "input.txt";

private:
    std::string last_;
};

// More retraces than a day of play: a run let go this far is let go for good.
constexpr std::uint64_t kDayOfRetraces = 24ull * 60 * 60 * 60;

std::uint64_t until_of(const std::string& content) {
    const std::size_t at = content.rfind("until ");
    return at == std::string::npos ? 0 : std::stoull(content.substr(at + 6));
}

// A step's hold becomes retraces, 60 a second, a part of one counting whole.
TEST(ScriptedPlayerTest, ALockstepHoldIsItsMillisecondsInRetracesRoundedUp) {
    struct Case {
        unsigned milliseconds;
        std::uint64_t retraces;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {50, 3}, {51, 4}, {100, 6}, {1000, 60}, {1001, 61}};
    for (const Case& c : cases) EXPECT_EQ(ScriptedPlayer::retraces_for(c.milliseconds), c.retraces) << c.milliseconds;
}

// The player holds the run before its first retrace, looks a few retraces ahead at a time for a
// step's record, and once a hold's output shows it writes the step's presses, from the retrace
// after the hold and for the step's hold in retraces, with the "until" that lets the run through
// them; after the last step it lets the run go.
TEST(ScriptedPlayerTest, InALockstepRunThePlayerPressesFromTheRetraceAfterTheHoldThatShowsTheRecord) {
    LockstepRunFiles run;
    ScriptedStep both{"MENU", raw_button::kA, 100, 0, {}};
    both.port_one = HeldControls{raw_button::kL, 1.0f, -0.5f};
    ScriptedPlayer player(run.output, run.input, {both, {"NEXT", raw_button::kStart, 40, 0, {}}});
    const std::string first = read_whole(run.input);
    EXPECT_EQ(first, "until 0\n") << "the run may begin no retrace before the player has looked";
    run.player_wrote(first);

    EXPECT_EQ(run.hold_at(0), "until 6\n");
    EXPECT_EQ(run.hold_at(6, "MENU\n"), "retrace 7 6 32768 0 0\nretrace 7 6 32 1 -0.5 1\nuntil 12\n");
    // Let go as a paced run lets go, with a press of nothing, for a few retraces.
    EXPECT_EQ(run.hold_at(12), "retrace 13 0 0 0 0\nretrace 13 0 0 0 0 1\nuntil 16\n");
    EXPECT_EQ(player.steps_taken(), 0u);
    EXPECT_EQ(run.hold_at(16), "until 22\n");
    EXPECT_EQ(player.steps_taken(), 1u);
    EXPECT_EQ(run.hold_at(22, "NEXT\n"), "retrace 23 3 4096 0 0\nuntil 25\n");
    EXPECT_EQ(run.hold_at(25), "retrace 26 0 0 0 0\nuntil 29\n");
    const std::string free = run.hold_at(29);
    EXPECT_EQ(free.find("retrace"), std::string::npos) << free;
    EXPECT_GT(until_of(free), kDayOfRetraces) << free;
    EXPECT_TRUE(eventually_taken(player, 2));
    player.stop();
}

// What the run printed after the hold it last reported belongs to retraces the player has not
// seen held: it looks on, and presses only once a hold's output covers the record.
TEST(ScriptedPlayerTest, InALockstepRunARecordAfterTheLastHoldWaitsForAHoldThatCoversIt) {
    LockstepRunFiles run;
    ScriptedPlayer player(run.output, run.input, {{"MENU", raw_button::kA, 50, 0, {}}});
    run.player_wrote(read_whole(run.input));
    EXPECT_EQ(run.hold_at(0), "until 6\n");
    EXPECT_EQ(run.prints(held_at(6) + "MENU\n"), "until 12\n") << "pressed on a record the hold at 6 did not show";
    EXPECT_EQ(run.hold_at(12), "retrace 13 3 32768 0 0\nuntil 15\n");
    player.stop();
}

// A step's action lets the run go on: the time it reads is the run's own (its retraces so far),
// and going on until something holds strides a tenth of a second at a time up to the limit.
TEST(ScriptedPlayerTest, InALockstepRunAnActionLetsTheRunGoOnInItsOwnTime) {
    LockstepRunFiles run;
    std::vector<long long> times;
    bool done_in_time = false;
    bool given_up = true;
    const auto now_us = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(play_time().time_since_epoch()).count();
    };
    ScriptedStep step{"", 0, 0, 0, {}};
    step.action = [&] {
        times.push_back(now_us());
        let_the_run_go_on(50);
        times.push_back(now_us());
        int looks = 0;
        done_in_time = go_on_until([&looks] { return ++looks == 3; }, 1000);
        times.push_back(now_us());
        given_up = go_on_until([] { return false; }, 150);
        times.push_back(now_us());
    };
    ScriptedPlayer player(run.output, run.input, {step});
    run.player_wrote(read_whole(run.input));
    EXPECT_EQ(run.hold_at(0), "until 3\n");
    EXPECT_EQ(run.hold_at(3), "until 9\n");
    EXPECT_EQ(run.hold_at(9), "until 15\n");
    EXPECT_EQ(run.hold_at(15), "until 21\n");
    EXPECT_EQ(run.hold_at(21), "until 27\n");
    EXPECT_GT(until_of(run.hold_at(27)), kDayOfRetraces);
    ASSERT_TRUE(eventually_taken(player, 1));
    // Retraces 0, 3, 15 and 27 of a 60-a-second run.
    EXPECT_EQ(times, (std::vector<long long>{0, 50000, 250000, 450000}));
    EXPECT_TRUE(done_in_time);
    EXPECT_FALSE(given_up);
    player.stop();
}

}  // namespace
}  // namespace test_support
