#include "port/play_trace/scripted_input.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/guest_harness/blocking_fifo.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor {
namespace {

class ScriptedInputFile : public ::testing::Test {
protected:
    bool poll_with(const std::string& content, std::uint64_t now_ms) {
        scratch.write("input.txt", content);
        return reader.poll(scratch / "input.txt", now_ms);
    }

    test_support::ScratchFolder scratch;
    ScriptedInputStates states;
    ScriptedInputState& state = states[0];
    ScriptedInputState& second = states[1];
    std::vector<std::string> records;
    ScriptedInputReader reader{states, [this](const std::string& record) { records.push_back(record); }};
};

TEST_F(ScriptedInputFile, ANewSerialPressesUntilItsExpiry) {
    ASSERT_TRUE(poll_with("1 16 0.5 -0.25 100", 1000));
    EXPECT_EQ(state.buttons.load(), 16);
    EXPECT_FLOAT_EQ(state.x.load(), 0.5f);
    EXPECT_FLOAT_EQ(state.y.load(), -0.25f);
    EXPECT_TRUE(state.active(1000));
    EXPECT_TRUE(state.active(1099));
    EXPECT_FALSE(state.active(1100));
    EXPECT_EQ(records, std::vector<std::string>{"NATIVE_INPUT: serial=1 buttons=16 x=0.50 y=-0.25 duration=100\n"});
}

TEST_F(ScriptedInputFile, TheSameSerialIsAppliedOnce) {
    ASSERT_TRUE(poll_with("7 1 0 0 100", 1000));
    EXPECT_FALSE(poll_with("7 1 0 0 100", 1050));
    EXPECT_FALSE(poll_with("7 2 1 1 5000", 1060));  // new values, same serial
    EXPECT_EQ(state.buttons.load(), 1);
    EXPECT_EQ(state.expiry_ms.load(), 1100u);
    EXPECT_EQ(records.size(), 1u);

    EXPECT_TRUE(poll_with("8 2 1 1 5000", 1070));
    EXPECT_EQ(state.buttons.load(), 2);
    EXPECT_EQ(state.expiry_ms.load(), 6070u);
}

TEST_F(ScriptedInputFile, APressOfDurationZeroNeverShows) {
    ASSERT_TRUE(poll_with("3 32768 1 0 0", 500));
    EXPECT_FALSE(state.active(500));
}

TEST_F(ScriptedInputFile, OnlyTheLow16BitsOfTheButtonsCount) {
    ASSERT_TRUE(poll_with("4 65537 0 0 10", 0));
    EXPECT_EQ(state.buttons.load(), 1);
}

TEST_F(ScriptedInputFile, IncompleteOrMissingFilesChangeNothing) {
    const char* incomplete[] = {"", "1 16 0.5 0.5", "1 16 x 0.5 100", "serial 16 0 0 100"};
    for (const char* content : incomplete) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(poll_with(content, 100));
    }
    EXPECT_FALSE(reader.poll(scratch / "absent.txt", 100));
    EXPECT_FALSE(state.active(100));
    EXPECT_TRUE(records.empty());
}

// A line is its five values and at most a port, 0 or 1; anything else on it refuses the line.
TEST(ScriptedInputLine, NamesPortZeroOrOneAndRefusesAnythingElse) {
    struct Case {
        const char* line;
        bool accepted;
        int port;
    };
    const Case cases[] = {
        {"1 16 0.5 -0.25 100", true, 0},
        {"1 16 0.5 -0.25 100 0", true, 0},
        {"1 16 0.5 -0.25 100 1", true, 1},
        {"  1 16 0.5 -0.25 100   1  \r", true, 1},
        {"1 16 0.5 -0.25 100 2", false, 0},
        {"1 16 0.5 -0.25 100 -1", false, 0},
        {"1 16 0.5 -0.25 100 one", false, 0},
        {"1 16 0.5 -0.25 100 1.5", false, 0},
        {"1 16 0.5 -0.25 100 1 1", false, 0},
        {"1 16 0.5 -0.25", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<ScriptedPress> press = parse_scripted_press(c.line);
        ASSERT_EQ(press.has_value(), c.accepted);
        if (!press) continue;
        EXPECT_EQ(press->port, c.port);
        EXPECT_EQ(press->serial, 1u);
        EXPECT_EQ(press->buttons, 16u);
        EXPECT_FLOAT_EQ(press->x, 0.5f);
        EXPECT_FLOAT_EQ(press->y, -0.25f);
        EXPECT_EQ(press->duration_ms, 100u);
    }
}

TEST_F(ScriptedInputFile, ASecondLineDrivesPortOneWithItsOwnSerials) {
    ASSERT_TRUE(poll_with("5 16 0.5 0 100\n5 32 -1 1 300 1\n", 1000));
    EXPECT_EQ(state.buttons.load(), 16);
    EXPECT_EQ(state.expiry_ms.load(), 1100u);
    EXPECT_EQ(second.buttons.load(), 32);
    EXPECT_FLOAT_EQ(second.x.load(), -1.0f);
    EXPECT_FLOAT_EQ(second.y.load(), 1.0f);
    EXPECT_EQ(second.expiry_ms.load(), 1300u);
    EXPECT_EQ(records,
              (std::vector<std::string>{"NATIVE_INPUT: serial=5 buttons=16 x=0.50 y=0.00 duration=100\n",
                                        "NATIVE_INPUT: port=1 serial=5 buttons=32 x=-1.00 y=1.00 duration=300\n"}));

    // Port 0's serial moves on, port 1's line stays as it was: only port 0 presses again.
    ASSERT_TRUE(poll_with("6 4 0 0 100\n5 32 -1 1 300 1\n", 2000));
    EXPECT_EQ(state.buttons.load(), 4);
    EXPECT_EQ(state.expiry_ms.load(), 2100u);
    EXPECT_EQ(second.expiry_ms.load(), 1300u);
    // The same serial on the other port is new there: port 1 is pressed, port 0 is not again.
    ASSERT_TRUE(poll_with("6 4 0 0 100\n6 8 0 0 50 1\n", 3000));
    EXPECT_EQ(state.expiry_ms.load(), 2100u);
    EXPECT_EQ(second.buttons.load(), 8);
    EXPECT_EQ(second.expiry_ms.load(), 3050u);
    EXPECT_EQ(records.size(), 4u);
    // Port 1's line alone, in either order of the lines, leaves port 0 as it is.
    ASSERT_TRUE(poll_with("7 1 0 0 10 1\n", 4000));
    EXPECT_EQ(second.buttons.load(), 1);
    EXPECT_EQ(state.expiry_ms.load(), 2100u);
}

TEST_F(ScriptedInputFile, AMalformedLineLeavesItsPortAndTheOtherPortIsStillPressed) {
    struct Case {
        const char* content;
        bool port_zero_pressed;
        bool port_one_pressed;
    };
    const Case cases[] = {
        {"1 16 0 0 100\n1 32 0 0 100 3\n", true, false}, {"1 16 0 0 100\n1 32 0 0\n", true, false},
        {"1 16 0 0\n1 32 0 0 100 1\n", false, true},     {"1 16 0 0 100 x\n1 32 0 0 100 1\n", false, true},
        {"1 32 0 0 100 1\n1 16 0 0 100\n", true, true},  {"garbage\n1 32 0 0 100 1\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ScriptedInputStates fresh;
        ScriptedInputReader own(fresh, [](const std::string&) {});
        scratch.write("input.txt", c.content);
        EXPECT_EQ(own.poll(scratch / "input.txt", 1000), c.port_zero_pressed || c.port_one_pressed);
        EXPECT_EQ(fresh[0].active(1000), c.port_zero_pressed);
        EXPECT_EQ(fresh[1].active(1000), c.port_one_pressed);
        EXPECT_EQ(fresh[0].buttons.load(), c.port_zero_pressed ? 16 : 0);
        EXPECT_EQ(fresh[1].buttons.load(), c.port_one_pressed ? 32 : 0);
    }
}

TEST_F(ScriptedInputFile, OnlyThePortsFirstLineCounts) {
    ASSERT_TRUE(poll_with("1 16 0 0 100\n2 32 0 0 500\n1 4 0 0 100 1\n2 8 0 0 500 1\n", 1000));
    EXPECT_EQ(state.buttons.load(), 16);
    EXPECT_EQ(state.expiry_ms.load(), 1100u);
    EXPECT_EQ(second.buttons.load(), 4);
    EXPECT_EQ(records.size(), 2u);
}

// A port is named by the first well-formed line that names it, whatever its serial, and stays
// named once the file no longer names it (the harness's later files may leave its line out); a
// malformed line names nothing.
TEST_F(ScriptedInputFile, APortIsNamedByAWellFormedLineAndStaysNamed) {
    struct Case {
        const char* content;
        bool port_zero;
        bool port_one;
    };
    const Case cases[] = {
        {"", false, false},
        {"1 16 0 0 100\n", true, false},
        {"1 16 0 0 100 0\n", true, false},
        {"1 32 0 0 100 1\n", false, true},
        {"1 16 0 0 100\n1 32 0 0 100 1\n", true, true},
        {"1 32 0 0 0 1\n", false, true},  // a press that never shows still names its port
        {"1 32 0 0 100 2\n", false, false},
        {"1 32 0 0 1\n", true, false},  // five values: port 0's line with duration 1
        {"1 32 0 0 100 x\n", false, false},
        {"garbage\n1 32 0 0\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        ScriptedInputStates fresh;
        ScriptedInputReader own(fresh, [](const std::string&) {});
        scratch.write("input.txt", c.content);
        own.poll(scratch / "input.txt", 1000);
        EXPECT_EQ(fresh[0].named.load(), c.port_zero);
        EXPECT_EQ(fresh[1].named.load(), c.port_one);
        scratch.write("input.txt", "2 0 0 0 0\n");
        own.poll(scratch / "input.txt", 2000);
        EXPECT_TRUE(fresh[0].named.load());
        EXPECT_EQ(fresh[1].named.load(), c.port_one) << "after a file naming port 0 only";
    }
    // A serial already applied names the port too (a new reader over states named before).
    ASSERT_TRUE(poll_with("3 32 0 0 100 1\n", 1000));
    second.named.store(false);
    EXPECT_FALSE(poll_with("3 32 0 0 100 1\n", 1100));
    EXPECT_TRUE(second.named.load());
}

TEST_F(ScriptedInputFile, AFifoIsRefusedOnceWithoutBlocking) {
    test_support::BlockingFifo fifo(scratch / "input.fifo");
    bool applied = true;
    auto poll_twice = [&] { applied = reader.poll(fifo.path(), 100) || reader.poll(fifo.path(), 120); };
    ASSERT_TRUE(fifo.returns_within(std::chrono::seconds(10), poll_twice));
    EXPECT_FALSE(applied);
    EXPECT_EQ(records, std::vector<std::string>{"NATIVE_INPUT_REFUSED: " + fifo.path().string() +
                                                " is not a regular file; scripted input ignores it\n"})
        << "one record, not one per pass";

    EXPECT_TRUE(poll_with("5 8 0 0 100", 140)) << "a regular file is read again";
    EXPECT_FALSE(reader.poll(fifo.path(), 160));
    EXPECT_EQ(records.size(), 3u) << "a path refused again after a good one is reported again";
}

// A frame-keyed press is "retrace R N buttons x y" and at most a port, 0 or 1; anything else on
// the line, or a line of any other form, is no press.
TEST(FramedScriptLine, APressIsItsSixValuesAndAtMostAPort) {
    struct Case {
        const char* line;
        std::optional<FramedPress> press;
    };
    const Case cases[] = {
        {"retrace 5 3 16 0.5 -0.25", FramedPress{5, 3, 16, 0.5f, -0.25f, 0}},
        {"retrace 5 3 16 0.5 -0.25 0", FramedPress{5, 3, 16, 0.5f, -0.25f, 0}},
        {"retrace 5 3 16 0.5 -0.25 1", FramedPress{5, 3, 16, 0.5f, -0.25f, 1}},
        {"  retrace 0 0 0 0 0   1 \r", FramedPress{0, 0, 0, 0.0f, 0.0f, 1}},
        {"retrace 5 3 16 0.5 -0.25 2", std::nullopt},
        {"retrace 5 3 16 0.5 -0.25 1 1", std::nullopt},
        {"retrace 5 3 16 0.5 -0.25 one", std::nullopt},
        {"retrace 5 3 16 0.5", std::nullopt},
        {"retrace x 3 16 0.5 -0.25", std::nullopt},
        {"retraces 5 3 16 0.5 -0.25", std::nullopt},
        {"5 3 16 0.5 -0.25", std::nullopt},  // a serial line
        {"until 5", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<FramedPress> press = parse_framed_press(c.line);
        ASSERT_EQ(press.has_value(), c.press.has_value());
        if (!press) continue;
        EXPECT_EQ(press->retrace, c.press->retrace);
        EXPECT_EQ(press->retraces, c.press->retraces);
        EXPECT_EQ(press->buttons, c.press->buttons);
        EXPECT_FLOAT_EQ(press->x, c.press->x);
        EXPECT_FLOAT_EQ(press->y, c.press->y);
        EXPECT_EQ(press->port, c.press->port);
    }
}

TEST(FramedScriptLine, AnUntilIsTheWordAndOneRetrace) {
    struct Case {
        const char* line;
        std::optional<std::uint64_t> until;
    };
    const Case cases[] = {
        {"until 7", 7},
        {"until 0", 0},
        {"  until 7  \r", 7},
        {"until 18446744073709551615", 18446744073709551615u},
        {"until", std::nullopt},
        {"until 7 8", std::nullopt},
        {"until x", std::nullopt},
        {"until 7.5", std::nullopt},
        {"untill 7", std::nullopt},
        {"retrace 7 1 0 0 0", std::nullopt},
        {"7", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parse_run_until(c.line), c.until);
    }
}

// A negative number read into a retrace wraps to a huge one: "until -1" would let the run go free
// and "retrace -1 ..." would be kept for ever.
TEST(FramedScriptLine, ANegativeNumberIsNoRetrace) {
    for (const char* line : {"retrace -1 3 16 0 0", "retrace 5 -3 16 0 0", "retrace 5 3 -16 0 0"}) {
        EXPECT_FALSE(parse_framed_press(line).has_value()) << line;
    }
    EXPECT_EQ(parse_run_until("until -1"), std::nullopt);
}

class FramedScriptFile : public ::testing::Test {
protected:
    void poll_with(const std::string& content) {
        scratch.write("input.txt", content);
        script.poll(scratch / "input.txt");
    }
    // Any time base will do; this one's values tell the retraces apart at a glance.
    static std::uint64_t ms_at(std::uint64_t retrace) { return retrace * 1000 + 7; }
    void start(std::uint64_t retrace) { script.start_presses(retrace, ms_at); }

    test_support::ScratchFolder scratch;
    ScriptedInputStates states;
    ScriptedInputState& state = states[0];
    ScriptedInputState& second = states[1];
    std::vector<std::string> records;
    FramedScript script{states, [this](const std::string& record) { records.push_back(record); }};
};

// The harness writes a press with the "until" that lets the run reach it, and its next file holds
// only what it has added since: the press is kept from the pass that read it.
TEST_F(FramedScriptFile, APressIsKeptUntilItsRetraceAndHeldUntilItsRetracesHaveGone) {
    poll_with("retrace 3 2 16 0.5 -0.25\n");
    EXPECT_TRUE(state.named.load()) << "the port has its controller before the press begins";
    poll_with("until 9\n");
    start(1);
    start(2);
    EXPECT_EQ(state.buttons.load(), 0);
    EXPECT_EQ(state.expiry_ms.load(), 0u);
    EXPECT_TRUE(records.empty());

    start(3);
    EXPECT_EQ(state.buttons.load(), 16);
    EXPECT_FLOAT_EQ(state.x.load(), 0.5f);
    EXPECT_FLOAT_EQ(state.y.load(), -0.25f);
    EXPECT_EQ(state.expiry_ms.load(), 5007u) << "held until retrace 3 + 2 begins";
    EXPECT_TRUE(state.active(5006));
    EXPECT_FALSE(state.active(5007));
    EXPECT_EQ(records, std::vector<std::string>{"NATIVE_INPUT: retrace=3 retraces=2 buttons=16 x=0.50 y=-0.25\n"});
    start(4);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_FALSE(second.named.load());
}

TEST_F(FramedScriptFile, APressForARetraceAlreadyBegunIsRefusedWithOneRecord) {
    start(5);
    poll_with("retrace 5 1 16 0 0\nretrace 4 1 32 0 0\nretrace 6 1 64 0 0\n");
    EXPECT_EQ(records,
              (std::vector<std::string>{"NATIVE_INPUT_LATE: port=0 retrace=5 came once retrace 5 had begun\n",
                                        "NATIVE_INPUT_LATE: port=0 retrace=4 came once retrace 5 had begun\n"}));
    start(5);  // a retrace begins once
    EXPECT_EQ(state.buttons.load(), 0);
    start(6);
    EXPECT_EQ(state.buttons.load(), 64);
    EXPECT_EQ(state.expiry_ms.load(), 7007u);
    EXPECT_EQ(records.size(), 3u);
}

// A harness may leave its earlier lines in the file and add to them: a press taken, or refused,
// is not reported late each time the grown file is read.
TEST_F(FramedScriptFile, APressTheFileStillHoldsIsNotReportedAgainWhenTheFileGrows) {
    poll_with("retrace 3 2 16 0 0\nuntil 3\n");
    start(3);
    start(4);
    poll_with("retrace 3 2 16 0 0\nuntil 3\nretrace 2 1 8 0 0\n");
    poll_with("retrace 3 2 16 0 0\nuntil 3\nretrace 2 1 8 0 0\nuntil 6\n");
    EXPECT_EQ(records,
              (std::vector<std::string>{"NATIVE_INPUT: retrace=3 retraces=2 buttons=16 x=0.00 y=0.00\n",
                                        "NATIVE_INPUT_LATE: port=0 retrace=2 came once retrace 4 had begun\n"}));
}

TEST_F(FramedScriptFile, TheLargestUntilReadBoundsTheRun) {
    EXPECT_EQ(script.run_until(), std::nullopt) << "a run no line has bounded is free";
    poll_with("until 5\n");
    EXPECT_EQ(script.run_until(), 5u);
    poll_with("until 3\n");
    EXPECT_EQ(script.run_until(), 5u);
    poll_with("until 2\nuntil 9\nuntil 4\n");
    EXPECT_EQ(script.run_until(), 9u);
    poll_with("retrace 20 1 16 0 0\n");
    EXPECT_EQ(script.run_until(), 9u);
    script.poll(scratch / "absent.txt");
    EXPECT_EQ(script.run_until(), 9u);
}

// Each press drives the port its line names; two for one port and retrace: the one read last.
TEST_F(FramedScriptFile, APressNamesItsPortAndDrivesThatPortAlone) {
    poll_with("retrace 2 1 32 -1 1 1\n");
    EXPECT_TRUE(second.named.load());
    EXPECT_FALSE(state.named.load());
    start(2);
    EXPECT_EQ(second.buttons.load(), 32);
    EXPECT_FLOAT_EQ(second.x.load(), -1.0f);
    EXPECT_FLOAT_EQ(second.y.load(), 1.0f);
    EXPECT_EQ(second.expiry_ms.load(), 3007u);
    EXPECT_EQ(state.buttons.load(), 0);
    EXPECT_EQ(state.expiry_ms.load(), 0u);
    EXPECT_EQ(records,
              std::vector<std::string>{"NATIVE_INPUT: port=1 retrace=2 retraces=1 buttons=32 x=-1.00 y=1.00\n"});

    poll_with("retrace 4 1 16 0 0\nretrace 4 2 8 0 0 1\nretrace 4 3 4 0 0\n");
    start(4);
    EXPECT_EQ(state.buttons.load(), 4);
    EXPECT_EQ(state.expiry_ms.load(), 7007u);
    EXPECT_EQ(second.buttons.load(), 8);
    EXPECT_EQ(second.expiry_ms.load(), 6007u);
}

// A file read before says nothing new: reading it again would report its presses late, once their
// retrace has begun. A press read in two passes before its retrace is taken once.
TEST_F(FramedScriptFile, AFileReadBeforeIsNotReadAgainAndAPressReadTwiceIsTakenOnce) {
    poll_with("retrace 2 1 16 0 0\n");
    poll_with("retrace 2 1 16 0 0\nuntil 2\n");
    start(2);
    EXPECT_EQ(records.size(), 1u);
    poll_with("retrace 2 1 16 0 0\nuntil 2\n");  // the same again, written anew
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(state.expiry_ms.load(), 3007u);
}

// The frame-keyed lines live in the same file as the serial ones; each reader takes its own and
// passes the others' over, as a lockstep run reads the file with both.
TEST_F(FramedScriptFile, TheSerialFormStillWorksBesideTheFramedLines) {
    ScriptedInputReader serial(states, [this](const std::string& record) { records.push_back(record); });
    const auto file = scratch.write("input.txt", "1 16 0.5 0 100\nretrace 3 2 32 0 0 1\nuntil 4\n");
    EXPECT_TRUE(serial.poll(file, 1000));
    EXPECT_FALSE(second.named.load()) << "the serial reader took a framed line";
    script.poll(file);
    EXPECT_EQ(script.run_until(), 4u);
    EXPECT_TRUE(second.named.load());
    start(3);
    EXPECT_EQ(state.buttons.load(), 16);
    EXPECT_EQ(state.expiry_ms.load(), 1100u) << "the framed reader took the serial line";
    EXPECT_EQ(second.buttons.load(), 32);
    EXPECT_EQ(second.expiry_ms.load(), 5007u);
    EXPECT_EQ(records,
              (std::vector<std::string>{"NATIVE_INPUT: serial=1 buttons=16 x=0.50 y=0.00 duration=100\n",
                                        "NATIVE_INPUT: port=1 retrace=3 retraces=2 buttons=32 x=0.00 y=0.00\n"}));
}

// A scripted-input FIFO that nobody writes must not hold the thread, and with it the
// program's shutdown, for ever.
TEST(ScriptedInputThread, AFifoNeverHoldsUpTheStop) {
    test_support::ScratchFolder scratch;
    test_support::BlockingFifo fifo(scratch / "input.fifo");
    ScriptedInputStates states;
    ScriptedInputState& state = states[0];
    std::atomic<int> records{0};
    auto thread = std::make_unique<ScriptedInputThread>(
        states, [&]() -> std::optional<std::filesystem::path> { return fifo.path(); }, [] { return std::uint64_t{10}; },
        [&](const std::string&) { records.fetch_add(1); });
    for (int attempt = 0; attempt < 5000 && records.load() == 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(records.load(), 1) << "the FIFO was polled and refused";
    EXPECT_TRUE(fifo.returns_within(std::chrono::seconds(10), [&] { thread->request_stop_and_join(); }));
    EXPECT_FALSE(state.active(10));
}

TEST(ScriptedInputThread, AppliesTheFileAndStopsOnRequest) {
    test_support::ScratchFolder scratch;
    auto file = scratch.write("input.txt", "1 4 0.25 0 1000000");
    ScriptedInputStates states;
    ScriptedInputState& state = states[0];
    ScriptedInputThread thread(
        states, [&]() -> std::optional<std::filesystem::path> { return file; }, [] { return std::uint64_t{10}; },
        [](const std::string&) {});
    for (int attempt = 0; attempt < 5000 && !state.active(10); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(state.active(10));
    EXPECT_EQ(state.buttons.load(), 4);
    thread.request_stop_and_join();
}

// The first pass is made before the thread exists: a file naming port 1 when the program starts
// has port 1 named, and its press applied, as soon as the constructor returns, with no wait.
TEST(ScriptedInputThread, TheFirstPassIsMadeBeforeTheConstructorReturns) {
    test_support::ScratchFolder scratch;
    auto file = scratch.write("input.txt", "1 0 0 0 0\n1 32 0 0 1000000 1\n");
    ScriptedInputStates states;
    std::vector<std::string> records;
    ScriptedInputThread thread(
        states, [&]() -> std::optional<std::filesystem::path> { return file; }, [] { return std::uint64_t{10}; },
        [&records](const std::string& record) { records.push_back(record); });
    EXPECT_TRUE(states[0].named.load());
    EXPECT_TRUE(states[1].named.load());
    EXPECT_TRUE(states[1].active(10));
    EXPECT_EQ(states[1].buttons.load(), 32);
    thread.request_stop_and_join();
    EXPECT_EQ(records.size(), 2u) << "the thread's own passes find the serials applied";
}

}  // namespace
}  // namespace velkor
