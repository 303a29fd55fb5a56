/*
 * Exercises sealing and unsealing of bytes for the current user: the round trip, refusal of
 * altered or foreign input, and, off Windows, the life of the key file behind it. Each test works
 * in its own scratch folder, which the fixture names as the data folder through the environment,
 * so moving that variable stands in for changing user. Windows builds check instead that blobs
 * sealed directly through the system are refused.
 */
#include "platform/user_data_protection.h"

#include <gtest/gtest.h>

#ifdef _WIN32
// Without WIN32_LEAN_AND_MEAN this brings the data-protection functions too.
#include <windows.h>
#else
#include <sys/stat.h>

#include "tests/platform/folder_flush_faults.h"
#endif

#include <filesystem>
#include <string>

#include "tests/support/guest_harness/scoped_environment.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace platform {
namespace {

// A view, not a copy: the string must outlive the span. A literal passed here becomes a temporary
// string that lasts until the full expression ends, long enough for the call that reads it.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class UserDataProtection : public ::testing::Test {
protected:
    UserDataProtection() { use_data_folder("user"); }

    void use_data_folder(const std::string& name) { environment.set("XDG_DATA_HOME", (scratch / name).string()); }
    // Only works out the path, creating nothing, so a test can also use it to show that no key
    // exists. It must match the folder and file names the implementation uses.
    std::filesystem::path key_file(const std::string& user) const {
        return scratch / user / "velkor-zenvar" / "user-data-protection.key";
    }

    test_support::ScratchFolder scratch;
    test_support::ScopedEnvironment environment;
};

TEST_F(UserDataProtection, SealedBytesComeBackForTheSameUserOnly) {
    // The empty string must still give a sealed value, and unseal to an engaged optional holding
    // no bytes, not to a refusal.
    for (const std::string& plain : {std::string(), std::string("{\"schema\":1}"), std::string(100000, 'x')}) {
        std::optional<std::vector<std::uint8_t>> sealed = protect_for_user(bytes_of(plain));
        ASSERT_TRUE(sealed);
#ifndef _WIN32
        // The 12-byte JSON text therefore seals to 48 bytes, and the empty one to 36.
        EXPECT_EQ(sealed->size(), plain.size() + 36);  // header of 20 bytes, tag of 16
#endif
        std::optional<std::vector<std::uint8_t>> back = unprotect_for_user(*sealed);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
}

TEST_F(UserDataProtection, TheSameTextSealsDifferentlyEachTime) {
    EXPECT_NE(*protect_for_user(bytes_of("same")), *protect_for_user(bytes_of("same")));
}

TEST_F(UserDataProtection, AnyFlippedByteIsDetected) {
    const std::vector<std::uint8_t> sealed = *protect_for_user(bytes_of("rollback record"));
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        std::vector<std::uint8_t> changed = sealed;
        // Starting from a fresh copy keeps the damage to a single bit, and the loop covers header
        // and tag as well as the content.
        changed[i] ^= 0x01;
        EXPECT_FALSE(unprotect_for_user(changed)) << "byte " << i;
    }
    std::vector<std::uint8_t> cut(sealed.begin(), sealed.end() - 1);
    EXPECT_FALSE(unprotect_for_user(cut));
    EXPECT_FALSE(unprotect_for_user({}));
}

#ifdef _WIN32
// The system's protection seals anything for the user; only what this layer sealed opens here.
TEST_F(UserDataProtection, BytesTheSystemSealedForAnotherUseAreRefused) {
    const std::string plain = "someone else's record";
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    for (const wchar_t* description : {static_cast<const wchar_t*>(nullptr), L"Another program's data"}) {
        DATA_BLOB out{};
        ASSERT_TRUE(CryptProtectData(&in, description, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
        // The system allocated the output, so it is copied out before LocalFree releases it.
        const std::vector<std::uint8_t> sealed(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        EXPECT_FALSE(unprotect_for_user(sealed));
    }
}
#else
TEST_F(UserDataProtection, TheKeyIsMadeOnceAsAPrivateFile) {
    const std::vector<std::uint8_t> sealed = *protect_for_user(bytes_of("first"));
    struct stat info {};
    ASSERT_EQ(::stat(key_file("user").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode, leaving only the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    const auto made = std::filesystem::last_write_time(key_file("user"));
    ASSERT_TRUE(protect_for_user(bytes_of("second")));
    EXPECT_EQ(std::filesystem::last_write_time(key_file("user")), made);
    // Opening the first bytes shows the key itself is unchanged, even if the file's time were too
    // coarse to show a rewrite.
    EXPECT_TRUE(unprotect_for_user(sealed));
}

TEST_F(UserDataProtection, AnotherUsersKeyOrNoKeyCannotUnseal) {
    const std::vector<std::uint8_t> sealed = *protect_for_user(bytes_of("mine"));
    use_data_folder("nobody");
    EXPECT_FALSE(unprotect_for_user(sealed));
    EXPECT_FALSE(std::filesystem::exists(key_file("nobody")));  // reading never makes a key
    use_data_folder("another");
    // Sealing gives this folder a key of its own, so the refusal below comes from a wrong key,
    // where the one above came from a missing key.
    ASSERT_TRUE(protect_for_user(bytes_of("theirs")));
    EXPECT_FALSE(unprotect_for_user(sealed));
}

// What is sealed is written durably by its caller; the key that opens it must be as durable:
// its name in its folder, and the folder's name above, are flushed before anything is sealed, and
// nothing is sealed when they cannot be.
TEST_F(UserDataProtection, NothingIsSealedBeforeTheKeysFolderIsOnTheDisk) {
    {
        test_support::FolderFlushLog flushes;
        ASSERT_TRUE(protect_for_user(bytes_of("first")));
        EXPECT_TRUE(flushes.flushed(key_file("user").parent_path()));
        EXPECT_TRUE(flushes.flushed(scratch / "user"));
    }
    {
        // The key already exists here, yet its folder must be flushed again: its presence alone
        // does not show that its name reached the disk.
        test_support::FolderFlushLog flushes;
        ASSERT_TRUE(protect_for_user(bytes_of("with the key made before")));
        EXPECT_TRUE(flushes.flushed(key_file("user").parent_path()));
    }
    // Stays in force to the end of the test, covering both a key made earlier and a folder that
    // has none yet.
    test_support::FailingFolderFlushes failing;
    EXPECT_FALSE(protect_for_user(bytes_of("second")));
    use_data_folder("new user");
    EXPECT_FALSE(protect_for_user(bytes_of("first of another")));
}

TEST_F(UserDataProtection, AKeyOthersCanReadIsNotUsed) {
    const std::vector<std::uint8_t> sealed = *protect_for_user(bytes_of("mine"));
    // Adding to the existing bits turns 0600 into 0640, so the owner can still read the key and
    // only the group's access can cause the refusal.
    std::filesystem::permissions(key_file("user"), std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_FALSE(unprotect_for_user(sealed));
    EXPECT_FALSE(protect_for_user(bytes_of("again")));  // and it is not replaced either
}
#endif

}  // namespace
}  // namespace platform
