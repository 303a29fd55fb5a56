/*
 * Shortens thread names to 15 characters, the most Linux keeps, and checks that a name set on a
 * worker thread reads back in the form the platform stores.
 */
#include "platform/thread_name.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The cases show how far shortening goes: a name that fits keeps its spaces, "Game Start Thread"
// (17) fits once they are dropped, and "Game Thread 1234567" also has its first word cut to an
// initial. A single long word loses its end.
TEST(ThreadName, ShortensToTheLimitKeepingTheDistinguishingPart) {
    struct Case {
        const char* name;
        const char* shortened;
    };
    const Case cases[] = {
        {"Gfx Thread", "Gfx Thread"},
        {"Game Thread 12", "Game Thread 12"},
        {"SP Task Thread", "SP Task Thread"},
        {"Game Start Thread", "GameStartThread"},
        {"Lantern Workload", "LanternWorkload"},
        {"Lantern Present", "Lantern Present"},
        {"Game Thread 1234567", "GThread1234567"},
        {"Lantern Texture Decoder", "LTextureDecoder"},
        {"AVeryLongSingleWordName", "AVeryLongSingle"},
    };
    for (const Case& c : cases) {
        std::string shortened = platform::shorten_thread_name(c.name, 15);
        EXPECT_EQ(shortened, c.shortened) << c.name;
        EXPECT_LE(shortened.size(), 15u);
    }
}

// Cutting both at 15 characters would give "Game Thread 100" twice.
TEST(ThreadName, DistinctGuestThreadNamesStayDistinct) {
    std::string a = platform::shorten_thread_name("Game Thread 1000000", 15);
    std::string b = platform::shorten_thread_name("Game Thread 1000001", 15);
    EXPECT_NE(a, b);
}

TEST(ThreadName, AppliesToTheCallingThread) {
    std::string seen;
    std::thread worker([&] {
        platform::set_current_thread_name("Game Start Thread");
        seen = platform::current_thread_name();
    });
    // Joining first makes the worker's write to the string visible here.
    worker.join();
#ifdef _WIN32
    // Windows keeps thread descriptions whole.
    EXPECT_EQ(seen, "Game Start Thread");
#else
    EXPECT_EQ(seen, "GameStartThread");
#endif
}

}  // namespace
