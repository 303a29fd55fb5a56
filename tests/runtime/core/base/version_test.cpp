/*
 * Checks how version texts are parsed, printed and compared. A text needs three signed numbers and
 * may carry a label, which keeps its leading sign character and has no influence on order.
 */
#include "runtime/base/version.h"

#include <gtest/gtest.h>

namespace {

TEST(Version, ParsesSignedNumbersAndALabel) {
    struct Case {
        const char* text;
        bool accepted;
        runtime::Version expected;
    };
    // Numbers must fit in 32 signed bits, so 2147483647 passes and 2147483648 is refused. A label
    // has to start with - or +, which is why 1.0.0rc1 fails.
    const Case cases[] = {
        {"1.2.3", true, {1, 2, 3, ""}},
        {"1.2.3-beta", true, {1, 2, 3, "-beta"}},
        {"1.2.3+x", true, {1, 2, 3, "+x"}},
        {"1.2.3-beta.1", true, {1, 2, 3, "-beta.1"}},
        {"1.0.0-rc1", true, {1, 0, 0, "-rc1"}},
        {"0.0.70000", true, {0, 0, 70000, ""}},
        {"-1.-2.-3", true, {-1, -2, -3, ""}},
        {"2147483647.0.0", true, {2147483647, 0, 0, ""}},
        {"2147483648.0.0", false, {}},
        {"1.0.2147483648", false, {}},
        {"1.2", false, {}},
        {"1.0", false, {}},
        {"1.0.0rc1", false, {}},
        {"1.x.3", false, {}},
        {"+1.2.3", false, {}},
        {" 1.2.3", false, {}},
        {".2.3", false, {}},
        {"1..3", false, {}},
        {"1.2.", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from recognisable values, because a refused text must leave the output as it was,
        // including numbers parsed before the error.
        runtime::Version out{9, 9, 9, "unchanged"};
        ASSERT_EQ(runtime::parse_version_string(c.text, out), c.accepted);
        runtime::Version expected = c.accepted ? c.expected : runtime::Version{9, 9, 9, "unchanged"};
        EXPECT_EQ(out.major, expected.major);
        EXPECT_EQ(out.minor, expected.minor);
        EXPECT_EQ(out.patch, expected.patch);
        EXPECT_EQ(out.label, expected.label);
    }
}

TEST(Version, TextAndOrderIgnoreTheLabelInComparisons) {
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((runtime::Version{1, 2, 3, "-beta"}.to_string()), "1.2.3-beta");
    EXPECT_EQ((runtime::Version{-1, -1, -1, ""}.to_string()), "-1.-1.-1");
    EXPECT_EQ(runtime::compare_versions({1, 2, 0, "-beta"}, {1, 2, 0, ""}), 0);
    // Numbers are compared as numbers: 2 is below 10, although the text "10" sorts before "2".
    EXPECT_LT(runtime::compare_versions({1, 2, 0, ""}, {1, 10, 0, ""}), 0);
    EXPECT_GT(runtime::compare_versions({2, 0, 0, ""}, {1, 99, 99, ""}), 0);
    EXPECT_LT(runtime::compare_versions({1, 1, 9, ""}, {1, 2, 0, ""}), 0);
}

}  // namespace
