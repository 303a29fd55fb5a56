#pragma once
// The standard tools the pack tests make their files with, found when the build was
// configured; a test that needs one the machine lacks is skipped (configuring in CI fails
// instead).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/support/formats/pack_writers.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace Lantern {

inline constexpr const char* kPython = VELKOR_TEST_PYTHON3;
inline constexpr const char* kConvert = VELKOR_TEST_CONVERT;
inline constexpr const char* kZip = VELKOR_TEST_ZIP;
inline constexpr const char* kZstd = VELKOR_TEST_ZSTD;
inline constexpr const char* kNvcompress = VELKOR_TEST_NVCOMPRESS;

#define requireTools(...)                                                                             \
    do {                                                                                              \
        for (const char* tool : std::initializer_list<const char*> __VA_ARGS__) {                     \
            if (std::string(tool).empty() || std::string(tool).find("NOTFOUND") != std::string::npos) \
                GTEST_SKIP() << "a tool this test needs was not found";                               \
        }                                                                                             \
    } while (false)

// Runs a Python script (the system's Python, which has Pillow) written into the scratch folder.
inline void runPython(const test_support::ScratchFolder& scratch, const std::string& script) {
    const auto path = scratch / "script.py";
    test_support::writeFile(path, script);
    ASSERT_TRUE(test_support::runCommand(std::string(kPython) + " " + test_support::shellQuoted(path.string())))
        << script;
}

}  // namespace Lantern
