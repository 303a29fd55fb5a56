// The resume signal: releases are taken once each, whether they come before the wait,
// during its poll or during its sleep; polling follows the owner's recent waits and the
// processors it may use; and a long ping-pong between two threads loses no release and
// takes none twice.
#include "runtime/os/resume_signal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/processors.h"

namespace {

using guestos::ResumeSignal;
using guestos::ResumeTaken;

// Far longer than any poll: a release made this long after the owner went to sleep comes
// after a wait that no poll could have caught.
constexpr auto kLongAfterTheSleep = std::chrono::milliseconds(5);

void wait_until_the_owner_sleeps(const ResumeSignal& signal) {
    while (!signal.owner_sleeps()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// The owner's wait, released by another thread once the owner has been asleep for a while.
ResumeTaken wait_released_long_after_the_sleep(ResumeSignal& signal) {
    std::thread releaser([&] {
        wait_until_the_owner_sleeps(signal);
        std::this_thread::sleep_for(kLongAfterTheSleep);
        signal.release();
    });
    ResumeTaken taken = signal.wait();
    releaser.join();
    return taken;
}

ResumeTaken wait_released_beforehand(ResumeSignal& signal) {
    signal.release();
    return signal.wait();
}

TEST(ResumeSignal, ReleasesMadeBeforeTheWaitsAreTakenOneEachWithoutSleeping) {
    ResumeSignal signal;
    for (int i = 0; i < 3; ++i) signal.release();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(signal.wait(), ResumeTaken::already_released) << "wait " << i;
        EXPECT_FALSE(signal.owner_sleeps());
    }
    EXPECT_FALSE(signal.try_take()) << "three releases let exactly three waits through";
}

// Both ways a wait reaches its sleep: at once (polling off), or after a poll that saw no
// release (polling on).
TEST(ResumeSignal, AReleaseDuringTheSleepWakesTheOwner) {
    for (bool polling : {false, true}) {
        SCOPED_TRACE(polling ? "after a poll" : "without a poll");
        ResumeSignal signal;
        if (polling) {
            wait_released_beforehand(signal);
            wait_released_beforehand(signal);
            if (!signal.polls_next_wait()) GTEST_SKIP() << "one processor: the signal never polls";
        }
        EXPECT_EQ(wait_released_long_after_the_sleep(signal), ResumeTaken::after_sleep);
        EXPECT_FALSE(signal.owner_sleeps());
        EXPECT_FALSE(signal.try_take()) << "the release that woke the owner was taken by it";
    }
}

// Whether the next wait polls ('P') or not ('-'), before the first of a sequence of waits and
// after each, on a thread that may use every processor the test was given or only one.
// The waits are short ('S': released beforehand) or long ('L': released well after the
// owner went to sleep).
struct PollingCase {
    const char* name;
    bool one_processor;
    std::string waits;
    std::string polls;
};

class ResumeSignalPolling : public ::testing::TestWithParam<PollingCase> {};

TEST_P(ResumeSignalPolling, FollowsTheOwnersRecentWaitsAndTheProcessors) {
    const PollingCase& c = GetParam();
    if (!c.one_processor && platform::usable_processor_count() == 1) GTEST_SKIP() << "the test was given one processor";
    std::string polls;
    std::thread owner([&] {
        if (c.one_processor) {
            ASSERT_TRUE(platform::pin_current_thread_to_processor(platform::usable_processors().front()));
        }
        ResumeSignal signal;
        auto note = [&] { polls += signal.polls_next_wait() ? 'P' : '-'; };
        note();
        for (char wait : c.waits) {
            if (wait == 'S') wait_released_beforehand(signal);
            if (wait == 'L') wait_released_long_after_the_sleep(signal);
            note();
        }
    });
    owner.join();
    EXPECT_EQ(polls, c.polls) << "waits " << c.waits;
}

// Worked by hand: polling needs two short waits in a row; a long wait that polled first
// doubles that number, one that did not poll leaves it; a short wait that could poll brings
// it back to two.
INSTANTIATE_TEST_SUITE_P(Owners, ResumeSignalPolling,
                         ::testing::Values(PollingCase{"TwoShortWaitsInARowTurnPollingOn", false, "SLSS", "----P"},
                                           PollingCase{"ALongWaitTurnsItOffAndAfterAPollThatRanOutTwiceAsManyAreNeeded",
                                                       false, "SSLSLSSSSLSSSSSSSS", "--P------P--------P"},
                                           PollingCase{"AShortWaitThatCouldPollBringsItBackToTwo", false,
                                                       "SSLSSSSSLSSSS", "--P----PP----P"},
                                           PollingCase{"OneProcessorNeverPolls", true, "SSSLSSSS", "---------"}),
                         [](const ::testing::TestParamInfo<PollingCase>& info) { return info.param.name; });

// Two threads hand a baton back and forth, each through the other's signal, as two guest
// threads do. A release taken twice lets a thread run while the other still holds the
// baton (a wrong turn, and a data race for the thread sanitizer); a release lost stops the
// pair, which the deadline reports. The pair's state is shared with the threads, so that a
// stopped pair can be left behind.
struct PingPong {
    static constexpr int kRounds = 20000;

    ResumeSignal first_turn, second_turn;
    int baton = 0;  // written by whichever thread holds the turn, unguarded on purpose
    std::atomic<int> wrong_turns{0}, hand_overs{0}, caught_by_a_poll{0};

    void play(ResumeSignal& mine, ResumeSignal& theirs, int parity) {
        for (int round = 0; round < kRounds; ++round) {
            if (mine.wait() == ResumeTaken::by_poll) caught_by_a_poll.fetch_add(1);
            if (baton != 2 * round + parity) wrong_turns.fetch_add(1);
            baton = 2 * round + parity + 1;
            hand_overs.fetch_add(1);
            theirs.release();
        }
    }
};

TEST(ResumeSignal, APingPongOfManyRoundsLosesNoReleaseAndTakesNoneTwice) {
    constexpr auto kDeadline = std::chrono::seconds(60);
    auto game = std::make_shared<PingPong>();
    std::thread first([game] { game->play(game->first_turn, game->second_turn, 0); });
    std::thread second([game] { game->play(game->second_turn, game->first_turn, 1); });
    game->first_turn.release();

    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (game->hand_overs.load() < 2 * PingPong::kRounds && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (game->hand_overs.load() < 2 * PingPong::kRounds) {
        first.detach();
        second.detach();
        FAIL() << "the pair stopped after " << game->hand_overs.load() << " hand-overs: a release was lost";
    }
    first.join();
    second.join();

    EXPECT_EQ(game->wrong_turns.load(), 0);
    // Left over: only the second thread's last hand-back, which the first, done, never waits for.
    EXPECT_TRUE(game->first_turn.try_take());
    EXPECT_FALSE(game->first_turn.try_take()) << "a release was left over: one wait went through without taking it";
    EXPECT_FALSE(game->second_turn.try_take()) << "a release was left over: one wait went through without taking it";
    RecordProperty("waits_caught_by_a_poll", game->caught_by_a_poll.load());
}

}  // namespace
