/*
 * Opens the shared library at kFixture, looks up a variable and a function by their exported
 * names, uses both through casts, and then moves the owning object to see who still answers
 * lookups. The second test makes open fail on an absent path and on a text file, and expects a
 * reason in the string passed by pointer.
 */
#include "platform/native_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/support/guest_harness/scratch_folder.h"

namespace {

#ifdef VELKOR_NATIVE_LIBRARY_FIXTURE
constexpr const char* kFixture = VELKOR_NATIVE_LIBRARY_FIXTURE;
#else
constexpr const char* kFixture = "";
#endif

TEST(NativeLibrary, ExportsOfALoadedLibraryAreFoundByName) {
    std::string error;
    std::optional<platform::NativeLibrary> library = platform::NativeLibrary::open(kFixture, &error);
    ASSERT_TRUE(library) << error;
    auto* value = static_cast<std::int32_t*>(library->find("fixture_value"));
    auto add = reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t)>(library->find("fixture_add"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(add, nullptr);
    *value = 100;
    // The variable starts at 41, so 1 + 2 + 100 = 103 shows that the write above reached the
    // variable the function reads; otherwise the sum would be 44.
    EXPECT_EQ(add(1, 2), 103);
    EXPECT_EQ(library->find("fixture_missing"), nullptr);

    // A moved library keeps the one loaded module; the moved-from one finds nothing.
    platform::NativeLibrary moved = std::move(*library);
    EXPECT_EQ(moved.find("fixture_add"), reinterpret_cast<void*>(add));
    EXPECT_EQ(library->find("fixture_add"), nullptr);
}

TEST(NativeLibrary, AMissingFileOrAFileThatIsNoLibraryFailsWithAReason) {
    test_support::ScratchFolder folder;
    std::string error;
    const std::string suffix = platform::native_library_suffix();
#ifdef _WIN32
    EXPECT_EQ(suffix, ".dll");
#else
    EXPECT_EQ(suffix, ".so");
#endif
    EXPECT_FALSE(platform::NativeLibrary::open(folder / ("absent" + suffix), &error));
    EXPECT_FALSE(error.empty());
    std::ofstream(folder / ("text" + suffix)) << "not a library";
    // Emptied so that the reason left by the absent file cannot satisfy the last check.
    error.clear();
    EXPECT_FALSE(platform::NativeLibrary::open(folder / ("text" + suffix), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
