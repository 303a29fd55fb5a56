#include "runtime/hardware/vi_thread.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "runtime/hardware/video_interface.h"
#include "runtime/os/external_messages.h"
#include "tests/runtime/guestos/event_test_support.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using event_test::take_delivered_messages;

constexpr std::uint32_t kViQueue = 0x80100000;
constexpr std::uint32_t kAiQueue = 0x80100100;
constexpr std::uint32_t kViMessage = 0x5601;
constexpr std::uint32_t kAiMessage = 0xA101;
constexpr std::uint32_t kMode = 0x80310000;

// The "VI Thread"'s loop on a hand-driven clock, with the game's start and the actions for
// the "Gfx Thread" under the test's control.
class ViRetraces : public ::testing::Test {
protected:
    ViRetraces() {
        guestos::reset_video_interface();
        guestos::reset_external_messages();
        event_test::make_guest_queue(rdram(), kViQueue, 64);
        event_test::make_guest_queue(rdram(), kAiQueue, 64);
        runtime::write_u32(rdram(), kMode + 0x04, 0x3216);  // a mode with just a control value
    }
    ~ViRetraces() override {
        guestos::reset_video_interface();
        guestos::reset_external_messages();
    }

    std::uint8_t* rdram() { return machine_.rdram(); }

    void start_game_with_retrace_count(std::uint32_t count) {
        game_started_ = true;
        guestos::set_vi_mode(rdram(), kMode);
        guestos::set_vi_event(kViQueue, kViMessage, count);
    }

    void run_retraces(int count) {
        for (int i = 0; i < count; ++i) loop_.run_retrace();
    }
    std::size_t vi_messages() { return take_delivered_messages(rdram(), kViQueue).size(); }

    template <typename Action>
    std::vector<Action> actions_of_kind() const {
        std::vector<Action> found;
        for (const guestos::GfxAction& action : actions_) {
            if (const Action* typed = std::get_if<Action>(&action)) found.push_back(*typed);
        }
        return found;
    }

    test_support::GuestMachine machine_;
    event_test::ManualClock clock_;
    bool game_started_ = false;
    std::vector<guestos::GfxAction> actions_;
    guestos::ViRetraceLoop loop_{
        machine_.rdram(), clock_,
        guestos::ViRetraceLoop::Seams{[this] { return game_started_; },
                                      [this](const guestos::GfxAction& a) { actions_.push_back(a); }, nullptr}};
};

TEST_F(ViRetraces, RetraceMessagesArriveEveryRetraceCountRetraces) {
    struct Case {
        std::uint32_t retrace_count;
        int retraces;
        std::size_t messages;
    };
    // The countdown starts at 1, so the first message comes on the first retrace of the game.
    const Case cases[] = {{1, 12, 12}, {2, 12, 6}, {3, 12, 4}, {0, 12, 1}};
    for (const Case& c : cases) {
        guestos::reset_video_interface();
        guestos::ViRetraceLoop loop(
            rdram(), clock_,
            guestos::ViRetraceLoop::Seams{[] { return true; }, [](const guestos::GfxAction&) {}, nullptr});
        guestos::set_vi_mode(rdram(), kMode);
        guestos::set_vi_event(kViQueue, kViMessage, c.retrace_count);
        for (int i = 0; i < c.retraces; ++i) loop.run_retrace();
        EXPECT_EQ(vi_messages(), c.messages) << "retrace count " << c.retrace_count;
    }
}

TEST_F(ViRetraces, RetracesBeforeTheGameRegistersItsMessageLeaveTheCountdownAlone) {
    struct Case {
        std::uint32_t retrace_count;
        int retraces;
        std::size_t messages;
    };
    // The first message comes on the first retrace after registration, however many retraces
    // the game ran without one.
    const Case cases[] = {{1, 6, 6}, {2, 6, 3}, {0, 6, 1}};
    for (const Case& c : cases) {
        guestos::reset_video_interface();
        guestos::ViRetraceLoop loop(
            rdram(), clock_,
            guestos::ViRetraceLoop::Seams{[] { return true; }, [](const guestos::GfxAction&) {}, nullptr});
        guestos::set_vi_mode(rdram(), kMode);
        for (int i = 0; i < 5; ++i) loop.run_retrace();
        guestos::set_vi_event(kViQueue, kViMessage, c.retrace_count);
        for (int i = 0; i < c.retraces; ++i) loop.run_retrace();
        EXPECT_EQ(vi_messages(), c.messages) << "retrace count " << c.retrace_count;
    }
}

TEST_F(ViRetraces, RetracesArePacedAtSixtyPerSecondOnTheClock) {
    start_game_with_retrace_count(1);
    run_retraces(60);
    EXPECT_EQ(vi_messages(), 60u);
    // Each sleep ends at the next retrace's deadline, floor(n * 1000000 / 60) microseconds
    // after the origin: retrace 0 is due at once, so 60 retraces end at the deadline of the
    // 59th.
    ASSERT_EQ(clock_.slept_until.size(), 59u);
    for (std::uint64_t n = 1; n <= 59; ++n) EXPECT_EQ(clock_.slept_until[n - 1], n * 1000000 / 60 * 1000) << n;
    EXPECT_EQ(clock_.elapsed_nanoseconds(), 983333000u);
}

// Retrace n is due at n / 60 s truncated to the microsecond. Counting whole retraces of the
// time (floor(60 * t) + 1) would name retrace n again for a wake-up between that truncated
// due time and n / 60 s, and the loop would run it twice; the next retrace is the first
// whose due time lies later. Hand-worked: retrace 1 is due at 16666 us, retrace 3 at 50 ms.
TEST(RetraceSchedule, DeviationAWakeUpJustPastATruncatedDueTimeLeadsToTheNextRetraceNotTheSameOne) {
    struct Case {
        std::uint64_t nanoseconds;
        std::uint64_t next;
    };
    const Case cases[] = {
        {0, 1},          {16665999, 1},
        {16666000, 2},                   // retrace 1's due time: the whole-retrace count gives 1 again
        {16666666, 2},                   // still short of 1/60 s
        {16666667, 2},   {50000000, 4},  // exactly 3/60 s
        {999999999, 60}, {1000000000, 61},
    };
    EXPECT_EQ(guestos::retrace_due_nanoseconds(1), 16666000u);
    EXPECT_EQ(guestos::retrace_due_nanoseconds(3), 50000000u);
    for (const Case& c : cases) EXPECT_EQ(guestos::retrace_after(c.nanoseconds), c.next) << c.nanoseconds;
    for (std::uint64_t n = 1; n < 100000; n += 7) {
        EXPECT_EQ(guestos::retrace_after(guestos::retrace_due_nanoseconds(n)), n + 1) << n;
    }
}

TEST_F(ViRetraces, AStallSkipsTheMissedRetracesInsteadOfBurstingMessages) {
    start_game_with_retrace_count(1);
    run_retraces(10);
    EXPECT_EQ(vi_messages(), 10u);
    std::uint64_t before = loop_.next_retrace();
    clock_.advance(10 * 16666667);  // ten retrace periods without the thread running
    run_retraces(1);
    EXPECT_EQ(vi_messages(), 1u);
    EXPECT_GE(loop_.next_retrace(), before + 10);
    run_retraces(1);
    EXPECT_EQ(vi_messages(), 1u);
}

TEST_F(ViRetraces, BeforeTheGameStartsPlaceholderFramesAlternateAndNoMessageIsPosted) {
    guestos::set_event_message(guestos::kEventAi, kAiQueue, kAiMessage);
    guestos::set_vi_event(kViQueue, kViMessage, 1);
    run_retraces(4);
    std::vector<guestos::DummyWorkloadAction> frames = actions_of_kind<guestos::DummyWorkloadAction>();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].framebuffer, 0x80700000u);
    EXPECT_EQ(frames[1].framebuffer, 0x80725800u);
    EXPECT_EQ(frames[2].framebuffer, 0x80700000u);
    EXPECT_EQ(actions_of_kind<guestos::ScreenUpdateAction>().size(), 4u);
    EXPECT_EQ(vi_messages(), 0u);
    EXPECT_TRUE(take_delivered_messages(rdram(), kAiQueue).empty());
}

TEST_F(ViRetraces, ScreenUpdatesCarryTheRegistersOfThePreviousRetrace) {
    run_retraces(2);
    std::vector<guestos::ScreenUpdateAction> updates = actions_of_kind<guestos::ScreenUpdateAction>();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].registers, guestos::ViRegisters{}) << "nothing computed before the first retrace";
    EXPECT_EQ(updates[1].registers[guestos::kViOrigin], 0x00700000u + 0x280u);
    EXPECT_EQ(updates[1].registers[guestos::kViControl], 0x311Eu);
}

TEST_F(ViRetraces, TheAudioMessageIsPostedEveryRetraceOnceTheGameRuns) {
    guestos::set_event_message(guestos::kEventAi, kAiQueue, kAiMessage);
    start_game_with_retrace_count(2);
    run_retraces(6);
    EXPECT_EQ(take_delivered_messages(rdram(), kAiQueue), std::vector<std::uint32_t>(6, kAiMessage));
    EXPECT_EQ(take_delivered_messages(rdram(), kViQueue), std::vector<std::uint32_t>(3, kViMessage));
}

}  // namespace
