#include "platform/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/guest_harness/scoped_environment.h"

namespace {

#ifdef _WIN32
// The known folder is the system's, not the environment's: the LocalAppData variable the
// system sets for the session names the same folder.
TEST(UserDataFolder, IsTheLocalApplicationDataKnownFolder) {
    const char* local_app_data = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local_app_data, nullptr);
    std::filesystem::path folder = platform::user_data_folder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::equivalent(folder, local_app_data)) << folder << " and " << local_app_data;

    test_support::ScopedEnvironment environment;
    environment.set("LOCALAPPDATA", "C:\\elsewhere");
    EXPECT_EQ(platform::user_data_folder(), folder);
}
#else
TEST(UserDataFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* name;
        const char* data_home;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME wins", "/data/home", "/home/player", "/data/home"},
        {"relative XDG_DATA_HOME is ignored", "relative/data", "/home/player", "/home/player/.local/share"},
        {"empty XDG_DATA_HOME is ignored", "", "/home/player", "/home/player/.local/share"},
        {"unset XDG_DATA_HOME", nullptr, "/home/player", "/home/player/.local/share"},
        {"no usable folder", nullptr, "relative", ""},
        {"nothing set", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        test_support::ScopedEnvironment environment;
        if (c.data_home)
            environment.set("XDG_DATA_HOME", c.data_home);
        else
            environment.unset("XDG_DATA_HOME");
        if (c.home)
            environment.set("HOME", c.home);
        else
            environment.unset("HOME");
        EXPECT_EQ(platform::user_data_folder(), std::filesystem::path(c.expected)) << c.name;
    }
}
#endif

}  // namespace
