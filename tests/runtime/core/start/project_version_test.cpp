/*
 * Checks the parser for project versions, which takes three unsigned numbers and an optional
 * label, and leaves its output alone when it refuses a text.
 */
#include "runtime/start/project_version.h"

#include <gtest/gtest.h>

namespace {

TEST(ProjectVersion, ParsesNumbersAndALabel) {
    struct Case {
        const char* text;
        bool accepted;
        runtime::ProjectVersion expected;
    };
    // The range is narrower than for runtime::Version: 65535 is accepted, while 70000 and negative
    // numbers are refused.
    const Case cases[] = {
        {"1.2.3", true, {1, 2, 3, ""}},
        {"1.2.3-beta", true, {1, 2, 3, "-beta"}},
        {"1.2.3+x", true, {1, 2, 3, "+x"}},
        {"0.0.65535", true, {0, 0, 65535, ""}},
        {"1.2", false, {}},
        {"1.2.3beta", false, {}},
        {"70000.0.0", false, {}},
        {"1.x.3", false, {}},
        {".2.3", false, {}},
        {"1.2.", false, {}},
        {"-1.2.3", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        runtime::ProjectVersion out{9, 9, 9, "unchanged"};
        // The type of out selects this parser over the one of the same name for runtime::Version.
        ASSERT_EQ(runtime::parse_version_string(c.text, out), c.accepted);
        runtime::ProjectVersion expected = c.accepted ? c.expected : runtime::ProjectVersion{9, 9, 9, "unchanged"};
        EXPECT_EQ(out.major, expected.major);
        EXPECT_EQ(out.minor, expected.minor);
        EXPECT_EQ(out.patch, expected.patch);
        EXPECT_EQ(out.label, expected.label);
    }
}

}  // namespace
