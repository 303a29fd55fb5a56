// Whether a file may be changed, by its mode bits and by who asks.
#include "platform/file_write_permission.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/guest_harness/scratch_folder.h"
#ifndef _WIN32
#include <unistd.h>

#include "platform/forked_call.h"
#endif

namespace {

using std::filesystem::perms;

TEST(FileWritePermission, TheModeBitsAndTheMissingFile) {
    test_support::ScratchFolder folder;
    // The kernel lets the superuser write any file; one marked read-only for everyone is still
    // refused.
#ifdef _WIN32
    // Windows has one read-only mark for everyone, which the owner's write bit clears and sets.
    const bool superuser = false;
#else
    const bool superuser = ::geteuid() == 0;
#endif
    struct Case {
        const char* name;
        perms mode;
        bool permitted_to_owner;
        bool permitted_to_superuser;
    };
    const Case cases[] = {
        {"the owner may write", perms::owner_read | perms::owner_write | perms::others_read, true, true},
        {"only the group may write", perms::owner_read | perms::group_write, false, true},
        {"read-only for everyone", perms::owner_read | perms::group_read | perms::others_read, false, false},
        {"no permission at all", perms::none, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder.write("file", "content");
        std::filesystem::permissions(file, c.mode);
        EXPECT_EQ(platform::file_write_permitted(file), superuser ? c.permitted_to_superuser : c.permitted_to_owner);
        // Windows removes no read-only file.
        std::filesystem::permissions(file, perms::owner_all);
        std::filesystem::remove(file);
    }
    EXPECT_FALSE(platform::file_write_permitted(folder / "missing"));
}

#ifndef _WIN32
// A file whose owner may write it is still refused to another, unprivileged user.
TEST(FileWritePermission, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as the superuser to become another user";
    test_support::ScratchFolder folder;
    std::filesystem::permissions(folder.path(), perms::owner_all | perms::others_exec);
    const std::filesystem::path file = folder.write("file", "content");
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::others_read);
    platform::ForkedCallResult result = platform::run_forked([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return;
        std::puts(platform::file_write_permitted(file) ? "permitted" : "refused");
    });
    ASSERT_TRUE(result.exited) << result.standard_error;
    EXPECT_EQ(result.standard_output, "refused\n");
}
#endif

}  // namespace
