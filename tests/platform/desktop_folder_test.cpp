#include "platform/desktop_folder.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

#ifdef _WIN32
// The known folder is the system's: an existing folder, whatever the environment says the
// home is.
TEST(DesktopFolder, IsTheDesktopKnownFolder) {
    const std::filesystem::path desktop = platform::user_desktop_folder();
    ASSERT_FALSE(desktop.empty());
    EXPECT_TRUE(desktop.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(desktop));
    test_support::ScratchFolder home;
    test_support::ScopedEnvironment environment;
    environment.set("HOME", home.path().string()).set("USERPROFILE", home.path().string());
    EXPECT_EQ(platform::user_desktop_folder(), desktop);
}
#else
TEST(DesktopFolder, UserDirsLines) {
    struct Case {
        const char* what;
        const char* user_dirs;  // nullptr: no file
        const char* desktop;    // relative to the home
    } cases[] = {
        {"no file", nullptr, "Desktop"},
        {"home-relative", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch"},
        {"absolute", "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"the home itself", "XDG_DESKTOP_DIR=\"$HOME\"\n", ""},
        {"comments and other folders around it",
         "# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n", "Desk"},
        {"the last line wins", "XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "B"},
        {"relative value", "XDG_DESKTOP_DIR=\"Desk\"\n", "Desktop"},
        {"unquoted value", "XDG_DESKTOP_DIR=$HOME/Desk\n", "Desktop"},
        {"shell expansion", "XDG_DESKTOP_DIR=\"$HOME/`rm -rf x`\"\n", "Desktop"},
        {"another variable", "XDG_DESKTOP_DIR=\"$USER/Desk\"\n", "Desktop"},
        {"leading space", " XDG_DESKTOP_DIR=\"$HOME/Desk\"\n", "Desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder home;
        test_support::ScopedEnvironment environment;
        environment.set("HOME", home.path().string()).unset("XDG_CONFIG_HOME");
        std::filesystem::create_directory(home / ".config");
        if (c.user_dirs != nullptr) home.write(".config/user-dirs.dirs", c.user_dirs);
        const std::filesystem::path expected = c.desktop[0] == '/'    ? std::filesystem::path(c.desktop)
                                               : c.desktop[0] == '\0' ? home.path()
                                                                      : home / c.desktop;
        EXPECT_EQ(platform::user_desktop_folder(), expected);
    }
}

TEST(DesktopFolder, TheConfigFolderAndAMissingHome) {
    test_support::ScratchFolder home;
    test_support::ScopedEnvironment environment;
    environment.set("HOME", home.path().string()).set("XDG_CONFIG_HOME", (home / "elsewhere").string());
    std::filesystem::create_directory(home / "elsewhere");
    home.write("elsewhere/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Other\"\n");
    EXPECT_EQ(platform::user_desktop_folder(), home / "Other");
    environment.set("HOME", "relative");
    EXPECT_EQ(platform::user_desktop_folder(), std::filesystem::path());
    environment.unset("HOME");
    EXPECT_EQ(platform::user_desktop_folder(), std::filesystem::path());
}
#endif

}  // namespace
