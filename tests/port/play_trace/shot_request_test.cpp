// The scripted input's "shot R FILE" lines: which lines are requests, and how a lockstep run's
// frame-keyed script keeps them until the run takes them, refusing one for a frame the window no
// longer shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/play_trace/scripted_input.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace velkor {
namespace {

TEST(ShotRequestLine, OnlyAWholeRequestWithAnAbsoluteFileIsOne) {
    struct Case {
        const char* line;
        std::optional<ShotRequest> request;
    };
    const Case cases[] = {
        {"shot 12 /tmp/look.png", ShotRequest{12, "/tmp/look.png"}},
        {"shot 0 /a", ShotRequest{0, "/a"}},
        {"  shot   7   /scratch/x.png  ", ShotRequest{7, "/scratch/x.png"}},
        {"shot 7 /scratch/x.png\r", ShotRequest{7, "/scratch/x.png"}},
        {"shot", std::nullopt},
        {"shot 12", std::nullopt},
        {"shot /tmp/look.png", std::nullopt},
        {"shot twelve /tmp/look.png", std::nullopt},
        {"shot 12 look.png", std::nullopt},         // relative
        {"shot 12 /tmp/a b.png", std::nullopt},     // a blank ends the file: something follows
        {"shot 12 /tmp/look.png 1", std::nullopt},  // nothing may follow
        {"Shot 12 /tmp/look.png", std::nullopt},    // the word is lower case
        {"shots 12 /tmp/look.png", std::nullopt},
        {"until 12", std::nullopt},
        {"retrace 12 1 0 0 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<ShotRequest> parsed = parse_shot_request(c.line);
        ASSERT_EQ(parsed.has_value(), c.request.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->retrace, c.request->retrace);
            EXPECT_EQ(parsed->file, c.request->file);
        }
    }
}

TEST(ShotRequestLine, TheOtherLineKindsDoNotTakeAShotLine) {
    EXPECT_FALSE(parse_run_until("shot 12 /tmp/look.png").has_value());
    EXPECT_FALSE(parse_framed_press("shot 12 /tmp/look.png").has_value());
    EXPECT_FALSE(parse_scripted_press("shot 12 /tmp/look.png").has_value());
}

class FramedShots : public ::testing::Test {
protected:
    void poll_with(const std::string& content) {
        scratch.write("input.txt", content);
        script.poll(scratch / "input.txt");
    }
    // Begins retrace `retrace` as the run does, once the shots for the one before are taken.
    void begin(std::uint64_t retrace) {
        script.start_presses(retrace, [](std::uint64_t r) { return r * 16; });
    }

    test_support::ScratchFolder scratch;
    ScriptedInputStates states;
    std::vector<std::string> records;
    FramedScript script{states, [this](const std::string& record) { records.push_back(record); }};
};

TEST_F(FramedShots, AShotIsTakenOnceItsFrameIsPresentedAndOnlyOnce) {
    poll_with("shot 5 /s/five.png\nshot 3 /s/three.png\nshot 9 /s/nine.png\nuntil 9\n");
    EXPECT_TRUE(script.take_shots(2).empty());
    EXPECT_EQ(script.take_shots(5),
              (std::vector<ShotRequest>{{5, "/s/five.png"}, {3, "/s/three.png"}}));  // in the order read
    EXPECT_TRUE(script.take_shots(5).empty());
    // The file read again, the same lines in it, asks for nothing new: it is not read anew.
    poll_with("shot 5 /s/five.png\nshot 3 /s/three.png\nshot 9 /s/nine.png\nuntil 9\n");
    EXPECT_TRUE(script.take_shots(8).empty());
    EXPECT_EQ(script.take_shots(9), (std::vector<ShotRequest>{{9, "/s/nine.png"}}));
    EXPECT_TRUE(records.empty());
}

TEST_F(FramedShots, AShotStaysKeptOnceTheFileNoLongerNamesItAndIsKeptOnce) {
    poll_with("shot 6 /s/six.png\nuntil 4\n");
    poll_with("shot 6 /s/six.png\nshot 6 /s/six.png\nuntil 5\n");
    poll_with("until 6\n");
    EXPECT_EQ(script.take_shots(6), (std::vector<ShotRequest>{{6, "/s/six.png"}}));
}

// While a run holds after retrace R it has begun R, whose frame the window shows: a shot of R is
// kept, a shot of a retrace before it is refused.
TEST_F(FramedShots, AShotOfARetraceBeforeTheOneBegunIsRefusedWithARecord) {
    poll_with("until 4\n");
    begin(4);
    poll_with("shot 3 /s/three.png\nshot 4 /s/four.png\nuntil 4\n");
    EXPECT_EQ(records, std::vector<std::string>{
                           "LOCKSTEP_SHOT_REFUSED: retrace=3 file=/s/three.png came once retrace 4 had begun\n"});
    EXPECT_EQ(script.take_shots(4), (std::vector<ShotRequest>{{4, "/s/four.png"}}));
}

TEST_F(FramedShots, ShotsAndPressesOfOneFileAreKeptApart) {
    poll_with("retrace 2 3 4096 0 0\nshot 2 /s/two.png\nuntil 2\n");
    begin(1);
    begin(2);
    EXPECT_EQ(states[0].buttons.load(), 4096);
    EXPECT_EQ(script.take_shots(2), (std::vector<ShotRequest>{{2, "/s/two.png"}}));
    EXPECT_EQ(script.run_until(), 2u);
}

}  // namespace
}  // namespace velkor
