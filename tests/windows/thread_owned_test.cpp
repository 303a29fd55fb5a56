// A thread's own objects under the Windows build's threads: each thread gets its own object,
// the object is destroyed when its thread ends (newest first, so an object made while another
// was in use goes before it), and the thread_local that reaches it has no destructor of its own.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/thread_owned.h"

namespace {

// Appends its name to the running test's log when it is destroyed (the test program's own
// thread's witness may outlive every log).
struct Witness {
    static std::vector<std::string>* log;
    std::string name;
    ~Witness() {
        if (log != nullptr) log->push_back(name);
    }
};
std::vector<std::string>* Witness::log = nullptr;

thread_local platform::ThreadOwned<Witness> first_witness;
thread_local platform::ThreadOwned<Witness> second_witness;

TEST(ThreadOwned, TheThreadLocalItselfHasNoDestructor) {
    EXPECT_TRUE(std::is_trivially_destructible_v<platform::ThreadOwned<std::vector<int>>>);
}

TEST(ThreadOwned, EachThreadHasItsOwnObject) {
    Witness* in_test = &first_witness.get();
    Witness* in_thread = nullptr;
    std::vector<std::string> log;
    Witness::log = &log;
    std::thread([&] {
        in_thread = &first_witness.get();
        first_witness->name = "thread's";
        EXPECT_EQ(in_thread, &first_witness.get());
    }).join();
    EXPECT_NE(in_test, in_thread);
    EXPECT_EQ(log, std::vector<std::string>{"thread's"});
    Witness::log = nullptr;
}

TEST(ThreadOwned, ObjectsGoWhenTheirThreadEndsNewestFirst) {
    std::vector<std::string> log;
    Witness::log = &log;
    std::thread([&] {
        first_witness->name = "made first";
        second_witness->name = "made second";
        EXPECT_TRUE(log.empty());
    }).join();
    EXPECT_EQ(log, (std::vector<std::string>{"made second", "made first"}));
    Witness::log = nullptr;
}

TEST(ThreadOwned, AThreadThatNeverUsesItMakesNone) {
    std::vector<std::string> log;
    Witness::log = &log;
    std::thread([] {}).join();
    EXPECT_TRUE(log.empty());
    Witness::log = nullptr;
}

}  // namespace
