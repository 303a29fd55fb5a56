/*
 * Feeds quote_argument a table of arguments and compares the exact quoted text, including that of
 * an empty argument, which must still become a pair of quotes.
 */
#include "tools/shared/argument_quoting.h"

#include <gtest/gtest.h>

namespace velkor::tools {
namespace {

// A backslash doubles only before a quote, the closing one included: the one in a\"b becomes two,
// and escaping the quote adds a third.
TEST(QuoteArgument, FollowsTheCRuntimeArgumentRules) {
    struct Case {
        const char* what;
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"empty", "", R"("")"},
        {"plain with spaces", "C:\\Program Files\\Velkor", R"("C:\Program Files\Velkor")"},
        {"trailing backslash doubled", "C:\\Games\\", R"("C:\Games\\")"},
        {"two trailing backslashes", "a\\\\", R"("a\\\\")"},
        {"inner quote", "say \"hi\"", R"("say \"hi\"")"},
        {"quote after one backslash", "a\\\"b", R"("a\\\"b")"},
        {"backslashes elsewhere stay single", "a\\b\\c", R"("a\b\c")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quote_argument(c.argument), c.quoted);
    }
}

}  // namespace
}  // namespace velkor::tools
